#pragma once
// Everything the time module runs on, owned by one world: its clock, timed
// sequences, delayed calls, timers, the application-pause stream and the
// random generator. The world makes one and installs it for its lifetime; the
// static shorthands (Time::time(), Random::Range, Timers::Once …) read the
// installed one, so two worlds made one after the other share nothing.
// Outside any world (tools, tests of plain functions) they use a standalone
// context that lives for the process.
#include "engine/time/Coroutine.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"

#include <cstdint>

namespace engine {

class TimeContext {
public:
    explicit TimeContext(uint64_t randomSeed = RandomGenerator::defaultSeed);
    ~TimeContext();
    TimeContext(const TimeContext&) = delete;
    TimeContext& operator=(const TimeContext&) = delete;

    /// The installed context, or the standalone one when none is. Inline: the
    /// shorthands ask it on every read.
    static TimeContext& Current() { return installed ? *installed : Standalone(); }
    /// Makes `context` the current one (nullptr: back to the standalone one).
    static void Install(TimeContext* context);

    /// Ends every sequence, delayed call, timer and pause subscriber (before
    /// the owner's objects are gone for good, so their frames unwind first).
    void Clear();

    TimeState clock;
    CoroutineScheduler coroutines;
    DelayedCalls delayedCalls;
    TimerQueue timers;
    PauseStream pause;
    RandomGenerator random;

private:
    static TimeContext& Standalone();
    static inline TimeContext* installed = nullptr;
};

} // namespace engine
