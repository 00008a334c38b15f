#pragma once
// Stand-in for UiRemainTimeToPlay (the play-time display), awaiting its own issue.
#include "engine/core/Component.h"

class UiRemainTimeToPlay : public engine::Component {
public:
    void ActiveUI(bool isActive) { active = isActive; }
    void SetLayout(float time) { shownTime = time; }
    bool active = false;
    float shownTime = 0.0f;
};
