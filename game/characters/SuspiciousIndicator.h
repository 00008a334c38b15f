#pragma once
// Stand-in for SuspiciousIndicator, awaiting its own issue: the seeker's mark,
// recording when it was asked to show.
#include "engine/core/Component.h"

class SuspiciousIndicator : public engine::Component {
public:
    /// Shows the mark for its blinking sequence; here only counted.
    void ShowFor(float time) {
        ++showForCount;
        lastShowForTime = time;
    }
    int showForCount = 0;
    float lastShowForTime = 0.0f;
};
