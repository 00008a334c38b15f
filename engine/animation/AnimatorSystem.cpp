/*
 * Walks a list of registered animators whenever the world runs its Animators slot, handing each
 * active one the scaled or the real frame time. The first Register with a world hooks Step into
 * that world; later ones only add to the list.
 */
#include "engine/animation/AnimatorSystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void AnimatorSystem::Register(Animator* animator, World& world) {
    if (attachedWorld != &world) {
        attachedWorld = &world;
        world.AddSystem(SystemSlot::Animators,
                        [this] { Step(Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
    animators.push_back(animator);
}

void AnimatorSystem::Unregister(Animator* animator) {
    std::erase(animators, animator);
}

void AnimatorSystem::Step(float deltaTime, float unscaledDeltaTime) {
    // Index loop: an animator made during the step must not invalidate the walk.
    for (size_t i = 0; i < animators.size(); ++i) { // NOLINT(modernize-loop-convert)
        // Read from the vector on each turn, as size() is, so an animator registered mid-step is
        // advanced in the same pass.
        Animator* a = animators[i];
        if (a->isActiveAndEnabled()) {
            const float dt =
                a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
            if (writePoses) {
                a->Advance(dt);
            } else {
                a->AdvanceState(dt);
            }
        }
    }
}

} // namespace engine
