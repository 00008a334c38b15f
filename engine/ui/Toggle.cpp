/*
 * Handles presses on a toggle and swipes on an area. Both remember in pressedBy the pointer that
 * pressed first, with INT64_MIN meaning none, and ignore other pointers until that one is
 * released. A toggle's release goes through Click to SetIsOn, which updates the checkmark and then
 * tells listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace engine {
namespace {
// The walk starts at the component's own object and goes up to the root; one enabled group with
// interactable off is enough to block.
bool GroupsAllowInteraction(const Component* c) {
    for (Transform* t = c->transform(); t; t = t->parent()) {
        for (const auto& other : t->gameObject()->Components()) {
            if (auto* g = dynamic_cast<CanvasGroup*>(other.get()); g && g->enabled() && !g->interactable) {
                return false;
            }
        }
    }
    return true;
}
} // namespace

void Toggle::ShowCheckmark() {
    if (Graphic* g = checkmark.get()) {
        g->gameObject()->SetActive(on);
    }
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    ShowCheckmark();
}

void Toggle::SetIsOn(bool value) {
    if (value == on) {
        return;
    }
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled() || !GroupsAllowInteraction(this)) {
        return false;
    }
    SetIsOn(!on);
    return true;
}

void Toggle::OnPointerDown(const PointerEventData& event) {
    if (pressedBy == INT64_MIN) {
        pressedBy = event.pointerId;
    }
}

void Toggle::OnPointerUp(const PointerEventData& event) {
    if (event.pointerId != pressedBy) {
        return;
    }
    // Cleared whether or not the release counts as a click, so letting go off the element still
    // frees the toggle for the next press.
    pressedBy = INT64_MIN;
    if (event.overPressedElement) {
        Click();
    }
}

void SwipeArea::OnPointerDown(const PointerEventData& event) {
    if (pressedBy == INT64_MIN) {
        pressedBy = event.pointerId;
    }
}

void SwipeArea::OnPointerUp(const PointerEventData& event) {
    if (event.pointerId != pressedBy) {
        return;
    }
    pressedBy = INT64_MIN;
    // With minDistance 100, d = (-120, 30) sends 1 and (120, 30) sends -1, while (-120, 130) sends
    // nothing.
    const Vector2 d = event.canvasPosition - event.pressCanvasPosition;
    // Mostly sideways and long enough: a page turn.
    if (std::fabs(d.x) >= minDistance && std::fabs(d.x) > std::fabs(d.y)) {
        onSwipe.Invoke(d.x < 0 ? 1 : -1);
    }
}

} // namespace engine
