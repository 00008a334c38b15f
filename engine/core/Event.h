#pragma once
// A multicast notification: subscribers are called in subscription order.
//
// During a call (Invoke, re-entrant or not): an unsubscribed handler is
// skipped at once, a handler subscribed first runs on the next call, Clear
// ends every handler at once, and the event may be destroyed by a handler.
// A subscription ends by itself when the world it was made in ends (so a
// static event keeps nothing of a finished world), and, when bound to an
// owner, when that object or component is destroyed. Invoke allocates nothing.
#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
/// The number of the world that exists now; 0 when none does.
uint64_t CurrentWorldSerial();
} // namespace detail

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        for (Frame* f = frames; f; f = f->outer) {
            f->eventGone = true;
        }
    }

    Token Subscribe(Handler handler) { return Add(std::move(handler), InstanceId{}); }
    /// A subscription that ends when `owner` (a component or game object) is destroyed.
    Token Subscribe(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->instanceId() : InstanceId{});
    }
    void Unsubscribe(Token token) {
        for (auto& s : slots) {
            if (s->token == token) {
                s->removed = true;
            }
        }
        Compact();
    }
    Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    void operator-=(Token token) { Unsubscribe(token); }

    void Invoke(Args... args) const {
        Frame frame{frames, false};
        frames = &frame;
        // Handlers subscribed during the call sit past `count`; each slot is
        // held by a shared pointer so it outlives its own unsubscription.
        const size_t count = slots.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Slot> slot = slots[i];
            if (!Live(*slot)) {
                continue;
            }
            slot->handler(args...);
            if (frame.eventGone) {
                return;
            }
        }
        frames = frame.outer;
        Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }
    /// Live subscriptions.
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(slots.begin(), slots.end(), [this](const auto& s) { return Live(*s); }));
    }
    void Clear() {
        for (auto& s : slots) {
            s->removed = true;
        }
        Compact();
    }

private:
    struct Slot {
        Token token;
        Handler handler;
        InstanceId owner; // generation 0: not bound to an owner
        uint64_t world;   // 0: made outside any world
        bool removed;
    };
    // One per Invoke running on this event, innermost first.
    struct Frame {
        Frame* outer;
        bool eventGone;
    };

    Token Add(Handler handler, InstanceId owner) {
        Compact();
        const Token t = next++;
        slots.push_back(
            std::make_shared<Slot>(Slot{t, std::move(handler), owner, detail::CurrentWorldSerial(), false}));
        return t;
    }
    bool Live(const Slot& s) const {
        return !s.removed && (s.world == 0 || s.world == detail::CurrentWorldSerial()) &&
               (s.owner.generation == 0 || Object::Resolve(s.owner) != nullptr);
    }
    // Drops ended subscriptions, only while no call walks the list.
    void Compact() const {
        if (frames == nullptr) {
            std::erase_if(slots, [this](const auto& s) { return !Live(*s); });
        }
    }

    // Calling is const for callers; the walk's own bookkeeping is not.
    mutable std::vector<std::shared_ptr<Slot>> slots;
    mutable Frame* frames = nullptr;
    Token next = 1;
};

} // namespace engine
