#pragma once
// The on-screen joystick: a touch area (this object's rectangle) that feeds
// the named Joystick. It is floating: a finger landing anywhere in the area
// becomes the centre, the base image appears there, and the knob follows the
// drag (never further than the radius). One finger holds it at a time.
// The area takes the pointer through the UI like any element, so a screen
// drawn over it blocks it. A disabled joystick ignores the area.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"

#include <string>

namespace engine {

class Joystick;

class OnScreenJoystick : public Component, public PointerHandler {
public:
    std::string joystickName = "Movement";
    /// How far the knob travels for a full reading, canvas units.
    float radius = 150.0f;
    /// The visual; made on first activation (a base disc and a knob) unless set.
    Ref<Image> baseImage;
    Ref<Image> knobImage;

    Joystick* joystick() const;
    bool visualShown() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ShowVisual(bool shown);
    Vector2 LocalPoint(const PointerEventData& event) const;
    int64_t pointer = 0;
    bool holding = false;
};

} // namespace engine
