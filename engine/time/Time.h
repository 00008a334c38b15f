#pragma once
// Game and real time as the frame loop sets them. Game time is scaled by
// timeScale (0 pauses game time, fixed steps, scaled timers and tweens);
// real time counts unscaled frame time (in headless runs the fixed frame time,
// so runs are reproducible).

namespace engine {

/// The frame loop's constants, in one place.
struct FrameTiming {
    /// Seconds of game time per fixed step.
    static constexpr double fixedStep = 0.02;
    /// Longest frame time the loop accepts; longer frames are clamped (seconds).
    static constexpr float maximumDeltaTime = 0.3333f;
    /// Fixed steps run in one frame at most (0.333 s of 0.02 s steps).
    static constexpr int maxFixedStepsPerFrame = 16;
};

class Time {
public:
    /// Scaled game time in seconds (the fixed-step time inside FixedUpdate).
    static float time();
    /// Scaled seconds of this frame; the fixed step inside FixedUpdate.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    /// Real seconds since start-up.
    static float realtimeSinceStartup();
    static float fixedDeltaTime() { return static_cast<float>(FrameTiming::fixedStep); }
    static float fixedTime();
    static float timeScale();
    /// Sets the time scale; negative values are taken as 0.
    static void SetTimeScale(float scale);
    static int frameCount();
    static bool inFixedTimeStep();
    static constexpr float maximumDeltaTime = FrameTiming::maximumDeltaTime;
};

/// The loop's writable view of the clock, one per world (see TimeContext).
/// Only the frame loop and tests write it.
struct TimeState {
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

} // namespace engine
