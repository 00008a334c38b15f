/*
 * Maps between screen pixels, with y down from the top, and canvas units, with y up from the
 * bottom. Every conversion uses one uniform scale, worked out afresh from the screen size held by
 * the EventSystem, so nothing here needs updating after a resize. The rest creates canvases, makes
 * sure they have a RectTransform and numbers them as they are enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

Canvas* Canvas::Create(const std::string& name, Scene* scene, int sortingOrder) {
    GameObject* go = GameObject::Create(name, scene);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

float Canvas::ScaleFor(Vector2 screenSize) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        return 1.0f;
    }
    // A 540x1200 screen gives min(0.5, 0.625) = 0.5, so size() is 1080x2400 units.
    return std::min(screenSize.x / referenceWidth, screenSize.y / referenceHeight);
}

float Canvas::scaleFactor() const {
    return ScaleFor(World::Current().Service<EventSystem>().screenSize());
}

Vector2 Canvas::size() const {
    const Vector2 screen = World::Current().Service<EventSystem>().screenSize();
    const float s = ScaleFor(screen);
    // ScaleFor returns 1 for an empty screen, and dividing by that would give an empty canvas, so
    // the reference size stands in.
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return {referenceWidth, referenceHeight};
    }
    return {screen.x / s, screen.y / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const Vector2 screenSize = World::Current().Service<EventSystem>().screenSize();
    const float s = ScaleFor(screenSize);
    // On a 540x1200 screen the pixel (270, 300) becomes (540, 1800).
    return {screen.x / s, (screenSize.y - screen.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
    const Vector2 screenSize = World::Current().Service<EventSystem>().screenSize();
    const float s = ScaleFor(screenSize);
    return {canvas.x * s, screenSize.y - canvas.y * s};
}

Vector2 Canvas::ScreenCentreOf(const RectTransform& rect) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    // Corners 0 and 2 are taken as a diagonal, whose midpoint is the centre even of a rotated
    // rectangle. World coordinates are used directly as canvas units.
    const Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    const Vector2 screenSize = World::Current().Service<EventSystem>().screenSize();
    const float s = ScaleFor(screenSize);
    return {centre.x * s, screenSize.y - centre.y * s};
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const {
    if (!gameObject()) {
        return false;
    }
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (t->gameObject()->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    // Taken anew on every enable, so a canvas switched off and on again is drawn after others of
    // equal sortingOrder.
    enabledSequence = World::Current().Service<EventSystem>().NextCanvasSequence();
    RegisteredComponent::OnEnable();
}

} // namespace engine
