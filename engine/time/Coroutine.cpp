/*
 * Runs timed sequences by keeping their frames in a list and resuming each when its wait is over.
 * Start takes over a frame and runs it to its first suspension, where the awaitable records in the
 * frame's promise what it waits for; Tick later reads that record and resumes those due. Stopping
 * or finishing only marks an entry: Sweep erases entries and destroys frames once the ticking
 * counter is zero, so no running frame is destroyed and indexes hold during a tick.
 */
#include "engine/time/Coroutine.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() noexcept {
    // Rethrowing gives access to the exception's type. Nothing leaves this function, so the frame
    // goes on to its final suspend point and counts as finished; a waiting caller carries on as
    // after a normal end.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a timed sequence: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a timed sequence");
    }
}

namespace {
// Clears any condition left by an earlier wait, so the condition awaitables must store theirs
// after this call.
void Suspend(Coroutine::Handle h, WaitKind kind, double until = 0.0) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.suspendFrame = Time::frameCount();
    p.condition = nullptr;
}
} // namespace

// The child runs before the caller's wait is set to Child. If it ends in that first run, Finish
// finds the caller's wait still None and leaves it alone, and returning false lets the caller go
// on.
bool Coroutine::await_suspend(Handle parent) {
    Handle child = Release();
    const uint64_t childId = TimeContext::Current().coroutines.StartChild(parent, child);
    if (childId == 0) {
        return false; // finished at once: carry on without suspending
    }
    Suspend(parent, WaitKind::Child);
    parent.promise().childId = childId;
    return true;
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    Suspend(h, WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    Suspend(h, WaitKind::GameTime, TimeContext::Current().clock.time + seconds);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const noexcept {
    Suspend(h, WaitKind::RealTime, TimeContext::Current().clock.realtime + seconds);
}

void WaitUntil::await_suspend(Coroutine::Handle h) noexcept {
    Suspend(h, WaitKind::Condition);
    h.promise().condition = std::move(condition);
}

void WaitWhile::await_suspend(Coroutine::Handle h) noexcept {
    Suspend(h, WaitKind::Condition);
    // Stored negated, so Tick needs a single test for both condition waits.
    h.promise().condition = [c = std::move(condition)] { return !c(); };
}

int CoroutineScheduler::IndexOf(uint64_t id) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CoroutineHandle CoroutineScheduler::Start(OwnerId owner, Coroutine co) {
    Coroutine::Handle h = co.Release();
    if (!h) {
        return {};
    }
    const uint64_t id = nextId++;
    entries.push_back({id, owner, h, 0, false});
    Resume(id);
    // Looked up again because the run may have added or swept entries. A sequence that ended is
    // gone if a sweep could run, or still listed as stopped inside a tick; both give an empty
    // handle.
    const int index = IndexOf(id);
    if (index < 0 || entries[static_cast<size_t>(index)].stopped) {
        return {};
    }
    return {id};
}

uint64_t CoroutineScheduler::StartChild(Coroutine::Handle parent, Coroutine::Handle child) {
    if (!child) {
        return 0;
    }
    OwnerId owner = 0;
    uint64_t parentId = 0;
    for (const auto& e : entries) {
        if (e.handle == parent) {
            owner = e.owner;
            parentId = e.id;
            break;
        }
    }
    const uint64_t id = nextId++;
    entries.push_back({id, owner, child, parentId, false});
    Resume(id);
    // The child may have stopped its caller (by handle, or by destroying the
    // owner): the caller then stays suspended until it is swept, never resumed.
    const int parentIndex = IndexOf(parentId);
    if (parentIndex >= 0 && entries[static_cast<size_t>(parentIndex)].stopped) {
        return id;
    }
    const int index = IndexOf(id);
    if (index < 0 || entries[static_cast<size_t>(index)].stopped) {
        return 0;
    }
    return id;
}

void CoroutineScheduler::Resume(uint64_t id) {
    int index = IndexOf(id);
    if (index < 0 || entries[static_cast<size_t>(index)].stopped) {
        return;
    }
    Coroutine::Handle h = entries[static_cast<size_t>(index)].handle;
    // None marks the sequence as running, which Finish relies on to avoid resuming a caller that
    // is already on the stack.
    h.promise().wait = WaitKind::None;
    ++ticking;
    h.resume();
    --ticking;
    index = IndexOf(id);
    if (index >= 0 && h.done() && !entries[static_cast<size_t>(index)].stopped) {
        Finish(id);
    }
}

// With A awaiting B and B awaiting C, the end of C resumes B; if B then ends too, its own Finish
// resumes A, all within one frame. The entry is marked first, so the caller already sees its child
// as not running.
void CoroutineScheduler::Finish(uint64_t id) {
    const int index = IndexOf(id);
    if (index < 0) {
        return;
    }
    Entry& e = entries[static_cast<size_t>(index)];
    e.stopped = true;
    const uint64_t parentId = e.parentId;
    if (parentId != 0) {
        const int p = IndexOf(parentId);
        if (p >= 0 && !entries[static_cast<size_t>(p)].stopped) {
            auto& promise = entries[static_cast<size_t>(p)].handle.promise();
            if (promise.wait == WaitKind::Child && promise.childId == id) {
                // The caller carries on in the same frame its child ends, unless
                // it is the one running right now (it then continues by itself).
                Resume(parentId);
            }
        }
    }
    if (ticking == 0) {
        Sweep();
    }
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    if (IndexOf(handle.id) < 0) {
        return;
    }
    // Mark the sequence and the children it started, then sweep once: a sweep
    // halfway would erase entries from under this walk.
    std::vector<uint64_t> pending{handle.id};
    while (!pending.empty()) {
        const uint64_t id = pending.back();
        pending.pop_back();
        if (const int index = IndexOf(id); index >= 0) {
            entries[static_cast<size_t>(index)].stopped = true;
        }
        for (const auto& e : entries) {
            if (e.parentId == id && !e.stopped) {
                pending.push_back(e.id);
            }
        }
    }
    if (ticking == 0) {
        Sweep();
    }
}

// No walk over children is needed here: StartChild gives each child its caller's owner.
void CoroutineScheduler::StopAll(OwnerId owner) {
    for (auto& e : entries) {
        if (e.owner == owner) {
            e.stopped = true;
        }
    }
    if (ticking == 0) {
        Sweep();
    }
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    const int index = IndexOf(handle.id);
    return index >= 0 && !entries[static_cast<size_t>(index)].stopped;
}

size_t CoroutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : entries) {
        n += e.stopped ? 0 : 1;
    }
    return n;
}

