#pragma once
// The running game: scenes, every component in creation order, templates,
// the frame loop and the state the world runs on. One World exists at a time
// (the app's, or a test's).
//
// One frame (Step), in order:
//   1. scene loads and unloads that are due complete;
//   2. fixed steps: the scaled frame time (clamped to FrameTiming::maximumDeltaTime)
//      is accumulated; while a FrameTiming::fixedStep is due (at most
//      FrameTiming::maxFixedStepsPerFrame a frame) every FixedUpdate runs, then
//      the FixedStep systems; none at time scale 0;
//   3. every Update (Start first where due);
//   4. timed sequences, delayed calls and timers, then the Timed systems;
//   5. the Navigation systems;
//   6. every LateUpdate;
//   7. the Render systems, then end-of-frame destruction.
// Within a phase, components run in creation order; those created during a
// phase first run in the next one. Systems run in the order of SystemSlot.
// Each of the three component phases walks its own list, which starts as
// every component; the base hook of a class that does not override it takes
// the component off that list the first time it is called (after Start,
// which any phase may run), so a frame visits only components with work.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/TimeContext.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FramePhase { FixedStep, Timed, Navigation, Render };

/// Every engine system, in the order the frame runs them. A slot belongs to
/// one phase (SystemPhase); systems of one slot run in the order they were added.
enum class SystemSlot {
    Physics,       // FixedStep: transforms into the collision world
    Tweens,        // Timed
    Animators,     // Timed: after tweens, so a pose sees this frame's moves
    Crowd,         // Navigation: agents advance and write their positions
    Audio,         // Render: sources follow their objects
    SceneRenderer, // Render: the 3D scene
    UiRenderer,    // Render: the canvas, over the scene
    Input,         // Render: per-frame input state ends last
};

constexpr FramePhase SystemPhase(SystemSlot slot) {
    switch (slot) {
    case SystemSlot::Physics:
        return FramePhase::FixedStep;
    case SystemSlot::Tweens:
    case SystemSlot::Animators:
        return FramePhase::Timed;
    case SystemSlot::Crowd:
        return FramePhase::Navigation;
    case SystemSlot::Audio:
    case SystemSlot::SceneRenderer:
    case SystemSlot::UiRenderer:
    case SystemSlot::Input:
        return FramePhase::Render;
    }
    return FramePhase::Render;
}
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
    /// A world whose random generator starts from `randomSeed`.
    explicit World(uint64_t randomSeed = RandomGenerator::defaultSeed);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world in use. Asserts that one exists.
    static World& Current();
    static bool Exists();

    /// Runs one frame of `unscaledDeltaTime` seconds.
    void Step(float unscaledDeltaTime);

    /// Adds an engine system in its slot of the frame; returns an id for
    /// RemoveSystem. A system added while systems run first runs next time.
    int AddSystem(SystemSlot slot, std::function<void()> fn);
    /// Takes effect at once: a system removed while systems run is skipped.
    void RemoveSystem(int id);

    /// The world's clock, timed sequences, delayed calls, timers, pause stream
    /// and random generator.
    TimeContext& Timing() { return *timing; }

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
    /// When true (headless), a load completes on the frame after it was asked
    /// for, waiting for its worker if need be, so runs are reproducible. When
    /// false (the window), it completes on the first frame its worker is done
    /// and frames keep running meanwhile; loads still complete in request order.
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
        // The slot list answers first: no hashing of the type on the hot path.
        const size_t slot = ServiceSlot<T>();
        if (slot < serviceBySlot.size() && serviceBySlot[slot]) {
            return static_cast<ServiceHolder<T>*>(serviceBySlot[slot])->value;
        }
        auto it = services.find(std::type_index(typeid(T)));
        if (it == services.end()) {
            auto holder = std::make_unique<ServiceHolder<T>>();
            T& ref = holder->value;
            holder->slot = slot;
            NoteServiceSlot(slot, holder.get());
            serviceOrder.push_back(std::type_index(typeid(T)));
            services.emplace(std::type_index(typeid(T)), std::move(holder));
            return ref;
        }
        return static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }
    template <typename T>
    T* FindService() const {
        const size_t slot = ServiceSlot<T>();
        if (slot < serviceBySlot.size() && serviceBySlot[slot]) {
            return &static_cast<ServiceHolder<T>*>(serviceBySlot[slot])->value;
        }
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

    // Used by GameObject, Component, Object and Lifecycle.
    Scene* CreationScene() const;
    /// The scene is being built: its objects wake once it is complete.
    bool IsBuilding(const Scene* scene) const { return scene && scene == buildingScene; }
    void Register(Component* c);
    void Unregister(Component* c);
    /// Takes a component off one phase's list (its class has no hook there).
    void DropFromPhase(Component* c, int phase);
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);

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
        size_t slot = 0;
    };
    /// A number per service type, the same in every world of the run.
    static size_t NextServiceSlot();
    template <typename T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    void NoteServiceSlot(size_t slot, ServiceBase* service);
    // Each service by its type's slot (null when not made, or gone).
    std::vector<ServiceBase*> serviceBySlot;
    template <typename T>
    struct ServiceHolder final : ServiceBase {
        T value;
    };
    std::unordered_map<std::type_index, std::unique_ptr<ServiceBase>> services;
    std::vector<std::type_index> serviceOrder;

    struct System {
        int id;
        SystemSlot slot;
        std::function<void()> fn;
        bool removed;
    };

    /// The build scene's definition, or nullptr with an error line.
    const SceneDefinition* FindBuildScene(int buildIndex) const;
    void RunSystems(FramePhase phase);
    void InsertSystem(System system);
    void ProcessSceneRequests();
    Scene* BuildScene(int buildIndex, LoadSceneMode mode, std::shared_ptr<void> payload);
    void UnloadNow(Scene* scene);
    void DestroyRoots(const Scene* scene);
    void FlushDestroyQueue();
    void Compact();
    void RunFixedUpdates();
    template <typename Fn>
    void ForEachActive(int phase, Fn&& fn);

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
    // Per phase (fixed, update, late): the components that may have a hook
    // there, in creation order; dropped ones leave holes until Compact.
    struct PhaseList {
        std::vector<Component*> entries;
        size_t holes = 0;
    };
    PhaseList phaseLists[3];
    uint64_t nextCreationOrder = 1;
    std::vector<InstanceId> destroyQueue;
    std::vector<InstanceId> destroyBatch;
    std::vector<System> systems;      // in slot order
    std::vector<System> systemsAdded; // while systems run; merged after
    int runningSystems = 0;
    int nextSystemId = 1;
    bool tearingDown = false;
    std::unique_ptr<Scene> keepSceneOwned;
    Scene* defaultScene = nullptr;
    std::unique_ptr<TimeContext> timing;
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
