#pragma once
// Stand-in for UiTimeCountdown (the 3-2-1 display), awaiting its own issue.
#include "engine/core/Component.h"

class UiTimeCountdown : public engine::Component {
public:
    void Setup() { ++setupCount; }
    int setupCount = 0;
};
