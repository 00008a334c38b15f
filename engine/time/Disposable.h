#pragma once
// A handle that ends a subscription or timer when disposed. Copies share one
// state, so disposing any copy ends it once; disposing twice is harmless.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose)
        : state(std::make_shared<State>(State{std::move(onDispose), false})) {}

    void Dispose() const {
        if (state && !state->disposed) {
            state->disposed = true;
            auto fn = std::move(state->onDispose);
            if (fn) {
                fn();
            }
        }
    }
    bool IsDisposed() const { return !state || state->disposed; }
    /// Marks the handle finished without running the dispose action (the owner ended it itself).
    void MarkDone() const {
        if (state) {
            state->disposed = true;
            state->onDispose = nullptr;
        }
    }
    /// Ties this handle to an owner that disposes it when it goes (a component, a CompositeDisposable).
    template <typename Owner>
    const Disposable& AddTo(Owner& owner) const {
        owner.AddDisposable(*this);
        return *this;
    }
    template <typename Owner>
    const Disposable& AddTo(Owner* owner) const {
        owner->AddDisposable(*this);
        return *this;
    }

private:
    struct State {
        std::function<void()> onDispose;
        bool disposed;
    };
    std::shared_ptr<State> state;
};

/// Disposes every handle added to it when disposed or destroyed.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void AddDisposable(const Disposable& d) {
        items.erase(
            std::remove_if(items.begin(), items.end(), [](const Disposable& x) { return x.IsDisposed(); }),
            items.end());
        items.push_back(d);
    }
    void Dispose() {
        auto taken = std::move(items);
        items.clear();
        for (const auto& d : taken) {
            d.Dispose();
        }
    }
    size_t size() const { return items.size(); }

private:
    std::vector<Disposable> items;
};

} // namespace engine
