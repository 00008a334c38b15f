#pragma once
// The running game: scenes, every component in creation order, templates,
// and the frame loop. One World exists at a time (the app's, or a test's).
//
// One frame (Step), in order:
//   1. scene loads and unloads that are due complete;
//   2. fixed steps: the scaled frame time (clamped to maximumDeltaTime) is
//      accumulated; while a 0.02 s step is due (at most 16 a frame) every
//      FixedUpdate runs, then the FixedStep systems (physics); none at time scale 0;
//   3. every Update (Start first where due);
//   4. timed sequences, delayed calls and timers, then Timed systems (tweens);
//   5. Navigation systems (crowd update);
//   6. every LateUpdate;
//   7. Render systems, then end-of-frame destruction.
// Within a phase, components run in creation order; those created during a
// phase first run in the next one.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FramePhase { FixedStep, Timed, Navigation, Render };
enum class LoadSceneMode { Single, Additive };

/// How a build scene is made. `prepare` (optional) runs on a worker thread
/// during an asynchronous load and may do heavy work (navigation mesh
/// builds); `build` then creates the scene's objects on the main thread.
struct SceneDefinition {
    std::string name;
    std::function<std::shared_ptr<void>()> prepare;
    std::function<void(Scene&, std::shared_ptr<void>)> build;
};

/// Progress of an asynchronous scene load or unload.
struct AsyncOperationState {
    bool isDone = false;
    float progress = 0.0f;
    int buildIndex = -1;
};
using AsyncOperation = std::shared_ptr<AsyncOperationState>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world in use. Asserts that one exists.
    static World& Current();
    static bool Exists();

    /// Runs one frame of `unscaledDeltaTime` seconds.
    void Step(float unscaledDeltaTime);

    /// Adds an engine system to a phase of the frame; returns an id for RemoveSystem.
    int AddSystem(FramePhase phase, std::function<void()> fn);
    void RemoveSystem(int id);

    // Scenes ------------------------------------------------------------------
    void RegisterBuildScene(int buildIndex, SceneDefinition definition);
    int sceneCountInBuildSettings() const;
    AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    /// Loads and builds at once (the boot scene, tests).
    Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    AsyncOperation UnloadSceneAsync(int buildIndex);
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetActiveScene() const { return activeScene; }
    void SetActiveScene(Scene* scene) { activeScene = scene; }
    int sceneCount() const { return static_cast<int>(scenes.size()); }
    Scene* GetSceneAt(int i) const { return scenes[static_cast<size_t>(i)].get(); }
    /// Creates an empty loaded scene not in the build list (tests, tools).
    Scene* CreateScene(const std::string& name);
    /// Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    Scene* dontDestroyScene() const { return keepScene; }
    /// When true, a load completes on the frame after it was asked for, waiting
    /// for its worker if need be, so headless runs are reproducible.
    bool deterministicLoads = true;
    /// Raised after a scene is built and loaded.
    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // Templates ----------------------------------------------------------------
    using TemplateFactory = std::function<GameObject*()>;
    /// Registers a template under a resource path ("SoundManager", "Pets/PET_1").
    void RegisterTemplate(const std::string& path, TemplateFactory factory);
    bool HasTemplate(const std::string& path) const;
    /// Builds an object from a template in the active scene (under parent if given);
    /// nullptr and an error line when the path is unknown.
    GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);

    // Services -----------------------------------------------------------------
    /// Per-world state of an engine module (the physics world, the navigation
    /// crowd, the tween runner …), made on first use and destroyed with the
    /// world after every object is gone.
    template <typename T>
    T& Service() {
        auto it = services.find(std::type_index(typeid(T)));
        if (it == services.end()) {
            auto holder = std::make_unique<ServiceHolder<T>>();
            T& ref = holder->value;
            serviceOrder.push_back(std::type_index(typeid(T)));
            services.emplace(std::type_index(typeid(T)), std::move(holder));
            return ref;
        }
        return static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }
    template <typename T>
    T* FindService() const {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : &static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }

    // Queries ------------------------------------------------------------------
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components) {
            if (!c || c->destroying) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->isActiveAndEnabled()) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components) {
            if (!c || c->destroying) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->isActiveAndEnabled())) {
                return t;
            }
        }
        return nullptr;
    }
    /// Every active object with this name, first found.
    GameObject* Find(const std::string& name) const;
    size_t componentCount() const { return components.size() - holes; }

    // Used by GameObject, Component and Object.
    Scene* CreationScene() const;
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    /// Runs Awake (first time) and OnEnable for a component whose object became active.
    void ActivateComponent(Component* c);
    /// Runs OnDisable and stops the component's timed sequences.
    void DeactivateComponent(Component* c);

private:
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        int requestFrame;
        std::future<std::shared_ptr<void>> prepared;
        bool hasPrepare;
        AsyncOperation op;
    };
    struct PendingUnload {
        int buildIndex;
        int requestFrame;
        AsyncOperation op;
    };
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <typename T>
    struct ServiceHolder final : ServiceBase {
        T value;
    };
    std::unordered_map<std::type_index, std::unique_ptr<ServiceBase>> services;
    std::vector<std::type_index> serviceOrder;

    struct System {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };

    /// The build scene's definition, or nullptr with an error line.
    const SceneDefinition* FindBuildScene(int buildIndex) const;
    void RunSystems(FramePhase phase);
    void ProcessSceneRequests();
    Scene* BuildScene(int buildIndex, LoadSceneMode mode, std::shared_ptr<void> payload);
    void UnloadNow(Scene* scene);
    void DestroyRoots(const Scene* scene);
    void DestroyGameObject(GameObject* g);
    void DestroyComponent(Component* c);
    void FlushDestroyQueue();
    void Compact();
    void RunFixedUpdates();
    template <typename Fn>
    void ForEachActive(Fn&& fn);

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    Scene* keepScene = nullptr;
    Scene* buildingScene = nullptr;
    std::unordered_map<int, SceneDefinition> buildScenes;
    std::vector<PendingLoad> pendingLoads;
    std::vector<PendingUnload> pendingUnloads;
    std::unordered_map<std::string, TemplateFactory> templates;
    std::vector<Component*> components;
    size_t holes = 0;
    uint64_t nextCreationOrder = 1;
    std::vector<InstanceId> destroyQueue;
    std::vector<System> systems;
    int nextSystemId = 1;
    bool tearingDown = false;
    std::unique_ptr<Scene> keepSceneOwned;
    Scene* defaultScene = nullptr;
};

/// Shorthands for the current world, as game code reads them.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

} // namespace engine
