/*
 * Runs one-shot and interval timers and passes on application-pause events. Handles carry an id
 * instead of a pointer and look the entry up in the current context when disposed, so a handle may
 * outlive its timer. Ending a timer only marks it, and Tick erases marked ones once its walk is
 * over.
 */
#include "engine/time/Timers.h"

#include "engine/time/TimeContext.h"

#include <algorithm>

namespace engine {
namespace {
// Ids are unique for the process, so a handle kept past its world's end can
// never end a timer of the next world.
uint64_t NextHandleId() {
    static uint64_t next = 1;
    return next++;
}

double Now(Clock c) {
    const TimeState& t = TimeContext::Current().clock;
    return c == Clock::Game ? t.time : t.realtime;
}
} // namespace

Disposable TimerQueue::Add(Clock clock, double due, float period, std::function<void(long)> fn) {
    const uint64_t id = NextHandleId();
    Disposable handle([id] { TimeContext::Current().timers.End(id); });
    // The timer keeps a copy of its own handle, which shares state with the caller's, so Tick can
    // mark both finished.
    timers.push_back(std::make_unique<Timer>(Timer{id, clock, due, period, 0, std::move(fn), handle, false}));
    return handle;
}

void TimerQueue::End(uint64_t id) {
    for (auto& t : timers) {
        if (t->id == id) {
            t->done = true;
        }
    }
}

void TimerQueue::Tick() {
    ++ticking;
    // Fixed before the walk, so a timer added by a callback waits for the next tick.
    const size_t count = timers.size();
    for (size_t i = 0; i < count && i < timers.size(); ++i) {
        Timer& t = *timers[i];
        if (t.done || Now(t.clock) < t.due - 1e-6) {
            continue;
        }
        const long n = t.count++;
        if (t.period > 0.0f) {
            // Keeps the rhythm after a late frame; missed periods are made up one per tick.
            t.due += t.period;
        } else {
            t.done = true;
            // Done before the call, so disposing the handle inside fn has no effect.
            t.handle.MarkDone();
        }
        t.fn(n);
    }
    --ticking;
    if (ticking == 0) {
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->done; }),
                     timers.end());
    }
}

void TimerQueue::Clear() {
    // While a tick walks the list, its entries are only marked.
    for (auto& t : timers) {
        t->done = true;
    }
    if (ticking == 0) {
        timers.clear();
    }
}

size_t TimerQueue::Count() const {
    return static_cast<size_t>(
        std::count_if(timers.begin(), timers.end(), [](const auto& t) { return !t->done; }));
}

Disposable Timers::Once(float seconds, Clock clock, std::function<void()> fn) {
    // The wrapper drops the call number that the queue passes.
    return TimeContext::Current().timers.Add(clock, Now(clock) + std::max(0.0f, seconds), 0.0f,
                                             [f = std::move(fn)](long) { f(); });
}

Disposable Timers::Interval(float period, Clock clock, std::function<void(long)> fn, float firstDelay) {
    // A first delay of 0 is kept and fires at the next tick; only a negative one means a full
    // period.
    const float first = firstDelay < 0.0f ? period : firstDelay;
    // The floor keeps a period of 0 from being read as one-shot.
    return TimeContext::Current().timers.Add(clock, Now(clock) + first, std::max(period, 1e-4f),
                                             std::move(fn));
}

void Timers::Tick() {
    TimeContext::Current().timers.Tick();
}

size_t Timers::Count() {
    return TimeContext::Current().timers.Count();
}

Disposable PauseStream::Subscribe(std::function<void(bool)> fn) {
    const uint64_t id = NextHandleId();
    subs.push_back({id, std::move(fn)});
    return Disposable([id] {
        // Looks the list up at disposal time, and an id already gone erases nothing.
        auto& list = TimeContext::Current().pause.subs;
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Sub& x) { return x.id == id; }),
                   list.end());
    });
}

void PauseStream::Raise(bool paused) {
    const auto taken = subs; // a subscriber may unsubscribe while called
    for (const auto& sub : taken) {
        sub.fn(paused);
    }
}

Disposable ApplicationEvents::OnPause(std::function<void(bool)> fn) {
    return TimeContext::Current().pause.Subscribe(std::move(fn));
}

void ApplicationEvents::RaisePause(bool paused) {
    TimeContext::Current().pause.Raise(paused);
}

} // namespace engine