void CoroutineScheduler::Tick() {
    const TimeState& t = TimeContext::Current().clock;
    ++ticking;
    // Sequences started during this pass land past count and are first looked at in the next tick.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i].stopped) {
            continue;
        }
        auto& p = entries[i].handle.promise();
        // A sequence that suspended in this very frame, for instance after its child's end resumed
        // it, waits for a later one; even a wait of zero seconds therefore lasts into another
        // frame.
        if (p.suspendFrame >= t.frameCount) {
            continue;
        }
        bool due = false;
        switch (p.wait) {
        case WaitKind::NextFrame:
        case WaitKind::None:
            due = true;
            break;
        case WaitKind::GameTime:
            // The tolerance absorbs floating-point rounding: a wait of 0.5 s begun at 10.0 ends at
            // 10.5, and a frame at 10.4999995 already counts as due.
            due = t.time >= p.until - 1e-6;
            break;
        case WaitKind::RealTime:
            due = t.realtime >= p.until - 1e-6;
            break;
        case WaitKind::Condition:
            due = !p.condition || p.condition();
            break;
        case WaitKind::Child:
            due = false;
            break;
        }
        if (due) {
            Resume(entries[i].id);
        }
    }
    --ticking;
    Sweep();
}

void CoroutineScheduler::Sweep() {
    if (ticking != 0) {
        return;
    }
    // The list's storage is kept for the next sweep; a sweep started by a
    // frame's destructor below takes an empty one of its own.
    std::vector<Coroutine::Handle> dead;
    dead.swap(graveyard);
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->stopped) {
            dead.push_back(it->handle);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    // Destroying a frame runs its locals' destructors, which may stop or start
    // other sequences; the entry list is already consistent by now.
    for (auto h : dead) {
        h.destroy();
    }
    dead.clear();
    if (graveyard.capacity() < dead.capacity()) {
        graveyard.swap(dead);
    }
}

// Called from inside a running sequence, this only marks the entries; their frames are destroyed
// by a later sweep, once ticking is back at zero.
void CoroutineScheduler::Clear() {
    for (auto& e : entries) {
        e.stopped = true;
    }
    Sweep();
}

} // namespace engine
