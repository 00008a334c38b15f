#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased
// progress (0 at t = 0, 1 at t = 1; Back and Elastic overshoot in between).
// The standard Penner formulas.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

struct Easing {
    /// Eased progress for t (clamped to [0, 1]); exactly 0 at t = 0 and 1 at t = 1.
    static float Evaluate(Ease ease, float t);
};

} // namespace engine
