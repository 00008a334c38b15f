/*
 * Holds a scene's objects in creation order and moves their ownership in and out, setting each
 * object's ownerScene to match.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& g : objects) {
        if (!g->transform()->parent() && !g->destroying) {
            roots.push_back(g.get());
        }
    }
    return roots;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->ownerScene = this;
    objects.push_back(std::move(object));
}

// Hands ownership to the caller, or returns null if this scene doesn't hold the object; erasing
// shifts the rest down, so order is kept.
std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it =
        std::find_if(objects.begin(), objects.end(), [object](const auto& p) { return p.get() == object; });
    if (it == objects.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> out = std::move(*it);
    objects.erase(it);
    out->ownerScene = nullptr;
    return out;
}

} // namespace engine
