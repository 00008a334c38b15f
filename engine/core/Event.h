#pragma once
// A multicast notification: subscribers are called in subscription order.
// Subscribing or unsubscribing during a call takes effect from the next call.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) {
        const Token t = next++;
        handlers.push_back({t, std::move(handler)});
        return t;
    }
    void Unsubscribe(Token token) {
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [token](const Slot& s) { return s.token == token; }),
                       handlers.end());
    }
    Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    void operator-=(Token token) { Unsubscribe(token); }

    void Invoke(Args... args) const {
        const auto snapshot = handlers;
        for (const auto& s : snapshot) {
            s.handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }
    size_t Count() const { return handlers.size(); }
    void Clear() { handlers.clear(); }

private:
    struct Slot {
        Token token;
        Handler handler;
    };
    std::vector<Slot> handlers;
    Token next = 1;
};

} // namespace engine
