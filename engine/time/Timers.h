#pragma once
// Reactive timers on the main thread: one-shot and interval, in game time
// (stops at time scale 0) or real time. Each returns a Disposable; tie it to
// an object with AddTo so it ends with that object.
#include "engine/time/Disposable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class Clock { Game, Real };

/// The timers of one world (see TimeContext); Timers is its shorthand.
class TimerQueue {
public:
    Disposable Add(Clock clock, double due, float period, std::function<void(long)> fn);
    /// Fires the timers that are due, in the order they were made.
    void Tick();
    void Clear();
    size_t Count() const;

private:
    struct Timer {
        uint64_t id;
        Clock clock;
        double due;
        float period; // <= 0: one-shot
        long count;
        std::function<void(long)> fn;
        Disposable handle;
        bool done;
    };
    void End(uint64_t id);

    // Boxed so a timer stays put while its own call adds timers.
    std::vector<std::unique_ptr<Timer>> timers;
    int ticking = 0;
};

class Timers {
public:
    /// Calls fn once after `seconds`.
    static Disposable Once(float seconds, Clock clock, std::function<void()> fn);
    /// Calls fn every `period` seconds, first after `firstDelay` (defaults to one period).
    /// fn receives the number of the call, starting at 0.
    static Disposable Interval(float period, Clock clock, std::function<void(long)> fn,
                               float firstDelay = -1.0f);
    /// Fires the timers that are due. The frame loop calls it once a frame.
    static void Tick();
    static size_t Count();
};

/// The application-pause subscribers of one world (see TimeContext).
class PauseStream {
public:
    Disposable Subscribe(std::function<void(bool)> fn);
    void Raise(bool paused);
    void Clear() { subs.clear(); }

private:
    struct Sub {
        uint64_t id;
        std::function<void(bool)> fn;
    };
    std::vector<Sub> subs;
};

/// The application-pause stream: true when the app goes to the background or
/// loses focus, false when it comes back. Subscribers are called in order.
class ApplicationEvents {
public:
    static Disposable OnPause(std::function<void(bool)> fn);
    static void RaisePause(bool paused);
};

} // namespace engine
