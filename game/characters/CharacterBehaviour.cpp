/*
 * Builds a character's behaviour graph from its role and runs it one step at a time. Each step
 * first lets the current behaviour's transitions choose a successor, then runs whichever behaviour
 * is now current. A moving behaviour asks its subclass for a proposal, applies it to the capsule
 * only when it moves by distance, and then updates the run animation and smoke. Movers keep the
 * capsule pointer they find at construction, so the capsule must exist before the machine is
 * built.
 */
#include "game/characters/CharacterBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/input/Joystick.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/characters/AIMovers.h"
#include "game/characters/AITransitions.h"
#include "game/characters/Character.h"
#include "game/flow/Constants.h"
#include "game/services/SoundManager.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

using engine::Vector3;

CharacterBehaviour* CharacterBehaviour::GetNextBehaviour() {
    for (Transition* t : transitions) {
        // Null entries are skipped. The successor's own transitions are not looked at here, so
        // they wait for the next step.
        if (t && t->IsConditionFullfilled()) {
            return t->End();
        }
    }
    return this;
}

// The lowest float as last smoke time makes the first moving step puff at once, whatever the clock
// reads.
MoveBehaviour::MoveBehaviour(Character* character)
    : CharacterBehaviour(character), lastProducedSmokeTime(std::numeric_limits<float>::lowest()),
      characterController(character ? character->GetCharacterController() : nullptr) {}

Vector3 MoveBehaviour::GetMoveDistance(Vector3 next) const {
    return next - character->transform()->position();
}

void MoveBehaviour::RotateFacing(Vector3 direction) {
    // Dropping the height keeps the body upright; a zero vector gives no direction to look in, so
    // the facing stays.
    direction.y = 0.0f;
    if (direction == Vector3::zero()) {
        return;
    }
    engine::Transform* t = character->transform();
    const engine::Quaternion target = engine::Quaternion::LookRotation(direction, Vector3::up());
    // The turn is capped per step: at 0.02 s a step, 720 degrees per second allows 14.4 degrees.
    t->SetRotation(
        engine::Quaternion::RotateTowards(t->rotation(), target, TurnSpeed * engine::Time::deltaTime()));
}

void MoveBehaviour::Move() {
    const Vector3 next = GetNextPosition();
    const Vector3 p = character->transform()->position(); // before this step's motion
    engine::Animator* animator = character->CharacterAnimator();
    if (IsMoveByDistance) {
        const bool moving = !(next == Vector3::zero());
        const float dt = engine::Time::deltaTime();
        // Gravity is added as a constant velocity, not accumulated, and applies even when the
        // proposal is zero, so an idle capsule is still pushed down.
        if (characterController && characterController->enabled()) {
            characterController->Move((Vector3{next.x, 0.0f, next.z} + engine::Physics::gravity()) * dt);
        }
        RotateFacing(next);
        if (!moving) {
            // Forgetting the last puff makes the next start smoke immediately instead of waiting
            // out the interval.
            lastProducedSmokeTime = std::numeric_limits<float>::lowest();
            if (animator) {
                animator->SetBool("Run", false);
            }
            return;
        }
    }
    const float now = engine::Time::time();
    if (now - lastProducedSmokeTime > Constants::TIME_PRODUCE_SMOKE_WHEN_MOVING) {
        character->SpawnSmoke({p.x, 1.5f, p.z});
        lastProducedSmokeTime = now;
    }
    if (animator) {
        animator->SetBool("Run", true);
    }
}

Vector3 ManualMover::GetNextPosition() {
    engine::Joystick* joystick = engine::Joystick::Get(Constants::MAIN_JOINSTICK);
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    if (h == 0.0f && v == 0.0f) {
        // Stopping a silent loop does nothing; asked only when it plays.
        if (SoundManager* sound = SoundManager::Instance(); sound->isPlayFootStep) {
            sound->StopFootStep();
        }
        return Vector3::zero();
    }
    SoundManager::Instance()->PlayFootStep();
    // Normalizing discards the tilt's strength: (0.3, 0.4) becomes (0.6, 0.8), which at speed 7
    // gives (4.2, 5.6).
    return Vector3{h, 0.0f, v}.normalized() * character->Speed();
}

namespace {
// A role's name as its flags read: "NotSet", "Hider", "Hider, Seeker", ...
std::string RoleName(Role role) {
    const int bits = static_cast<int>(role);
    if (bits == 0) {
        return "NotSet";
    }
    // A bit above the lowest three has no name here, so the whole value is printed as a number: 8
    // gives "8".
    if ((bits & ~7) != 0) {
        return std::to_string(bits);
    }
    std::string name;
    for (auto [flag, text] : {std::pair{Role::Hider, "Hider"}, std::pair{Role::Seeker, "Seeker"},
                              std::pair{Role::Manual, "Manual"}}) {
        if (HasFlag(role, flag)) {
            name += name.empty() ? text : std::string(", ") + text;
        }
    }
    return name;
}
} // namespace

MoverFSM::MoverFSM(Character* character) {
    if (!character) {
        return;
    }
    const Role role = character->GetRole();
    // Tested first because a player's role can carry a side flag as well, which the exact
    // comparisons below would refuse.
    if (HasFlag(role, Role::Manual)) {
        current = Add<ManualMover>(character);
        return;
    }
    if (role != Role::Seeker && role != Role::Hider) {
        throw std::invalid_argument(engine::Format("Role {0} is not supported!", RoleName(role)));
    }
    // Called for its side effect: the agent is added before the computer movers are constructed.
    character->GetNavMeshAgent();
    auto* patroller = Add<AIPatroller>(character);
    if (role == Role::Seeker) {
        auto* chaser = Add<AIChaser>(character);
        auto* finish = Add<AIFinishPath>(character);
        Add<ChaseTransition>(patroller, chaser);
        Add<ChaseOverTransition>(chaser, finish);
        Add<AIDestinationReachedTransision>(finish, patroller); // reaching the end is tested first
        Add<ChaseTransition>(finish, chaser);
    } else {
        auto* panic = Add<AIPanic>(character);
        auto* finish = Add<AIFinishPath>(character);
        Add<PanicTransition>(patroller, panic);
        Add<PanicOverTransition>(panic, finish);
        // The only way out of finishing the path is back to patrol, so a Hider can panic again
        // only from there.
        Add<AIDestinationReachedTransision>(finish, patroller);
    }
    current = patroller;
}

void MoverFSM::Move() {
    if (!current) {
        return;
    }
    current = current->GetNextBehaviour();
    if (IMovable* movable = current->AsMovable()) {
        movable->Move();
    } else {
        current->Update();
    }
}
