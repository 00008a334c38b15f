/*
 * Reads the current context's clock for the static Time calls. Inside a fixed step, time and
 * deltaTime switch to the fixed values, so the same game code works in both phases; the unscaled
 * and real readings do not switch.
 */
#include "engine/time/Time.h"

#include "engine/time/TimeContext.h"

namespace engine {

float Time::time() {
    const TimeState& s = TimeContext::Current().clock;
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() {
    const TimeState& s = TimeContext::Current().clock;
    return s.inFixedStep ? fixedDeltaTime() : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return TimeContext::Current().clock.unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(TimeContext::Current().clock.unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(TimeContext::Current().clock.realtime);
}
float Time::fixedTime() {
    return static_cast<float>(TimeContext::Current().clock.fixedTime);
}
float Time::timeScale() {
    return TimeContext::Current().clock.timeScale;
}
void Time::SetTimeScale(float scale) {
    // Written so that NaN, which fails every comparison, also becomes 0.
    TimeContext::Current().clock.timeScale = scale > 0.0f ? scale : 0.0f;
}
int Time::frameCount() {
    return TimeContext::Current().clock.frameCount;
}
bool Time::inFixedTimeStep() {
    return TimeContext::Current().clock.inFixedStep;
}

} // namespace engine
