/*
 * Passes a component's requests on to the systems that do the work: enabling goes to Lifecycle,
 * phase lists to World, coroutines and delayed calls to the current TimeContext. Timed work is
 * filed under the component's instance id, which is also what the calls that stop or cancel it
 * pass along. World is reached only after checking that one exists, as a component may be
 * destroyed without one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/TimeContext.h"

namespace engine {

Component::~Component() {
    if (World::Exists()) {
        World::Current().Unregister(this);
    }
}

// Reached from the base versions of FixedUpdate, Update and LateUpdate, so an override that calls
// its base version also takes the component off that phase.
void Component::NoPhaseHook(int phase) {
    if (World::Exists()) {
        World::Current().DropFromPhase(this, phase);
    }
}

Transform* Component::transform() const {
    return owner ? owner->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return owner && owner->activeInHierarchy() && isEnabled;
}

void Component::SetEnabled(bool value) {
    Lifecycle::SetEnabled(this, value);
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    // Looks at the object and not at isEnabled, so a disabled component on an active object can
    // still start a coroutine.
    if (!owner || !owner->activeInHierarchy() || destroying) {
        Log::Warning(Format("Coroutine couldn't be started because the game object '{0}' is inactive!",
                            owner ? owner->name() : std::string("?")));
        return {};
    }
    return TimeContext::Current().coroutines.Start(GetInstanceID(), std::move(coroutine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    TimeContext::Current().coroutines.Stop(handle);
}
void Component::StopAllCoroutines() {
    TimeContext::Current().coroutines.StopAll(GetInstanceID());
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    TimeContext::Current().delayedCalls.Invoke(GetInstanceID(), name, delay, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    TimeContext::Current().delayedCalls.InvokeRepeating(GetInstanceID(), name, delay, rate, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) {
    TimeContext::Current().delayedCalls.Cancel(GetInstanceID(), name);
}
void Component::CancelInvoke() {
    TimeContext::Current().delayedCalls.CancelAll(GetInstanceID());
}
bool Component::IsInvoking(const std::string& name) const {
    return TimeContext::Current().delayedCalls.IsInvoking(GetInstanceID(), name);
}

} // namespace engine
