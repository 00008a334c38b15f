#pragma once
// The world's enabled components of one kind (cameras, lights, renderers,
// level props …), kept by the components themselves: they call Add in
// OnEnable and Remove in OnDisable, so a frame walks the list instead of
// searching every component. A per-world service; order is enable order.
#include "engine/core/World.h"

#include <algorithm>
#include <vector>

namespace engine {

template <typename T>
class Registry {
public:
    /// The registry of the current world (made on first use).
    static Registry& Get() { return World::Current().Service<Registry<T>>(); }
    /// The registry of the current world if it exists; safe during teardown.
    static Registry* Find() {
        return World::Exists() ? World::Current().FindService<Registry<T>>() : nullptr;
    }

    /// Adding twice is harmless.
    void Add(T* item) {
        if (std::find(items.begin(), items.end(), item) == items.end()) {
            items.push_back(item);
        }
    }
    /// Keeps the order of the rest; removing an absent item is harmless.
    void Remove(T* item) {
        auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end()) {
            items.erase(it);
        }
    }
    /// Enabled items in enable order. Callers that may enable or disable items
    /// while walking should walk by index and re-read size().
    const std::vector<T*>& all() const { return items; }
    size_t size() const { return items.size(); }
    T* operator[](size_t i) const { return items[i]; }

private:
    std::vector<T*> items;
};

} // namespace engine
