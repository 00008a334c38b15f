#include "engine/time/Timers.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {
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

struct TimerState {
    std::vector<Timer> timers;
    uint64_t nextId = 1;
};
TimerState& State() {
    static TimerState s;
    return s;
}

double Now(Clock c) {
    const TimeState& t = TimeState::Get();
    return c == Clock::Game ? t.time : t.realtime;
}

Disposable Add(Clock clock, double due, float period, std::function<void(long)> fn) {
    TimerState& s = State();
    const uint64_t id = s.nextId++;
    Disposable handle([id] {
        for (auto& t : State().timers) {
            if (t.id == id) {
                t.done = true;
            }
        }
    });
    s.timers.push_back({id, clock, due, period, 0, std::move(fn), handle, false});
    return handle;
}

struct PauseState {
    struct Sub {
        uint64_t id;
        std::function<void(bool)> fn;
    };
    std::vector<Sub> subs;
    uint64_t nextId = 1;
};
PauseState& Pause() {
    static PauseState s;
    return s;
}
} // namespace

Disposable Timers::Once(float seconds, Clock clock, std::function<void()> fn) {
    return Add(clock, Now(clock) + std::max(0.0f, seconds), 0.0f, [f = std::move(fn)](long) { f(); });
}

Disposable Timers::Interval(float period, Clock clock, std::function<void(long)> fn, float firstDelay) {
    const float first = firstDelay < 0.0f ? period : firstDelay;
    return Add(clock, Now(clock) + first, std::max(period, 1e-4f), std::move(fn));
}

void Timers::Tick() {
    TimerState& s = State();
    const size_t count = s.timers.size();
    for (size_t i = 0; i < count && i < s.timers.size(); ++i) {
        if (s.timers[i].done || Now(s.timers[i].clock) < s.timers[i].due - 1e-6) {
            continue;
        }
        Timer& t = s.timers[i];
        const long n = t.count++;
        if (t.period > 0.0f) {
            t.due += t.period;
        } else {
            t.done = true;
            t.handle.MarkDone();
        }
        auto fn = t.fn; // the call may add timers and move the vector
        fn(n);
    }
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [](const Timer& t) { return t.done; }),
                   s.timers.end());
}

void Timers::Clear() {
    State().timers.clear();
}

size_t Timers::Count() {
    const auto& v = State().timers;
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](const Timer& t) { return !t.done; }));
}

Disposable ApplicationEvents::OnPause(std::function<void(bool)> fn) {
    PauseState& s = Pause();
    const uint64_t id = s.nextId++;
    s.subs.push_back({id, std::move(fn)});
    return Disposable([id] {
        auto& subs = Pause().subs;
        subs.erase(
            std::remove_if(subs.begin(), subs.end(), [id](const PauseState::Sub& x) { return x.id == id; }),
            subs.end());
    });
}

void ApplicationEvents::RaisePause(bool paused) {
    const auto subs = Pause().subs; // a subscriber may unsubscribe while called
    for (const auto& sub : subs) {
        sub.fn(paused);
    }
}

void ApplicationEvents::Clear() {
    Pause().subs.clear();
}

} // namespace engine
