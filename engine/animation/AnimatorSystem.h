#pragma once
// Advances every active animator once a frame, after all Update calls (the
// frame's Timed phase), so game code can read or override bone poses in
// LateUpdate. Animators in Normal mode use the scaled frame time; UnscaledTime
// animators run on real time (screens shown while the game is paused).
// With writePoses off the bones stay at their rest poses.
#include <vector>

namespace engine {

class Animator;
class World;

class AnimatorSystem {
public:
    void Register(Animator* animator, World& world);
    void Unregister(Animator* animator);
    /// One frame of every active and enabled animator.
    void Step(float deltaTime, float unscaledDeltaTime);
    /// False where nothing draws the bones (a headless run): states, times and
    /// parameters still advance, the poses are neither worked out nor written.
    bool writePoses = true;

private:
    std::vector<Animator*> animators;
    World* attachedWorld = nullptr;
};

} // namespace engine
