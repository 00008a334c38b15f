#pragma once
// The lifecycle rules of objects and components, in one place. Everything
// else (World, GameObject, Component, scene builds) calls these:
// - Awake runs once, when the object is first active in the hierarchy,
//   followed at once by OnEnable if the component is enabled;
// - OnEnable/OnDisable run on every change of "active in hierarchy and
//   enabled"; hierarchy changes reach children parent first;
// - Start runs once, right before the component's first FixedUpdate or Update;
// - a component of a scene being built wakes only once the whole scene exists;
// - destroying runs OnDisable for the whole subtree, then OnDestroy, then
//   frees it, children before their parents.
// Any hook may destroy, create, re-parent or re-activate any object: every
// walk here goes by id and looks objects up again after each hook.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class GameObject;

class Lifecycle {
public:
    /// A component just added to its object: it wakes at once if the object is active.
    static void Added(Component* c);
    /// Awake (the first time) and OnEnable (if due) for a component whose object is active.
    static void Activate(Component* c);
    /// OnDisable (if OnEnable ran) and stops the component's timed sequences.
    static void Deactivate(Component* c);
    /// Applies a change of the component's enabled flag.
    static void SetEnabled(Component* c, bool value);
    /// Recomputes activeInHierarchy of `g` and below, running the hooks that follow.
    static void RefreshActive(GameObject* g);
    /// Wakes the components of these objects, in order (a scene that was just built).
    static void Wake(const std::vector<InstanceId>& objects);
    /// Runs Start where due; true when the component is to run its phase hook now.
    /// Inline: the frame asks it of every component in every phase.
    static bool ReadyToRun(Component* c) {
        if (!c || !c->enabledCalled || c->destroying) {
            return false;
        }
        return c->started || RunStart(c);
    }
    /// Destroys an object with its subtree and components, hooks first.
    static void DestroyObject(GameObject* g);
    /// Destroys one component, hooks first.
    static void DestroyComponent(Component* c);

private:
    /// Start, the first time; true when the component may still run its phase hook.
    static bool RunStart(Component* c);
    /// OnDestroy (if it woke), then its sequences, calls and disposables end.
    static void RunOnDestroy(Component* c);
};

} // namespace engine
