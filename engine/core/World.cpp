/*
 * Runs the game frame and owns what lives in it: scenes, services, systems, templates and the
 * clock. Step advances the clock, carries out scene requests from earlier frames, then runs fixed
 * steps, Update, timed work, LateUpdate, rendering and the queued destruction. Hooks may change
 * the lists being walked, so components leave null holes, removed systems are only marked, and the
 * tidying waits until the walk is over. Destruction and waking go by instance id, because an
 * earlier hook may already have destroyed the object.
 */
#include "engine/core/World.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <unordered_set>

namespace engine {
namespace {
World* current = nullptr;
// Numbers the worlds of the run; 0 while none exists.
uint64_t liveSerial = 0;
// Not reset when a world goes, so a later world gets a new number and a serial kept from an
// earlier one can't match it.
uint64_t lastSerial = 0;
} // namespace

uint64_t detail::CurrentWorldSerial() {
    return liveSerial;
}

// The clock is installed before the keep scene is made. That scene stays outside the scenes list,
// which is why a Single load doesn't unload it.
World::World(uint64_t randomSeed) : timing(std::make_unique<TimeContext>(randomSeed)) {
    assert(current == nullptr && "only one World at a time");
    current = this;
    liveSerial = ++lastSerial;
    TimeContext::Install(timing.get());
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
        auto found = services.find(*it);
        if (found != services.end()) {
            serviceBySlot[found->second->slot] = nullptr; // a service going is no longer found
            services.erase(found);
        }
    }
    systems.clear();
    systemsAdded.clear();
    // Sequence frames unwind while their clock is still the current one.
    timing->Clear();
    TimeContext::Install(nullptr);
    timing.reset();
    liveSerial = 0;
    current = nullptr;
}

// Hands out a new number per call for the life of the process, not per world; the atomic counter
// keeps numbers distinct across threads.
size_t World::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// Slot numbers are shared by the whole process, so this world may see them with gaps; the slots in
// between are filled with null.
void World::NoteServiceSlot(size_t slot, ServiceBase* service) {
    if (serviceBySlot.size() <= slot) {
        serviceBySlot.resize(slot + 1, nullptr);
    }
    serviceBySlot[slot] = service;
}

World& World::Current() {
    assert(current != nullptr && "no World exists");
    return *current;
}

bool World::Exists() {
    return current != nullptr;
}

// The id is valid at once, even when the system itself has to wait for the current walk to end.
int World::AddSystem(SystemSlot slot, std::function<void()> fn) {
    const int id = nextSystemId++;
    System system{id, slot, std::move(fn), false};
    if (runningSystems > 0) {
        systemsAdded.push_back(std::move(system));
    } else {
        InsertSystem(std::move(system));
    }
    return id;
}

// Inserting at the upper bound keeps systems sorted by slot and, within a slot, in order of
// addition: a new slot 2 among 1, 2, 2, 3 goes in just before the 3.
void World::InsertSystem(System system) {
    auto at = std::upper_bound(systems.begin(), systems.end(), system.slot,
                               [](SystemSlot slot, const System& s) { return slot < s.slot; });
    systems.insert(at, std::move(system));
}

// Also searches the waiting additions, so a system added and removed within one walk is dropped
// without having run. An unknown id is ignored.
void World::RemoveSystem(int id) {
    auto matches = [id](const System& s) { return s.id == id; };
    std::erase_if(systemsAdded, matches);
    auto it = std::find_if(systems.begin(), systems.end(), matches);
    if (it == systems.end()) {
        return;
    }
    if (runningSystems > 0) {
        // Marking also keeps the function object alive when a system removes itself from inside
        // its own call.
        it->removed = true; // the list is being walked: drop it after the walk
    } else {
        systems.erase(it);
    }
}

void World::RunSystems(FramePhase phase) {
    // Nothing moves in the list while it is walked: removals are marked and
    // additions wait in systemsAdded.
    ++runningSystems;
    for (System& s : systems) {
        if (!s.removed && SystemPhase(s.slot) == phase) {
            s.fn();
        }
    }
    // With nested runs, just the outermost one may change the list; an inner one would pull it
    // from under the loop outside.
    if (--runningSystems > 0) {
        return;
    }
    std::erase_if(systems, [](const System& s) { return s.removed; });
    for (System& added : systemsAdded) {
        InsertSystem(std::move(added));
    }
    systemsAdded.clear();
}

template <typename Fn>
void World::ForEachActive(int phase, Fn&& fn) {
    // Read by index: a hook may add components (they wait for the next phase).
    std::vector<Component*>& list = phaseLists[phase].entries;
    // The count is taken once, so components added by a hook wait, while the vector is indexed
    // afresh on each turn because an addition may move its storage. Entries nulled meanwhile are
    // handed to ReadyToRun as null.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (Lifecycle::ReadyToRun(c)) {
            fn(c);
        }
    }
}

