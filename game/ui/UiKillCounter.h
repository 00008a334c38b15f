#pragma once
// Stand-in for UiKillCounter, awaiting its own issue: counts Init calls.
#include "engine/core/Component.h"

class UiKillCounter : public engine::Component {
public:
    void Init() { ++initCount; }
    int initCount = 0;
};
