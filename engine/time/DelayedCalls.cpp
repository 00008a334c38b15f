#include "engine/time/DelayedCalls.h"

#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void DelayedCalls::Invoke(OwnerId owner, std::string name, float delay, std::function<void()> fn) {
    InvokeRepeating(owner, std::move(name), delay, 0.0f, std::move(fn));
}

void DelayedCalls::InvokeRepeating(OwnerId owner, std::string name, float delay, float rate,
                                   std::function<void()> fn) {
    const double due = TimeState::Get().time + std::max(0.0f, delay);
    calls.push_back({owner, std::move(name), due, rate, std::move(fn), nextOrder++, false});
}

void DelayedCalls::Cancel(OwnerId owner, const std::string& name) {
    for (auto& c : calls) {
        if (c.owner == owner && c.name == name) {
            c.cancelled = true;
        }
    }
}

void DelayedCalls::CancelAll(OwnerId owner) {
    for (auto& c : calls) {
        if (c.owner == owner) {
            c.cancelled = true;
        }
    }
}

bool DelayedCalls::IsInvoking(OwnerId owner, const std::string& name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

bool DelayedCalls::IsInvoking(OwnerId owner) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

size_t DelayedCalls::Count() const {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Call& c) { return !c.cancelled; }));
}

void DelayedCalls::Tick() {
    const double now = TimeState::Get().time;
    // Collect what is due first: a call may schedule or cancel others.
    std::vector<uint64_t> due;
    for (const auto& c : calls) {
        if (!c.cancelled && c.due <= now + 1e-6) {
            due.push_back(c.order);
        }
    }
    std::sort(due.begin(), due.end(), [&](uint64_t a, uint64_t b) {
        auto find = [&](uint64_t o) {
            return std::find_if(calls.begin(), calls.end(), [o](const Call& c) { return c.order == o; })->due;
        };
        const double da = find(a), db = find(b);
        return da != db ? da < db : a < b;
    });
    for (uint64_t order : due) {
        auto it =
            std::find_if(calls.begin(), calls.end(), [order](const Call& c) { return c.order == order; });
        if (it == calls.end() || it->cancelled) {
            continue;
        }
        std::function<void()> fn = it->fn;
        if (it->rate > 0.0f) {
            it->due += it->rate;
        } else {
            it->cancelled = true;
        }
        if (fn) {
            fn();
        }
    }
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.cancelled; }),
                calls.end());
}

} // namespace engine
