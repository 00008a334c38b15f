#pragma once
// The joystick hint: a finger that keeps tracing a drag through its points
// while the hint is up; it goes away by itself once the joystick "Movement"
// is moved.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

#include <vector>

class TutHand : public engine::Component {
public:
    engine::Ref<engine::RectTransform> transHands;
    /// The points the finger passes through, in order.
    std::vector<engine::Ref<engine::RectTransform>> listTransPoint;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<engine::Vector3> paths;
    bool pathsFilled = false;
    engine::TweenHandle tween;
};
