#pragma once
// Base of the components the game keeps one of (the sound manager, the popups,
// the start-up service). `Instance()` resolves the one instance on first use:
// an existing object of the type if there is one (any other copy is destroyed
// at once), otherwise a copy of the resource template named by the type's
// attribute, named after the type. A copy that wakes while another already
// holds the place destroys itself. The resolved instance is per world: each
// world keeps its own in a world service, so a new world resolves afresh.
//
// A type names its template with a static member:
//     static constexpr SingletonAttribute kSingleton{"SoundManager", true};
// Without one (or with an empty name) only an existing object can be found.
#include "engine/core/Component.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <concepts>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

/// Where a single-instance component's template lives and whether its object
/// is kept across scene loads.
struct SingletonAttribute {
    constexpr explicit SingletonAttribute(std::string_view name, bool isDontDestroy = false)
        : Name(name), IsDontDestroy(isDontDestroy) {}
    /// Resource path of the template that holds the component.
    std::string_view Name;
    bool IsDontDestroy;
};

namespace singleton_detail {

template <typename T>
concept HasAttribute = requires {
    { T::kSingleton } -> std::convertible_to<const SingletonAttribute&>;
};

/// The type's own name without namespaces ("SoundManager").
inline std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

/// One world's resolved instance of T.
template <typename T>
struct State {
    engine::Ref<T> instance;
    bool instantiated = false;
};

} // namespace singleton_detail

template <typename T>
class Singleton : public engine::Component {
public:
    /// The one instance in the current world, resolved on first use; nullptr
    /// when none exists and no template can be made (nothing is remembered then).
    static T* Instance() {
        State& state = CurrentState();
        if (state.instantiated) {
            if (T* stored = state.instance.get()) {
                return stored;
            }
            state.instantiated = false;
        }
        T* resolved = FindExisting();
        if (!resolved) {
            resolved = MakeFromTemplate();
            if (!resolved) {
                return nullptr;
            }
        }
        if (Attribute().IsDontDestroy) {
            engine::World::Current().DontDestroyOnLoad(resolved->gameObject());
        }
        state.instance = resolved;
        state.instantiated = true;
        return resolved;
    }
    /// Stores `value` as the instance; resolved again on next use when null.
    static void SetInstance(T* value) {
        State& state = CurrentState();
        state.instance = value;
        state.instantiated = value != nullptr;
    }
    static bool Instantiated() {
        const State* state =
            engine::World::Exists() ? engine::World::Current().FindService<State>() : nullptr;
        return state && state->instantiated;
    }
    /// This copy is a duplicate on its way out.
    bool IsDestroy() const { return isDestroy; }

protected:
    /// Runs when the component wakes, unless it is a duplicate.
    virtual void OnAwake() {}
    virtual void Init() {}

    void Awake() final {
        isDestroy = false;
        const State& state = CurrentState();
        T* stored = state.instance.get();
        bool duplicate = stored && stored != this;
        if (!duplicate) {
            for (T* other : engine::FindObjectsOfType<T>(true)) {
                if (const Singleton* base = other; base != this && base->hooked && !base->isDestroy) {
                    duplicate = true;
                    break;
                }
            }
        }
        hooked = true;
        if (duplicate) {
            isDestroy = true;
            Discard(static_cast<T*>(this), stored, false);
            return;
        }
        OnAwake();
    }
    /// A type that overrides this calls the base too.
    void OnDestroy() override {
        if (State* state =
                engine::World::Exists() ? engine::World::Current().FindService<State>() : nullptr) {
            state->instantiated = false;
        }
    }

private:
    using State = singleton_detail::State<T>;

    static State& CurrentState() { return engine::World::Current().Service<State>(); }

    static SingletonAttribute Attribute() {
        if constexpr (singleton_detail::HasAttribute<T>) {
            return T::kSingleton;
        } else {
            return SingletonAttribute("");
        }
    }

    /// Destroys a duplicate's object, or only the component when it shares
    /// its object with the one kept.
    static void Discard(T* duplicate, T* kept, bool now) {
        engine::Object* target = duplicate->gameObject();
        if (kept && kept->gameObject() == duplicate->gameObject()) {
            target = duplicate;
        }
        if (now) {
            engine::Object::DestroyImmediate(target);
        } else {
            engine::Object::Destroy(target);
        }
    }

    /// The first live object of the type; every other one is destroyed now.
    static T* FindExisting() {
        std::vector<engine::Ref<T>> found;
        for (T* t : engine::FindObjectsOfType<T>()) {
            if (!static_cast<const Singleton*>(t)->isDestroy) {
                found.emplace_back(t);
            }
        }
        if (found.empty()) {
            return nullptr;
        }
        engine::Ref<T> first = found.front();
        for (size_t i = 1; i < found.size(); ++i) {
            if (T* other = found[i].get(); other && first) {
                static_cast<Singleton*>(other)->isDestroy = true;
                Discard(other, first.get(), true);
            }
        }
        return first.get();
    }

    /// A copy of the template at the attribute's path, named after the type.
    static T* MakeFromTemplate() {
        const SingletonAttribute attribute = Attribute();
        if (attribute.Name.empty()) {
            return nullptr;
        }
        const std::string path(attribute.Name);
        engine::GameObject* copy = engine::World::Current().Instantiate(path);
        if (!copy) {
            return nullptr; // the engine has logged the unknown path
        }
        T* component = copy->GetComponentInChildren<T>(true);
        if (!component) {
            engine::Log::Error(engine::Format("The template '{0}' holds no {1}", path, TypeName()));
            engine::Object::DestroyImmediate(copy);
            return nullptr;
        }
        copy->SetName(TypeName());
        return component;
    }

    static std::string TypeName() { return singleton_detail::TypeName(typeid(T)); }

    bool isDestroy = false;
    bool hooked = false; // Awake has run: this copy counts as holding the place
};
