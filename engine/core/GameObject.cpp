#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene, bool active)
    : objectTransform(*this), ownerScene(scene), selfActive(active), hierarchyActive(active) {
    objectName = std::move(name);
}

GameObject::~GameObject() {
    // Components go before the object's id is released, newest first.
    while (!components.empty()) {
        components.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Scene* scene, bool active) {
    World& world = World::Current();
    Scene* target = scene ? scene : world.CreationScene();
    auto* raw = new GameObject(std::move(name), target, active);
    target->Adopt(std::unique_ptr<GameObject>(raw));
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    GameObject* g = Create(std::move(name), parent ? parent->gameObject()->scene() : nullptr, active);
    if (parent) {
        g->objectTransform.SetParent(parent, false);
    }
    return g;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = this;
    components.push_back(std::move(component));
    World& world = World::Current();
    world.Register(c);
    if (hierarchyActive && !destroying) {
        world.ActivateComponent(c);
    }
}

void GameObject::SetActive(bool value) {
    if (value == selfActive) {
        return;
    }
    selfActive = value;
    RefreshActive();
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : objectTransform.Children()) {
        child->gameObject()->CollectSubtree(out);
    }
}

void GameObject::RefreshActive() {
    const Transform* p = objectTransform.parent();
    // An object being destroyed stays inactive whatever its hooks do to it.
    const bool now = !destroying && selfActive && (!p || p->gameObject()->hierarchyActive);
    World& world = World::Current();
    // A hook may destroy this object or any other: look them up again by id.
    const InstanceId self = instanceId();
    if (now != hierarchyActive) {
        hierarchyActive = now;
        // Walk the components there now, by id: a hook may destroy one. Those
        // a hook adds need no visit (AddComponent wakes them if due).
        std::vector<InstanceId> ids;
        for (const auto& c : components) {
            ids.push_back(c->instanceId());
        }
        for (InstanceId id : ids) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            if (!c) {
                continue;
            }
            if (now) {
                world.ActivateComponent(c);
            } else {
                world.DeactivateComponent(c);
            }
            if (Object::Resolve(self) != this) {
                return;
            }
            if (hierarchyActive != now) {
                break; // a hook flipped the object back; that call brought every component in line
            }
        }
    }
    // Children follow, parent first. A hook may have re-parented or destroyed one.
    std::vector<InstanceId> kids;
    for (Transform* child : objectTransform.Children()) {
        kids.push_back(child->gameObject()->instanceId());
    }
    for (InstanceId id : kids) {
        if (auto* child = static_cast<GameObject*>(Object::Resolve(id))) {
            child->RefreshActive();
        }
    }
}

} // namespace engine
