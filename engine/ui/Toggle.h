#pragma once
// An on/off switch: a click (as for Button) flips isOn, shows or hides the
// checkmark graphic and raises onValueChanged with the new value.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Toggle : public Component, public PointerHandler {
public:
    Event<bool> onValueChanged;
    bool interactable = true;
    /// Shown while on (its object is activated and deactivated).
    Ref<Graphic> checkmark;

    bool isOn() const { return on; }
    /// Sets the value; raises onValueChanged when it changes.
    void SetIsOn(bool value);
    /// Sets the value without raising onValueChanged (restoring saved settings).
    void SetIsOnWithoutNotify(bool value);
    /// A click from code: flips the value if interactable.
    bool Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

protected:
    void OnEnable() override { ShowCheckmark(); }

private:
    void ShowCheckmark();
    bool on = false;
    int64_t pressedBy = INT64_MIN;
};

/// Reports horizontal swipes over its rectangle (paging a strip of cards):
/// onSwipe(+1) for a swipe to the left (show the next page), onSwipe(-1) to
/// the right. A drag shorter than minDistance canvas units is no swipe.
class SwipeArea : public Component, public PointerHandler {
public:
    Event<int> onSwipe;
    float minDistance = 80.0f;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    int64_t pressedBy = INT64_MIN;
};

} // namespace engine
