#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/time/Coroutine.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace engine {
namespace {
World* current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 16; // 0.333 s of 0.02 s steps
} // namespace

World::World() {
    assert(current == nullptr && "only one World at a time");
    current = this;
    TimeState::Reset();
    CoroutineScheduler::Get().Clear();
    DelayedCalls::Get().Clear();
    Timers::Clear();
    ApplicationEvents::Clear();
    keepSceneOwned = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    keepSceneOwned->loaded = true;
    keepScene = keepSceneOwned.get();
}

World::~World() {
    tearingDown = true;
    // Objects go with their hooks, newest scene first, kept objects last.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        DestroyRoots(it->get());
    }
    DestroyRoots(keepScene);
    scenes.clear();
    keepSceneOwned.reset();
    // Services go last, newest first: objects may talk to them while they go.
    for (auto it = serviceOrder.rbegin(); it != serviceOrder.rend(); ++it) {
        services.erase(*it);
    }
    systems.clear();
    CoroutineScheduler::Get().Clear();
    DelayedCalls::Get().Clear();
    Timers::Clear();
    ApplicationEvents::Clear();
    current = nullptr;
}

World& World::Current() {
    assert(current != nullptr && "no World exists");
    return *current;
}

bool World::Exists() {
    return current != nullptr;
}

int World::AddSystem(FramePhase phase, std::function<void()> fn) {
    const int id = nextSystemId++;
    systems.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveSystem(int id) {
    systems.erase(
        std::remove_if(systems.begin(), systems.end(), [id](const System& s) { return s.id == id; }),
        systems.end());
}

void World::RunSystems(FramePhase phase) {
    // A system may add or remove systems (itself too): run those of the phase
    // present now, each while it is still there.
    std::vector<int> ids;
    for (const System& s : systems) {
        if (s.phase == phase) {
            ids.push_back(s.id);
        }
    }
    for (int id : ids) {
        auto it = std::find_if(systems.begin(), systems.end(), [id](const System& s) { return s.id == id; });
        if (it != systems.end()) {
            auto fn = it->fn;
            fn();
        }
    }
}

template <typename Fn>
void World::ForEachActive(Fn&& fn) {
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (c && c->enabledCalled && !c->destroying) {
            if (!c->started) {
                c->started = true;
                c->Start();
                c = components[i];
                if (!c || !c->enabledCalled || c->destroying) {
                    continue;
                }
            }
            fn(c);
        }
    }
}

void World::RunFixedUpdates() {
    ForEachActive([](Component* c) { c->FixedUpdate(); });
}

void World::Step(float unscaledDeltaTime) {
    TimeState& t = TimeState::Get();
    const float dt = std::max(0.0f, unscaledDeltaTime);
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtime += dt;
    t.deltaTime = std::min(dt, Time::maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    ProcessSceneRequests();

    // Fixed steps.
    if (t.timeScale > 0.0f) {
        constexpr double step = 0.02;
        t.fixedAccumulator += t.deltaTime;
        int steps = 0;
        while (t.fixedAccumulator >= step - 1e-6 && steps < kMaxFixedStepsPerFrame) {
            t.fixedAccumulator -= step;
            t.fixedTime += step;
            t.inFixedStep = true;
            RunFixedUpdates();
            RunSystems(FramePhase::FixedStep);
            t.inFixedStep = false;
            ++steps;
        }
        if (steps == kMaxFixedStepsPerFrame) {
            t.fixedAccumulator = std::min(t.fixedAccumulator, step);
        }
    }

    ForEachActive([](Component* c) { c->Update(); });

    CoroutineScheduler::Get().Tick();
    DelayedCalls::Get().Tick();
    Timers::Tick();
    RunSystems(FramePhase::Timed);

    RunSystems(FramePhase::Navigation);

    ForEachActive([](Component* c) { c->LateUpdate(); });

    RunSystems(FramePhase::Render);
    FlushDestroyQueue();
    Compact();
}

// Components ------------------------------------------------------------------

void World::Register(Component* c) {
    c->creationOrder = nextCreationOrder++;
    c->worldIndex = components.size();
    components.push_back(c);
}

void World::Unregister(Component* c) {
    if (c->worldIndex < components.size() && components[c->worldIndex] == c) {
        components[c->worldIndex] = nullptr;
        ++holes;
    }
}

void World::Compact() {
    if (holes == 0) {
        return;
    }
    size_t w = 0;
    for (Component* c : components) {
        if (c) {
            c->worldIndex = w;
            components[w++] = c;
        }
    }
    components.resize(w);
    holes = 0;
}

void World::ActivateComponent(Component* c) {
    if (c->destroying || (buildingScene && c->owner && c->owner->scene() == buildingScene)) {
        return; // a scene being built wakes its objects once it is complete
    }
    if (!c->awoken) {
        c->awoken = true;
        const InstanceId id = c->instanceId();
        c->Awake();
        if (Object::Resolve(id) != c) {
            return; // Awake destroyed it
        }
    }
    if (c->isEnabled && !c->enabledCalled && c->owner && c->owner->activeInHierarchy() && !c->destroying) {
        c->enabledCalled = true;
        c->OnEnable();
    }
}

void World::DeactivateComponent(Component* c) {
    const uint64_t key = c->GetInstanceID(); // OnDisable may destroy c
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    CoroutineScheduler::Get().StopAll(key);
}

// Destruction -----------------------------------------------------------------

void World::QueueDestroy(Object* object) {
    if (object) {
        destroyQueue.push_back(object->instanceId());
    }
}

void World::DestroyNow(Object* object) {
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        DestroyGameObject(g);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponent(c);
    }
}

