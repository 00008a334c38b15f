#pragma once
// A loaded scene: the objects it owns. Build index 0 is the boot scene; levels
// are 1..N. The "DontDestroyOnLoad" scene (build index -1) holds objects kept
// across scene loads.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }
    bool isLoaded() const { return loaded; }
    /// Objects without a parent, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t objectCount() const { return objects.size(); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);

    std::string sceneName;
    int index;
    bool loaded = false;
    std::vector<std::unique_ptr<GameObject>> objects;
};

} // namespace engine
