#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/time/Coroutine.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/TimeContext.h"

#include <algorithm>

namespace engine {
namespace {
GameObject* ResolveObject(InstanceId id) {
    return static_cast<GameObject*>(Object::Resolve(id));
}
Component* ResolveComponent(InstanceId id) {
    return static_cast<Component*>(Object::Resolve(id));
}
std::vector<InstanceId> ComponentIds(const GameObject* g) {
    std::vector<InstanceId> ids;
    ids.reserve(g->Components().size());
    for (const auto& c : g->Components()) {
        ids.push_back(c->instanceId());
    }
    return ids;
}
/// Ids a hierarchy walk visits, kept on one stack shared by the nested calls
/// of a walk: each call appends its ids, reads them by index (a nested call
/// may grow the stack) and drops them when it returns, so an activation of a
/// warm world allocates nothing.
class IdStack {
public:
    IdStack() : ids(Storage()), base(ids.size()) {}
    ~IdStack() { ids.resize(base); }
    IdStack(const IdStack&) = delete;
    IdStack& operator=(const IdStack&) = delete;

    void Push(InstanceId id) { ids.push_back(id); }
    size_t size() const { return ids.size() - base; }
    InstanceId operator[](size_t i) const { return ids[base + i]; }

private:
    static std::vector<InstanceId>& Storage() {
        thread_local std::vector<InstanceId> storage;
        return storage;
    }
    std::vector<InstanceId>& ids;
    size_t base;
};
/// Ends what the component left running: its timed sequences and delayed calls.
void CleanUp(InstanceId component) {
    TimeContext::Current().coroutines.StopAll(component.Packed());
    TimeContext::Current().delayedCalls.CancelAll(component.Packed());
}
} // namespace

void Lifecycle::Added(Component* c) {
    if (c->owner->hierarchyActive && !c->owner->destroying) {
        Activate(c);
    }
}

void Lifecycle::Activate(Component* c) {
    if (c->destroying || (c->owner && World::Current().IsBuilding(c->owner->scene()))) {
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

void Lifecycle::Deactivate(Component* c) {
    const uint64_t key = c->GetInstanceID(); // OnDisable may destroy c
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    TimeContext::Current().coroutines.StopAll(key);
}

void Lifecycle::SetEnabled(Component* c, bool value) {
    if (value == c->isEnabled) {
        return;
    }
    c->isEnabled = value;
    if (!c->owner || !c->owner->activeInHierarchy() || c->destroying) {
        return;
    }
    if (value && c->awoken && !c->enabledCalled) {
        c->enabledCalled = true;
        c->OnEnable();
    } else if (!value && c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
}

void Lifecycle::RefreshActive(GameObject* g) {
    const Transform* p = g->objectTransform.parent();
    // An object being destroyed stays inactive whatever its hooks do to it.
    const bool now = !g->destroying && g->selfActive && (!p || p->gameObject()->hierarchyActive);
    const InstanceId self = g->instanceId();
    if (now != g->hierarchyActive) {
        g->hierarchyActive = now;
        // The components there now; those a hook adds need no visit
        // (AddComponent wakes them if due).
        IdStack components;
        for (const auto& c : g->Components()) {
            components.Push(c->instanceId());
        }
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = ResolveComponent(components[i]);
            if (!c) {
                continue;
            }
            if (now) {
                Activate(c);
            } else {
                Deactivate(c);
            }
            if (ResolveObject(self) != g) {
                return;
            }
            if (g->hierarchyActive != now) {
                break; // a hook flipped the object back; that call brought every component in line
            }
        }
    }
    // Children follow, parent first. A hook may have re-parented or destroyed one.
    IdStack kids;
    for (Transform* child : g->objectTransform.Children()) {
        kids.Push(child->gameObject()->instanceId());
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        if (GameObject* child = ResolveObject(kids[i])) {
            RefreshActive(child);
        }
    }
}

void Lifecycle::Wake(const std::vector<InstanceId>& objects) {
    for (InstanceId id : objects) {
        GameObject* g = ResolveObject(id);
        if (!g) {
            continue;
        }
        for (InstanceId cid : ComponentIds(g)) {
            Component* c = ResolveComponent(cid);
            if (c && c->owner->activeInHierarchy()) {
                Activate(c);
            }
        }
    }
}

bool Lifecycle::RunStart(Component* c) {
    c->started = true;
    const InstanceId id = c->instanceId();
    c->Start();
    return Object::Resolve(id) == c && c->enabledCalled && !c->destroying;
}

void Lifecycle::RunOnDestroy(Component* c) {
    const InstanceId id = c->instanceId();
    if (c->awoken && Object::Resolve(id) == c) {
        c->OnDestroy();
    }
    CleanUp(id);
    if (Object::Resolve(id) == c) {
        c->disposables.Dispose();
    }
}
void Lifecycle::DestroyObject(GameObject* g) {
    if (!g || g->destroying) {
        return;
    }
    std::vector<GameObject*> subtree;
    g->CollectSubtree(subtree);
    std::vector<InstanceId> ids;
    ids.reserve(subtree.size());
    for (GameObject* x : subtree) {
        x->destroying = true;
        ids.push_back(x->instanceId());
    }
    for (InstanceId id : ids) {
        GameObject* x = ResolveObject(id);
        if (!x || !x->hierarchyActive) {
            continue;
        }
        x->hierarchyActive = false;
        for (InstanceId cid : ComponentIds(x)) {
            if (Component* c = ResolveComponent(cid)) {
                Deactivate(c);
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
            if (!c->destroying) {
                c->destroying = true;
                x->ComponentsChanged();
                RunOnDestroy(c);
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
                k->DetachFromParent();
            } else if (k) {
                DestroyObject(k);
            }
        }
        x = ResolveObject(*it);
        if (!x) {
            continue;
        }
        x->DetachFromParent();
        if (x->ownerScene) {
            auto owned = x->ownerScene->Release(x);
            owned.reset();
        }
    }
}

void Lifecycle::DestroyComponent(Component* c) {
    if (!c || c->destroying) {
        return;
    }
    c->destroying = true;
    if (c->owner) {
        c->owner->ComponentsChanged();
    }
    // Its hooks may destroy its object, and it with it: check after each.
    const InstanceId id = c->instanceId();
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    if (Object::Resolve(id) != c) {
        CleanUp(id);
        return;
    }
    RunOnDestroy(c);
    if (Object::Resolve(id) != c) {
        return;
    }
    if (GameObject* owner = c->owner) {
        auto& list = owner->components;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            list.erase(it);
            owner->ComponentsChanged();
        }
    }
}

} // namespace engine
