#pragma once
// Base of every behaviour attached to a game object. The engine calls the
// hooks in a fixed order (see World): Awake once at first activation,
// OnEnable/OnDisable on every change of "active and enabled", Start once
// before the first Update or FixedUpdate, then FixedUpdate, Update and
// LateUpdate while active and enabled, OnDestroy last.
#include "engine/core/Object.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Disposable.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    /// The object is active in the hierarchy and this component is enabled.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Timed sequences tied to this component: they stop when its object is
    // deactivated or it is destroyed.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name, in game time; cancelled when this component goes.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    /// Ends the handle when this component is destroyed (Disposable::AddTo).
    void AddDisposable(const Disposable& d) { disposables.AddDisposable(d); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override one of these is taken off that
    // phase's list the first time the frame calls it (see World).
    virtual void FixedUpdate() { NoPhaseHook(0); }
    virtual void Update() { NoPhaseHook(1); }
    virtual void LateUpdate() { NoPhaseHook(2); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    friend class Lifecycle;

    /// The class has no hook of its own for this phase (0 fixed, 1 update, 2 late).
    void NoPhaseHook(int phase);

    GameObject* owner = nullptr;
    uint64_t creationOrder = 0;
    size_t worldIndex = 0;
    size_t phaseIndex[3] = {0, 0, 0}; // place in each of the world's phase lists
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool destroying = false;
    CompositeDisposable disposables;
};

} // namespace engine
