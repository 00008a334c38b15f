#pragma once
// A clickable element: onClick runs when a pointer that went down on the
// button comes up over it, while the button is interactable (and no canvas
// group above turns interaction off). A non-interactable button still takes
// the pointer, so nothing below it is clicked. The target graphic (the
// object's own Image or Text unless set) is tinted by state.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Seconds (real time) a change of tint takes; 0 = at once.
    float fadeDuration = 0.1f;
};

class Button : public Component, public PointerHandler {
public:
    Event<> onClick;
    bool interactable = true;
    ColorBlock colors;

    /// The graphic tinted by state; the object's own graphic when unset.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { target = graphic; }

    /// Interactable, active, and no canvas group above forbids interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressedBy != kNoPointer; }
    /// Clicks from code (the bot, tests): onClick if the button is interactable and active.
    bool Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static constexpr int64_t kNoPointer = INT64_MIN;
    Color TargetTint() const;
    void ApplyTint(bool instant);

    Ref<Graphic> target;
    int64_t pressedBy = kNoPointer;
    Color currentTint = Color::white();
};

} // namespace engine
