/*
 * Keeps a list of named calls per owner and runs them when the game clock reaches their due time.
 * Scheduling fills a box, taken from the spare ones when there is one, and Tick gathers the due
 * boxes, sorts them and calls them. Cancelling only sets a flag, which queries and Tick skip;
 * Sweep later drops flagged boxes from the list and returns them to the spares, but not while a
 * tick is running.
 */
#include "engine/time/DelayedCalls.h"

#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"

#include <algorithm>

namespace engine {

void DelayedCalls::Invoke(OwnerId owner, std::string name, float delay, std::function<void()> fn) {
    InvokeRepeating(owner, std::move(name), delay, 0.0f, std::move(fn));
}

void DelayedCalls::InvokeRepeating(OwnerId owner, std::string name, float delay, float rate,
                                   std::function<void()> fn) {
    const double at = TimeContext::Current().clock.time + std::max(0.0f, delay);
    std::unique_ptr<Call> box;
    if (spare.empty()) {
        box = std::make_unique<Call>();
    } else {
        box = std::move(spare.back());
        spare.pop_back();
    }
    box->owner = owner;
    box->name = std::move(name);
    box->due = at;
    box->rate = rate;
    box->fn = std::move(fn);
    // Breaks ties in Tick: two calls due at the same moment run in the order they were scheduled.
    box->order = nextOrder++;
    box->cancelled = false;
    calls.push_back(std::move(box));
}

void DelayedCalls::Reserve(size_t count) {
    calls.reserve(count);
    due.reserve(count);
    spare.reserve(count);
    // Counts boxes in use and spare ones together: with count 64, 10 in use and 4 spare, 50 are
    // made.
    for (size_t live = calls.size() + spare.size(); live < count; ++live) {
        spare.push_back(std::make_unique<Call>());
    }
}

void DelayedCalls::Sweep() {
    size_t kept = 0;
    for (auto& c : calls) {
        if (c->cancelled) {
            c->fn = nullptr; // what it holds goes now, as the call does
            spare.push_back(std::move(c));
        } else {
            // Closes the gaps while keeping the order; with nothing dropped yet a box moves onto
            // itself, which unique_ptr allows.
            calls[kept++] = std::move(c);
        }
    }
    calls.resize(kept);
}

void DelayedCalls::Cancel(OwnerId owner, const std::string& name) {
    for (auto& c : calls) {
        if (c->owner == owner && c->name == name) {
            c->cancelled = true;
        }
    }
}

void DelayedCalls::CancelAll(OwnerId owner) {
    for (auto& c : calls) {
        if (c->owner == owner) {
            c->cancelled = true;
        }
    }
}

bool DelayedCalls::IsInvoking(OwnerId owner, const std::string& name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const auto& c) { return !c->cancelled && c->owner == owner && c->name == name; });
}

bool DelayedCalls::IsInvoking(OwnerId owner) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const auto& c) { return !c->cancelled && c->owner == owner; });
}

size_t DelayedCalls::Count() const {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [](const auto& c) { return !c->cancelled; }));
}

void DelayedCalls::Tick() {
    const double now = TimeContext::Current().clock.time;
    // Collect what is due first, earliest first: a call may schedule or cancel others.
    due.clear();
    for (const auto& c : calls) {
        // The small tolerance lets a call fire on its frame despite rounding in the summed clock.
        if (!c->cancelled && c->due <= now + 1e-6) {
            due.push_back(c.get());
        }
    }
    std::sort(due.begin(), due.end(), [](const Call* a, const Call* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    ++ticking;
    for (Call* c : due) {
        if (c->cancelled) {
            continue;
        }
        if (c->rate > 0.0f) {
            // Steps from the old due time, not from now, so lateness does not add up: due 1.0 at
            // rate 0.5, run at 1.02, is next due at 1.5. It runs once per tick at most.
            c->due += c->rate;
        } else {
            // Marked before the call, so inside fn the name no longer counts as pending and can be
            // scheduled afresh.
            c->cancelled = true;
        }
        if (c->fn) {
            c->fn();
        }
    }
    --ticking;
    due.clear();
    if (ticking == 0) {
        Sweep();
    }
}

void DelayedCalls::Clear() {
    // While a tick walks the list, its entries are only marked.
    for (auto& c : calls) {
        c->cancelled = true;
    }
    if (ticking == 0) {
        Sweep();
    }
}

} // namespace engine
