#pragma once
// Reactive timers on the main thread: one-shot and interval, in game time
// (stops at time scale 0) or real time. Each returns a Disposable; tie it to
// an object with AddTo so it ends with that object.
#include "engine/time/Disposable.h"

#include <functional>
#include <vector>

namespace engine {

enum class Clock { Game, Real };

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
    static void Clear();
    static size_t Count();
};

/// The application-pause stream: true when the app goes to the background or
/// loses focus, false when it comes back. Subscribers are called in order.
class ApplicationEvents {
public:
    static Disposable OnPause(std::function<void(bool)> fn);
    static void RaisePause(bool paused);
    static void Clear();
};

} // namespace engine
