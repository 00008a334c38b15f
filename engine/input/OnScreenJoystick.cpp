/*
 * Turns pointer events over one UI rectangle into touches on a named Joystick, and shows a base
 * disc with a knob while a finger holds it. A press the joystick accepts sets the holding flag and
 * the pointer id; drags and releases act only when both match, so a second finger changes nothing.
 * Awake fills in whichever of the hit area, base and knob is absent. LateUpdate and OnDisable
 * clear the hold when it ends without a release.
 */
#include "engine/input/OnScreenJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::shared_ptr<Sprite> DiscSprite() {
    // A soft-edged disc, made once: the base and the knob share it.
    static std::shared_ptr<Sprite> disc = [] {
        constexpr int n = 128;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Samples at the pixel's centre, so x = 0 maps to about -0.992 and x = 127 to
                // 0.992, and the disc comes out symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                const float edge = 1.0f - std::sqrt(dx * dx + dy * dy);
                // edge is the distance inside the rim in radii; times 64 it is in pixels, so alpha
                // rises from 0 to 1 over the outermost pixel. Corners are negative and clamp to 0.
                px[(static_cast<size_t>(y) * n + x) * 4 + 3] = ToByte(Mathf::Clamp01(edge * n * 0.5f));
            }
        }
        return Sprite::Create(Texture::FromPixels(n, n, std::move(px)));
    }();
    return disc;
}

Image* MakeDisc(const char* name, Transform* parent, float size, Color color) {
    GameObject* go = CreateUiObject(name, parent, {size, size});
    auto* image = go->AddComponent<Image>();
    image->sprite = DiscSprite();
    image->color = color;
    image->raycastTarget = false;
    return image;
}
} // namespace

Joystick* OnScreenJoystick::joystick() const {
    return Joystick::Get(joystickName);
}

void OnScreenJoystick::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
    if (!GetComponent<Graphic>()) {
        // The area must be hit to take fingers; it draws nothing.
        gameObject()->AddComponent<Image>()->color = Color::clear();
    }
    if (!baseImage) {
        baseImage = MakeDisc("Base", transform(), radius * 2.0f, Color(1, 1, 1, 0.35f));
    }
    if (!knobImage) {
        // As a child of the base, the knob hides with it and takes its position relative to it. A
        // radius of 150 gives a base 300 wide and a knob 120 wide.
        knobImage = MakeDisc("Knob", baseImage->transform(), radius * 0.8f, Color(1, 1, 1, 0.8f));
    }
    ShowVisual(false);
}

bool OnScreenJoystick::visualShown() const {
    const Image* base = baseImage.get();
    return base && base->gameObject()->activeSelf();
}

void OnScreenJoystick::ShowVisual(bool shown) {
    if (Image* base = baseImage.get()) {
        base->gameObject()->SetActive(shown);
    }
}

Vector2 OnScreenJoystick::LocalPoint(const PointerEventData& event) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->CanvasToLocal(event.canvasPosition) : event.canvasPosition;
}

void OnScreenJoystick::OnPointerDown(const PointerEventData& event) {
    Joystick* j = joystick();
    if (holding || !j->IsEnabled() || j->IsHeld()) {
        return;
    }
    const Vector2 p = LocalPoint(event);
    // The joystick can still refuse the touch; nothing here has changed by then.
    if (!j->BeginTouch(event.pointerId, p, radius)) {
        return;
    }
    holding = true;
    pointer = event.pointerId;
    if (Image* base = baseImage.get()) {
        // The base's anchors sit at the area's centre.
        const RectTransform* area = GetComponent<RectTransform>();
        const Vector2 centre = area ? area->rect().center() : Vector2{};
        base->rectTransform()->anchorMin = base->rectTransform()->anchorMax = {0.5f, 0.5f};
        // Anchored positions count from the anchor, not the local origin. With the centre at (200,
        // 200), a press at (250, 180) puts the base at (50, -20).
        base->rectTransform()->SetAnchoredPosition(p - centre);
    }
    if (Image* knob = knobImage.get()) {
        knob->rectTransform()->SetAnchoredPosition({0, 0});
    }
    ShowVisual(true);
}

void OnScreenJoystick::OnDrag(const PointerEventData& event) {
    if (!holding || event.pointerId != pointer) {
        return;
    }
    Joystick* j = joystick();
    const Vector2 p = LocalPoint(event);
    j->MoveTouch(event.pointerId, p);
    if (Image* knob = knobImage.get()) {
        // Only the picture is clamped here: MoveTouch got the full point. With radius 150, a drag
        // of (300, 0) draws the knob at (150, 0).
        knob->rectTransform()->SetAnchoredPosition(Vector2::ClampMagnitude(p - j->touchCenter(), radius));
    }
}

void OnScreenJoystick::OnPointerUp(const PointerEventData& event) {
    if (!holding || event.pointerId != pointer) {
        return;
    }
    holding = false;
    joystick()->EndTouch(event.pointerId);
    ShowVisual(false);
}

void OnScreenJoystick::LateUpdate() {
    // Disabled from the game flow while held: let go and hide.
    if (holding && (!joystick()->IsHeld() || !joystick()->IsEnabled())) {
        holding = false;
        ShowVisual(false);
    }
}

void OnScreenJoystick::OnDisable() {
    // The joystick is looked up only while a World exists; the local state is reset either way.
    if (holding && World::Exists()) {
        joystick()->EndTouch(pointer);
    }
    holding = false;
    ShowVisual(false);
}

} // namespace engine
