#include "engine/time/Time.h"

namespace engine {

float Time::time() {
    const TimeState& s = TimeState::Get();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() {
    const TimeState& s = TimeState::Get();
    return s.inFixedStep ? fixedDeltaTime() : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return TimeState::Get().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(TimeState::Get().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(TimeState::Get().realtime);
}
float Time::fixedTime() {
    return static_cast<float>(TimeState::Get().fixedTime);
}
float Time::timeScale() {
    return TimeState::Get().timeScale;
}
void Time::SetTimeScale(float scale) {
    TimeState::Get().timeScale = scale > 0.0f ? scale : 0.0f;
}
int Time::frameCount() {
    return TimeState::Get().frameCount;
}
bool Time::inFixedTimeStep() {
    return TimeState::Get().inFixedStep;
}

} // namespace engine
