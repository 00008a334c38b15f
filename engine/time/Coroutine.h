#pragma once
// Timed sequences: C++20 coroutines run by the frame loop, each tied to an
// owner (a component). A sequence resumes in a later frame than the one it
// suspended in, after the frame's updates. Waits: the next frame, seconds of
// game time (stops with time scale 0) or of real time, a condition, or another
// sequence (which starts at once and runs inside the caller).
//
//   engine::Coroutine Blink() {
//       co_await engine::WaitForSeconds{0.5f};
//       ...
//   }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using OwnerId = uint64_t;

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Condition, Child };

class Coroutine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int suspendFrame = 0;
        std::function<bool()> condition;
        uint64_t childId = 0;

        Coroutine get_return_object() {
            return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle(h) {}
    Coroutine(Coroutine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle) {
                handle.destroy();
            }
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle) {
            handle.destroy();
        }
    }

    /// Gives the frame to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a sequence inside another runs it as a child with the same owner.
    bool await_ready() const noexcept { return !handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits this many seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the condition is true (checked once a frame, first in the next frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits while the condition is true.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Identifies one running sequence; 0 is none.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

/// Runs every timed sequence. One per world (TimeContext); the frame loop ticks it.
class CoroutineScheduler {
public:
    /// Runs the sequence at once up to its first wait; returns its handle
    /// (an empty handle when it already finished).
    CoroutineHandle Start(OwnerId owner, Coroutine co);
    void Stop(CoroutineHandle handle);
    void StopAll(OwnerId owner);
    bool IsRunning(CoroutineHandle handle) const;
    /// Resumes the sequences whose wait is over.
    void Tick();
    /// Sequences not yet finished.
    size_t Count() const;
    /// Ends every sequence without resuming it.
    void Clear();

    // Used by the awaitables.
    uint64_t StartChild(Coroutine::Handle parent, Coroutine::Handle child);

private:
    struct Entry {
        uint64_t id;
        OwnerId owner;
        Coroutine::Handle handle;
        uint64_t parentId;
        bool stopped;
    };
    int IndexOf(uint64_t id) const;
    void Resume(uint64_t id);
    void Finish(uint64_t id);
    void Sweep();

    std::vector<Entry> entries;
    std::vector<Coroutine::Handle> graveyard;
    uint64_t nextId = 1;
    int ticking = 0;
    std::vector<uint64_t> current;
};

} // namespace engine