void World::FlushDestroyQueue() {
    while (!destroyQueue.empty()) {
        std::vector<InstanceId> batch;
        batch.swap(destroyQueue);
        for (InstanceId id : batch) {
            if (Object* o = Object::Resolve(id)) {
                DestroyNow(o);
            }
        }
    }
}

namespace {
void CleanUp(uint64_t componentKey) {
    CoroutineScheduler::Get().StopAll(componentKey);
    DelayedCalls::Get().CancelAll(componentKey);
}
GameObject* ResolveObject(InstanceId id) {
    return static_cast<GameObject*>(Object::Resolve(id));
}
std::vector<InstanceId> ComponentIds(const GameObject* g) {
    std::vector<InstanceId> ids;
    for (const auto& c : g->Components()) {
        ids.push_back(c->instanceId());
    }
    return ids;
}
} // namespace

void World::DestroyGameObject(GameObject* g) {
    if (!g || g->destroying) {
        return;
    }
    std::vector<GameObject*> subtree;
    g->CollectSubtree(subtree);
    std::vector<InstanceId> ids;
    for (GameObject* x : subtree) {
        x->destroying = true;
        ids.push_back(x->instanceId());
    }
    // Hooks may destroy any object, an ancestor of this one included (which
    // takes this subtree with it), so every object is looked up again by id
    // after each hook.
    for (InstanceId id : ids) {
        GameObject* x = ResolveObject(id);
        if (!x || !x->hierarchyActive) {
            continue;
        }
        x->hierarchyActive = false;
        for (InstanceId cid : ComponentIds(x)) {
            if (auto* c = static_cast<Component*>(Object::Resolve(cid))) {
                DeactivateComponent(c);
            }
        }
    }
    for (InstanceId id : ids) {
        for (size_t i = 0;; ++i) {
            GameObject* x = ResolveObject(id);
            if (!x || i >= x->components.size()) {
                break;
            }
            Component* c = x->components[i].get();
            if (c->destroying) {
                continue;
            }
            c->destroying = true;
            const InstanceId cid = c->instanceId();
            if (c->awoken) {
                c->OnDestroy();
            }
            CleanUp(cid.Packed());
            if (Object::Resolve(cid) == c) {
                c->disposables.Dispose();
            }
        }
    }
    // Children go before their parents; each leaves its parent's child list
    // first, as a hook may have moved it under an object that stays.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        GameObject* x = ResolveObject(*it);
        if (!x) {
            continue;
        }
        // Children still here were made or moved under it by a hook: those not
        // already going go with it, the others are let go (never left pointing
        // at a freed parent).
        std::vector<InstanceId> left;
        for (Transform* t : x->objectTransform.Children()) {
            left.push_back(t->gameObject()->instanceId());
        }
        for (InstanceId id : left) {
            if (GameObject* k = ResolveObject(id); k && k->destroying) {
                k->objectTransform.DetachFromParent();
            } else if (k) {
                DestroyGameObject(k);
            }
        }
        x = ResolveObject(*it);
        if (!x) {
            continue;
        }
        x->objectTransform.DetachFromParent();
        if (x->ownerScene) {
            auto owned = x->ownerScene->Release(x);
            owned.reset();
        }
    }
}

