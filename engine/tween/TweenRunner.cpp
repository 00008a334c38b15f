/*
 * Steps the current world's top-level tweens each time the Tweens system slot runs, and lets
 * callers count, query or kill them by object. The constructor registers Update with the world,
 * and the destructor removes it by the id it was given. Between updates the shared list may still
 * hold tweens that were killed or have gained a parent, so the queries skip them and Update drops
 * them at its end.
 */
#include "engine/tween/TweenRunner.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenCore.h"

#include <algorithm>

namespace engine {

TweenRunner::TweenRunner() {
    systemId = World::Current().AddSystem(SystemSlot::Tweens, [this] { Update(); });
}

TweenRunner::~TweenRunner() {
    if (World::Exists()) {
        World::Current().RemoveSystem(systemId);
    }
}

TweenRunner* TweenRunner::Current() {
    if (!World::Exists()) {
        Log::Error("A tween was made with no world running; it is ignored");
        return nullptr;
    }
    return &World::Current().Service<TweenRunner>();
}

void TweenRunner::Add(std::shared_ptr<detail::TweenCore> tween) {
    tweens.push_back(std::move(tween));
}

void TweenRunner::Update() {
    const int frame = Time::frameCount();
    // Callbacks may add tweens (they wait for the next frame) or kill any of them.
    for (size_t i = 0; i < tweens.size(); ++i) {
        // The copied pointer keeps this tween alive and reachable if a callback grows the vector
        // and moves its storage, which is also why the loop goes by index.
        std::shared_ptr<detail::TweenCore> t = tweens[i];
        if (t->killed || t->IsNested()) {
            continue;
        }
        // Tested before Advance, so a tween whose target or link is gone is killed without another
        // step.
        if (!t->TargetsAlive()) {
            t->Kill(false);
            continue;
        }
        if (t->holdFrame == frame) {
            continue;
        }
        t->Advance(t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    std::erase_if(tweens, [](const auto& t) { return t->killed || t->IsNested(); });
}

int TweenRunner::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(),
                                          [](const auto& t) { return !t->killed && !t->IsNested(); }));
}

namespace {
bool Matches(const detail::TweenCore& t, const GameObject* target) {
    const InstanceId id = target->instanceId();
    return (t.hasTarget && t.target.instanceId() == id) || (t.hasLink && t.link.instanceId() == id);
}
} // namespace

int TweenRunner::KillTarget(const GameObject* target, bool complete) {
    if (target == nullptr) {
        return 0;
    }
    int count = 0;
    // Looping over a copy keeps the iteration valid if killing a tween leads to an Add. The killed
    // flag is read at each tween's turn, so one already killed along the way is not counted.
    const auto snapshot = tweens;
    for (const auto& t : snapshot) {
        if (!t->killed && !t->IsNested() && Matches(*t, target)) {
            t->Kill(complete);
            ++count;
        }
    }
    return count;
}

bool TweenRunner::IsTweening(const GameObject* target) const {
    if (target == nullptr) {
        return false;
    }
    return std::any_of(tweens.begin(), tweens.end(), [target](const auto& t) {
        return !t->killed && !t->IsNested() && t->playing && !t->complete && Matches(*t, target);
    });
}

void TweenRunner::KillAll(bool complete) {
    const auto snapshot = tweens;
    for (const auto& t : snapshot) {
        if (!t->IsNested()) {
            t->Kill(complete);
        }
    }
}

} // namespace engine