void World::RunFixedUpdates() {
    ForEachActive(0, [](Component* c) { c->FixedUpdate(); });
}

// Negative time is treated as 0. unscaledTime and realtime take the whole delta, while game time
// is capped first and then scaled, so a long stall moves the game on by a limited amount.
void World::Step(float unscaledDeltaTime) {
    TimeState& t = timing->clock;
    const float dt = std::max(0.0f, unscaledDeltaTime);
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtime += dt;
    t.deltaTime = std::min(dt, FrameTiming::maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // Comes before the updates, so objects of a scene loaded here can already take part in this
    // frame.
    ProcessSceneRequests();

    // Fixed steps.
    if (t.timeScale > 0.0f) {
        // Whole steps are taken out of the accumulator and the rest carries over: with a step of
        // 0.02, a balance of 0.05 gives two steps and leaves 0.01. With a time scale of 0 this
        // block is skipped, though Update still runs.
        constexpr double step = FrameTiming::fixedStep;
        t.fixedAccumulator += t.deltaTime;
        int steps = 0;
        // The small tolerance lets a balance that rounding left just under a full step still count
        // as one; the accumulator may then end slightly below zero.
        while (t.fixedAccumulator >= step - 1e-6 && steps < FrameTiming::maxFixedStepsPerFrame) {
            t.fixedAccumulator -= step;
            t.fixedTime += step;
            t.inFixedStep = true;
            RunFixedUpdates();
            RunSystems(FramePhase::FixedStep);
            t.inFixedStep = false;
            ++steps;
        }
        // After a frame that used up its steps, at most one step of backlog is kept. Otherwise
        // slow frames would pile up debt that the following frames have to work off.
        if (steps == FrameTiming::maxFixedStepsPerFrame) {
            t.fixedAccumulator = std::min(t.fixedAccumulator, step);
        }
    }

    ForEachActive(1, [](Component* c) { c->Update(); });

    timing->coroutines.Tick();
    timing->delayedCalls.Tick();
    timing->timers.Tick();
    RunSystems(FramePhase::Timed);

    RunSystems(FramePhase::Navigation);

    ForEachActive(2, [](Component* c) { c->LateUpdate(); });

    RunSystems(FramePhase::Render);
    // Queued objects last through rendering. Compact follows because the holes they leave can be
    // closed once no component list is being walked.
    FlushDestroyQueue();
    Compact();
}

// Components ------------------------------------------------------------------

void World::Register(Component* c) {
    c->creationOrder = nextCreationOrder++;
    c->worldIndex = components.size();
    components.push_back(c);
    for (int p = 0; p < 3; ++p) {
        c->phaseIndex[p] = phaseLists[p].entries.size();
        phaseLists[p].entries.push_back(c);
    }
}

// The slot is checked to still hold this component, so a second call finds null there and doesn't
// count the hole twice.
void World::Unregister(Component* c) {
    if (c->worldIndex < components.size() && components[c->worldIndex] == c) {
        components[c->worldIndex] = nullptr;
        ++holes;
    }
    for (int p = 0; p < 3; ++p) {
        DropFromPhase(c, p);
    }
}

void World::DropFromPhase(Component* c, int phase) {
    PhaseList& list = phaseLists[phase];
    const size_t at = c->phaseIndex[phase];
    if (at < list.entries.size() && list.entries[at] == c) {
        list.entries[at] = nullptr;
        ++list.holes;
    }
}

// Closes the holes in place, keeping order and rewriting the stored positions: a, null, b becomes
// a at 0 and b at 1. Writing never overtakes reading, so no entry is lost. Must not run during a
// ForEachActive walk, whose count and index would no longer fit.
void World::Compact() {
    if (holes != 0) {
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
    for (int p = 0; p < 3; ++p) {
        PhaseList& list = phaseLists[p];
        if (list.holes == 0) {
            continue;
        }
        size_t w = 0;
        for (Component* c : list.entries) {
            if (c) {
                c->phaseIndex[p] = w;
                list.entries[w++] = c;
            }
        }
        list.entries.resize(w);
        list.holes = 0;
    }
}

// Destruction -----------------------------------------------------------------

void World::QueueDestroy(Object* object) {
    if (object) {
        destroyQueue.push_back(object->instanceId());
    }
}

void World::DestroyNow(Object* object) {
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        Lifecycle::DestroyObject(g);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        Lifecycle::DestroyComponent(c);
    }
}

// Repeats until the queue stays empty, so objects queued by destruction hooks go in the same
// flush.
void World::FlushDestroyQueue() {
    // Hooks run here may queue more; the two lists trade places so neither
    // gives its storage back between frames.
    while (!destroyQueue.empty()) {
        destroyBatch.swap(destroyQueue);
        for (InstanceId id : destroyBatch) {
            if (Object* o = Object::Resolve(id)) {
                DestroyNow(o);
            }
        }
        destroyBatch.clear();
    }
}

namespace {
// The cast is unchecked, so pass ids taken from game objects; null stays null.
GameObject* ResolveObject(InstanceId id) {
    return static_cast<GameObject*>(Object::Resolve(id));
}
} // namespace

// Scenes ----------------------------------------------------------------------

void World::RegisterBuildScene(int buildIndex, SceneDefinition definition) {
    buildScenes[buildIndex] = std::move(definition);
}

int World::sceneCountInBuildSettings() const {
    return static_cast<int>(buildScenes.size());
}

// Picks the home for a new object: the scene being built, else the active one, else a default
// scene made on first need. The const_cast is there for that last case.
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
    // Build index -1 keeps such a scene out of GetSceneByBuildIndex, which matches indices from 0
    // up.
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

// Nothing is built here: the request carries the current frame number and is taken up by a later
// Step. An unregistered index gives a null operation.
AsyncOperation World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const SceneDefinition* def = FindBuildScene(buildIndex);
    if (!def) {
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperationState>();
    op->buildIndex = buildIndex;
    PendingLoad load{buildIndex, mode, timing->clock.frameCount, {}, false, op};
    if (def->prepare) {
        // A default-constructed future may not be waited on, so this flag tells
        // ProcessSceneRequests whether there is one to ask.
        load.hasPrepare = true;
        // prepare starts at once on another thread while frames go on, so it must not touch
        // objects the game is using. Its result is handed to build on the thread that runs Step.
        load.prepared = std::async(std::launch::async, def->prepare);
    }
    pendingLoads.push_back(std::move(load));
    return op;
}

// Prepares and builds on the spot, so the scene's objects have been woken by the time this
// returns.
Scene* World::LoadScene(int buildIndex, LoadSceneMode mode) {
    const SceneDefinition* def = FindBuildScene(buildIndex);
    if (!def) {
        return nullptr;
    }
    std::shared_ptr<void> payload = def->prepare ? def->prepare() : nullptr;
    return BuildScene(buildIndex, mode, std::move(payload));
}

// The index isn't checked: if no such scene is loaded when the request comes up, the operation
// still completes.
AsyncOperation World::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperationState>();
    op->buildIndex = buildIndex;
    pendingUnloads.push_back({buildIndex, timing->clock.frameCount, op});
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

// Moves the whole hierarchy from its root, even when given a child, since a child lives in its
// parent's scene. The subtree is collected before any object changes hands.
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

// Unloads go before loads. A request made in frame 7 is due in frame 8; one made by a hook during
// this pass carries the current number and waits for the next frame.
void World::ProcessSceneRequests() {
    const int frame = timing->clock.frameCount;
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
            // With deterministicLoads the readiness check is skipped and get() below blocks until
            // prepare is done, so the frame in which a scene appears doesn't depend on thread
            // speed.
            if (!deterministicLoads &&
                it->prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                it->op->progress = 0.5f;
                break; // later loads wait for this one: loads complete in request order
            }
            payload = it->prepared.get();
        }
        // Taken out of the list before building, because the build may queue loads and so move the
        // list's storage.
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
        // Unloads the newest first, and asks the list again each time because hooks may change it.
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
    // Saved and restored so that a scene loaded from within another's build gives the creation
    // scene back to the outer one.
    Scene* previousBuilding = buildingScene;
    buildingScene = scene;
    if (def.build) {
        def.build(*scene, std::move(payload));
    }
    buildingScene = previousBuilding;
    scene->loaded = true;
    // An additive load leaves the current active scene in place.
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
    // Waking goes by id because a hook run for one object may destroy another on the list. The
    // scene's own objects come first, then those that moved elsewhere; sceneLoaded listeners hear
    // of it after that.
    Lifecycle::Wake(ids);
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
        Lifecycle::DestroyObject(ResolveObject(id));
    }
}

// Listeners are told after the objects are gone but while the scene itself still exists, so the
// pointer they get is valid.
void World::UnloadNow(Scene* scene) {
    DestroyRoots(scene);
    sceneUnloaded.Invoke(scene);
    // Looked up after the hooks and listeners have run, since they may add scenes and invalidate
    // an earlier iterator.
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    // Both pointers are cleared before the scene is erased so that neither outlives it; the oldest
    // remaining scene then becomes active.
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
        // The world pose isn't kept, so the template's local values apply relative to the new
        // parent.
        g->transform()->SetParent(parent, false);
    }
    return g;
}

// Returns the first match, going through scenes in load order and the kept objects last. Inactive
// objects and those being destroyed are passed over.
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