void World::DestroyComponent(Component* c) {
    if (!c || c->destroying) {
        return;
    }
    c->destroying = true;
    // Its hooks may destroy its object, and it with it: check after each.
    const InstanceId id = c->instanceId();
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    if (c->awoken && Object::Resolve(id) == c) {
        c->OnDestroy();
    }
    CleanUp(id.Packed());
    if (Object::Resolve(id) != c) {
        return;
    }
    c->disposables.Dispose();
    if (GameObject* owner = c->owner) {
        auto& list = owner->components;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            list.erase(it);
        }
    }
}

// Scenes ----------------------------------------------------------------------

void World::RegisterBuildScene(int buildIndex, SceneDefinition definition) {
    buildScenes[buildIndex] = std::move(definition);
}

int World::sceneCountInBuildSettings() const {
    return static_cast<int>(buildScenes.size());
}

Scene* World::CreationScene() const {
    if (buildingScene) {
        return buildingScene;
    }
    if (activeScene) {
        return activeScene;
    }
    auto* self = const_cast<World*>(this);
    if (!self->defaultScene) {
        self->defaultScene = self->CreateScene("Untitled");
    }
    return self->defaultScene;
}

Scene* World::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, -1));
    Scene* s = scenes.back().get();
    s->loaded = true;
    if (!activeScene) {
        activeScene = s;
    }
    return s;
}

const SceneDefinition* World::FindBuildScene(int buildIndex) const {
    auto it = buildScenes.find(buildIndex);
    if (it == buildScenes.end()) {
        Log::Error(
            Format("Scene with build index {0} couldn't be loaded because it has not been added to the build "
                   "settings",
                   buildIndex));
        return nullptr;
    }
    return &it->second;
}

AsyncOperation World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const SceneDefinition* def = FindBuildScene(buildIndex);
    if (!def) {
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperationState>();
    op->buildIndex = buildIndex;
    PendingLoad load{buildIndex, mode, Time::frameCount(), {}, false, op};
    if (def->prepare) {
        load.hasPrepare = true;
        load.prepared = std::async(std::launch::async, def->prepare);
    }
    pendingLoads.push_back(std::move(load));
    return op;
}

Scene* World::LoadScene(int buildIndex, LoadSceneMode mode) {
    const SceneDefinition* def = FindBuildScene(buildIndex);
    if (!def) {
        return nullptr;
    }
    std::shared_ptr<void> payload = def->prepare ? def->prepare() : nullptr;
    return BuildScene(buildIndex, mode, std::move(payload));
}

AsyncOperation World::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperationState>();
    op->buildIndex = buildIndex;
    pendingUnloads.push_back({buildIndex, Time::frameCount(), op});
    return op;
}

Scene* World::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : scenes) {
        if (s->buildIndex() == buildIndex && buildIndex >= 0) {
            return s.get();
        }
    }
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    GameObject* root = object->transform()->root()->gameObject();
    if (root->scene() == keepScene) {
        return;
    }
    std::vector<GameObject*> subtree;
    root->CollectSubtree(subtree);
    for (GameObject* g : subtree) {
        if (g->ownerScene) {
            keepScene->Adopt(g->ownerScene->Release(g));
        }
    }
}

void World::ProcessSceneRequests() {
    const int frame = Time::frameCount();
    // Hooks run by an unload may ask for more unloads: take each request out first.
    for (size_t i = 0; i < pendingUnloads.size();) {
        if (pendingUnloads[i].requestFrame >= frame) {
            ++i;
            continue;
        }
        PendingUnload unload = std::move(pendingUnloads[i]);
        pendingUnloads.erase(pendingUnloads.begin() + static_cast<std::ptrdiff_t>(i));
        if (Scene* s = GetSceneByBuildIndex(unload.buildIndex)) {
            UnloadNow(s);
        }
        unload.op->progress = 1.0f;
        unload.op->isDone = true;
    }
    for (auto it = pendingLoads.begin(); it != pendingLoads.end();) {
        if (it->requestFrame >= frame) {
            ++it;
            continue;
        }
        std::shared_ptr<void> payload;
        if (it->hasPrepare) {
            if (!deterministicLoads &&
                it->prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                it->op->progress = 0.5f;
                ++it;
                continue;
            }
            payload = it->prepared.get();
        }
        PendingLoad load = std::move(*it);
        it = pendingLoads.erase(it);
        BuildScene(load.buildIndex, load.mode, std::move(payload));
        load.op->progress = 1.0f;
        load.op->isDone = true;
        // A build may have queued more requests; continue from a valid position.
        it = pendingLoads.begin();
        while (it != pendingLoads.end() && it->requestFrame >= frame) {
            ++it;
        }
    }
}

