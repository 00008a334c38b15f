/*
 * Turns pointer presses into clicks and tints a graphic to match the button's state. pressedBy
 * holds the id of the one pointer that has the button down, or kNoPointer. Pointer events and
 * enabling set the tint at once, while Update fades towards the wanted tint when the state changes
 * in another way, such as a canvas group being locked.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace engine {

Graphic* Button::targetGraphic() const {
    if (Graphic* g = target.get()) {
        return g;
    }
    return GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the button's own transform, so a group on the same object counts too.
    for (Transform* t = transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable) {
                return false;
            }
        }
    }
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData& event) {
    if (!IsInteractable() || isPressed()) {
        return;
    }
    pressedBy = event.pointerId;
    ApplyTint(true);
}

void Button::OnPointerUp(const PointerEventData& event) {
    // Releases of other pointers are ignored, as is one that arrives after OnDisable has cleared
    // the press.
    if (event.pointerId != pressedBy) {
        return;
    }
    // Cleared before onClick runs, so its listeners already see the button as released.
    pressedBy = kNoPointer;
    ApplyTint(true);
    if (event.overPressedElement && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnEnable() {
    pressedBy = kNoPointer;
    ApplyTint(true);
}

void Button::OnDisable() {
    pressedBy = kNoPointer;
}

Color Button::TargetTint() const {
    if (!IsInteractable()) {
        return colors.disabledColor;
    }
    return isPressed() ? colors.pressedColor : colors.normalColor;
}

void Button::ApplyTint(bool instant) {
    const Color want = TargetTint();
    if (instant || colors.fadeDuration <= 0.0f) {
        currentTint = want;
    } else {
        // The largest change per channel this frame. With a fade of 0.1 s and a frame of 0.02 s it
        // is 0.2, so going from 1 to 0.78 takes two frames.
        const float step = Time::unscaledDeltaTime() / colors.fadeDuration;
        auto towards = [step](float a, float b) { return Mathf::MoveTowards(a, b, step); };
        currentTint = {towards(currentTint.r, want.r), towards(currentTint.g, want.g),
                       towards(currentTint.b, want.b), towards(currentTint.a, want.a)};
    }
    if (Graphic* g = targetGraphic()) {
        g->SetTint(currentTint);
    }
}

void Button::Update() {
    ApplyTint(false);
}

} // namespace engine
