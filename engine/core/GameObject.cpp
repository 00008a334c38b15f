/*
 * Creates objects, hands them to their scene and attaches components to them. The pointer that
 * Create returns does not own the object, since the scene takes it over through Adopt. Changes of
 * the active flag are stored here, and Lifecycle then carries them through.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Lifecycle.h"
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
        // Makes kept GetComponent answers stale after each removal, so a component destroyed later
        // in this loop is not given a pointer to one already gone.
        ComponentsChanged();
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
    // The owner is set and the component listed before World and Lifecycle see it, so code they
    // run can already use gameObject and GetComponent.
    c->owner = this;
    components.push_back(std::move(component));
    ComponentsChanged();
    World::Current().Register(c);
    Lifecycle::Added(c);
}

void GameObject::SetActive(bool value) {
    if (value == selfActive) {
        return;
    }
    selfActive = value;
    RefreshActive();
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    // Adds the object before its children, so a parent comes ahead of its descendants in the list.
    out.push_back(this);
    for (Transform* child : objectTransform.Children()) {
        child->gameObject()->CollectSubtree(out);
    }
}

void GameObject::RefreshActive() {
    Lifecycle::RefreshActive(this);
}

void GameObject::DetachFromParent() {
    objectTransform.DetachFromParent();
}

} // namespace engine