Scene* World::BuildScene(int buildIndex, LoadSceneMode mode, std::shared_ptr<void> payload) {
    const SceneDefinition& def = buildScenes.at(buildIndex);
    if (mode == LoadSceneMode::Single) {
        while (!scenes.empty()) {
            UnloadNow(scenes.back().get());
        }
    }
    scenes.push_back(std::make_unique<Scene>(def.name, buildIndex));
    Scene* scene = scenes.back().get();
    // The build may send new objects on to other scenes (DontDestroyOnLoad, a
    // parent elsewhere); their components were held back with the scene's and
    // must wake with them. Note what the other scenes hold now.
    std::unordered_set<uint64_t> elsewhereBefore;
    auto forOtherScenes = [&](auto&& fn) {
        for (const auto& s : scenes) {
            if (s.get() != scene) {
                fn(*s);
            }
        }
        fn(*keepScene);
    };
    forOtherScenes([&](const Scene& s) {
        for (const auto& g : s.objects) {
            elsewhereBefore.insert(g->GetInstanceID());
        }
    });
    Scene* previousBuilding = buildingScene;
    buildingScene = scene;
    if (def.build) {
        def.build(*scene, std::move(payload));
    }
    buildingScene = previousBuilding;
    scene->loaded = true;
    if (!activeScene || mode == LoadSceneMode::Single) {
        activeScene = scene;
    }
    // Wake the scene's objects now that all of them exist, in creation order.
    std::vector<InstanceId> ids;
    for (const auto& g : scene->objects) {
        ids.push_back(g->instanceId());
    }
    forOtherScenes([&](const Scene& s) {
        for (const auto& g : s.objects) {
            if (elsewhereBefore.count(g->GetInstanceID()) == 0) {
                ids.push_back(g->instanceId());
            }
        }
    });
    for (InstanceId id : ids) {
        GameObject* g = ResolveObject(id);
        if (!g) {
            continue;
        }
        // A hook may destroy a component or this very object: go by id.
        for (InstanceId cid : ComponentIds(g)) {
            auto* c = static_cast<Component*>(Object::Resolve(cid));
            if (!c || !c->owner->activeInHierarchy()) {
                continue;
            }
            ActivateComponent(c);
        }
    }
    sceneLoaded.Invoke(scene);
    return scene;
}

void World::DestroyRoots(const Scene* scene) {
    // A root's OnDestroy may destroy another root: go by id.
    std::vector<InstanceId> roots;
    for (GameObject* root : scene->GetRootGameObjects()) {
        roots.push_back(root->instanceId());
    }
    for (InstanceId id : roots) {
        DestroyGameObject(ResolveObject(id));
    }
}

void World::UnloadNow(Scene* scene) {
    DestroyRoots(scene);
    sceneUnloaded.Invoke(scene);
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (activeScene == scene) {
        activeScene = nullptr;
    }
    if (defaultScene == scene) {
        defaultScene = nullptr;
    }
    if (it != scenes.end()) {
        scenes.erase(it);
    }
    if (!activeScene && !scenes.empty()) {
        activeScene = scenes.front().get();
    }
}

// Templates -------------------------------------------------------------------

void World::RegisterTemplate(const std::string& path, TemplateFactory factory) {
    templates[path] = std::move(factory);
}

bool World::HasTemplate(const std::string& path) const {
    return templates.count(path) != 0;
}

GameObject* World::Instantiate(const std::string& path, Transform* parent) {
    auto it = templates.find(path);
    if (it == templates.end()) {
        Log::Error(Format("The template '{0}' could not be found", path));
        return nullptr;
    }
    GameObject* g = it->second();
    if (g && parent) {
        g->transform()->SetParent(parent, false);
    }
    return g;
}

GameObject* World::Find(const std::string& name) const {
    auto search = [&](const Scene* s) -> GameObject* {
        for (const auto& g : s->objects) {
            if (g->name() == name && g->activeInHierarchy() && !g->destroying) {
                return g.get();
            }
        }
        return nullptr;
    };
    for (const auto& s : scenes) {
        if (GameObject* g = search(s.get())) {
            return g;
        }
    }
    return search(keepScene);
}

} // namespace engine
