/*
 * Sets up, installs and empties the per-world time state.
 */
#include "engine/time/TimeContext.h"

namespace engine {
TimeContext::TimeContext(uint64_t randomSeed) : random(randomSeed) {}

TimeContext::~TimeContext() {
    Clear();
    // Leaves the pointer alone if another context has been installed since.
    if (installed == this) {
        installed = nullptr;
    }
}

TimeContext& TimeContext::Standalone() {
    static TimeContext standalone;
    return standalone;
}

void TimeContext::Install(TimeContext* context) {
    installed = context;
}

void TimeContext::Clear() {
    coroutines.Clear();
    delayedCalls.Clear();
    timers.Clear();
    pause.Clear();
}

} // namespace engine
