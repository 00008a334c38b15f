#pragma once
// A named thing in a scene: a Transform, an active flag and components.
// Objects are owned by their scene; components by their object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    /// Creates an object in the given scene (the active scene when null).
    static GameObject* Create(std::string name, Scene* scene = nullptr, bool active = true);
    /// Creates an object as a child of `parent` (same scene).
    static GameObject* Create(std::string name, Transform* parent, bool active = true);
    ~GameObject() override;

    Transform* transform() { return &objectTransform; }
    const Transform* transform() const { return &objectTransform; }
    Scene* scene() const { return ownerScene; }

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool value);

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        // Hot paths ask the same object for the same type again and again (a
        // view ray's hit, every frame): the answer is kept per type until the
        // component list or a component's going changes.
        const void* key = &componentTypeKey<T>;
        for (const LookupEntry& e : lookups) {
            if (e.type == key && e.version == componentsVersion) {
                return static_cast<T*>(e.found);
            }
        }
        T* found = nullptr;
        for (const auto& c : components) {
            if (!c->destroying) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
            }
        }
        LookupEntry& slot = lookups[nextLookup];
        nextLookup = (nextLookup + 1) % kLookupSlots;
        slot = LookupEntry{key, componentsVersion, found};
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) {
                out.push_back(t);
            }
        }
        return out;
    }
    /// Searches this object and its descendants, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || hierarchyActive) {
            if (T* t = GetComponent<T>()) {
                return t;
            }
        }
        for (Transform* child : objectTransform.Children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->objectTransform.parent() ? g->objectTransform.parent()->gameObject() : nullptr) {
            if (T* t = g->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class World;
    friend class Transform;
    friend class Object;
    friend class Lifecycle;
    GameObject(std::string name, Scene* scene, bool active);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || hierarchyActive) {
            for (T* t : GetComponents<T>()) {
                out.push_back(t);
            }
        }
        for (Transform* child : objectTransform.Children()) {
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component);
    /// Recomputes activeInHierarchy below this object (see Lifecycle).
    void RefreshActive();
    void DetachFromParent();
    void CollectSubtree(std::vector<GameObject*>& out);

    /// A component was added or removed, or began to go: every kept lookup is stale.
    void ComponentsChanged() { ++componentsVersion; }

    template <typename T>
    static constexpr char componentTypeKey = 0;
    // A kept GetComponent answer: the type asked for (its key's address), the
    // component list's version then and the component found (or null).
    struct LookupEntry {
        const void* type = nullptr;
        uint32_t version = 0;
        void* found = nullptr;
    };
    static constexpr int kLookupSlots = 4;

    Transform objectTransform;
    Scene* ownerScene = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    uint32_t componentsVersion = 0;
    mutable LookupEntry lookups[kLookupSlots];
    mutable int nextLookup = 0;
    bool selfActive = true;
    bool hierarchyActive = false;
    bool destroying = false;
};

template <typename T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}

} // namespace engine
