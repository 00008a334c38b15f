#pragma once
// Delayed calls by name, in scaled game time: Invoke("OpenLit", 0.7f, fn),
// repeating calls, cancel by name or all of an owner. Calls fall due in the
// frame loop's timed phase, in the order they were scheduled.
#include "engine/time/Coroutine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DelayedCalls {
public:
    void Invoke(OwnerId owner, std::string name, float delay, std::function<void()> fn);
    /// First call after delay, then every rate seconds (rate <= 0 calls once).
    void InvokeRepeating(OwnerId owner, std::string name, float delay, float rate, std::function<void()> fn);
    void Cancel(OwnerId owner, const std::string& name);
    void CancelAll(OwnerId owner);
    bool IsInvoking(OwnerId owner, const std::string& name) const;
    bool IsInvoking(OwnerId owner) const;
    void Tick();
    void Clear();
    size_t Count() const;
    /// Makes room for `count` calls pending at once, so scheduling that many
    /// allocates nothing (a level start sizes it for its play).
    void Reserve(size_t count);

private:
    struct Call {
        OwnerId owner;
        std::string name;
        double due;
        float rate;
        std::function<void()> fn;
        uint64_t order;
        bool cancelled;
    };
    // Boxed so a call stays put while it schedules others.
    std::vector<std::unique_ptr<Call>> calls;
    // Boxes of calls that ended, reused by the next ones scheduled.
    std::vector<std::unique_ptr<Call>> spare;
    /// Ends the calls marked cancelled; their boxes go to `spare`.
    void Sweep();
    std::vector<Call*> due; // kept between frames so a tick allocates nothing
    uint64_t nextOrder = 1;
    int ticking = 0;
};

} // namespace engine
