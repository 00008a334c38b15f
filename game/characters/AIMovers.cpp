/*
 * Steers computer characters by giving their navigation agent destinations and reading back its
 * next position. Constructing a mover configures the agent and subscribes to the death and
 * level-end events; Move lifts any stop, refreshes the speed and then runs the base step. The
 * subclasses differ in GetNextPosition, which decides whether a new destination is set. Each mover
 * works on the agent its character caches, so a destination set by one behaviour is still there
 * when the next takes over, and AIFinishPath depends on that.
 */
#include "game/characters/AIMovers.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/time/Random.h"
#include "game/characters/Character.h"
#include "game/characters/MatchContext.h"
#include "game/characters/VectorUlti.h"
#include "game/flow/GameManager.h" // its static level-end event only

#include <limits>

using engine::NavMesh;
using engine::NavMeshHit;
using engine::Vector3;

AIMover::AIMover(Character* character)
    : MoveBehaviour(character), navMeshAgent(character->GetNavMeshAgent()) {
    IsMoveByDistance = false;
    // Tied to the character's life, and dropped with this mover.
    dieToken = Character::OnDie.Subscribe(character, [this](Character* dying) { StopMoving(dying); });
    levelEndToken =
        GameManager::OnLevelEnd.Subscribe(character, [this](LevelResult result) { StopMoving(result); });
    navMeshAgent->SetSpeed(character->Speed());
    navMeshAgent->SetAcceleration(std::numeric_limits<float>::max()); // full speed at once
    navMeshAgent->angularSpeed = AngularSpeed;
    navMeshAgent->SetRadius(AgentRadius);
    navMeshAgent->SetHeight(AgentHeight);
    navMeshAgent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::None);
}

// Both handlers hold a raw pointer to this mover, so a subscription left behind would call into a
// destroyed object.
AIMover::~AIMover() {
    Character::OnDie.Unsubscribe(dieToken);
    GameManager::OnLevelEnd.Unsubscribe(levelEndToken);
}

void AIMover::StopMoving(Character* dying) {
    // OnDie is shared by the whole cast, so the handler has to pick out its own character.
    if (dying == character && navMeshAgent->isOnNavMesh()) {
        navMeshAgent->isStopped = true;
    }
}

void AIMover::StopMoving(LevelResult) {
    if (navMeshAgent->isOnNavMesh()) {
        navMeshAgent->isStopped = true;
    }
}

void AIMover::Move() {
    // A stop set by StopMoving lasts only until the next Move, so whoever ends a level must also
    // cease to call Move.
    if (navMeshAgent->isStopped) {
        navMeshAgent->isStopped = false;
    }
    // Speed() also switches the character's overspeed effect, so this call keeps that effect up to
    // date as well.
    navMeshAgent->SetSpeed(character->Speed()); // speed pickups count for computer characters too
    if (engine::Animator* animator = character->CharacterAnimator()) {
        animator->SetBool("Run", true);
    }
    MoveBehaviour::Move();
}

Vector3 AIPatroller::GetNextPosition() {
    if (navMeshAgent->remainingDistance() < NewDestinationBelow) {
        navMeshAgent->SetDestination(GetRandomPosition());
    }
    return navMeshAgent->nextPosition();
}

Vector3 AIPatroller::GetRandomPosition() const {
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    const float s = level ? level->MapSize() : 0.0f;
    // r bounds the distance and is not the distance itself: with a map size of 10, r lies between
    // 10 and 20, and a sphere point of length 0.5 with r = 16 gives a target 8 away. Without a
    // level r is 0 and the target is the character's own position.
    const float r = engine::Random::Range(s, 2.0f * s);
    const Vector3 position = character->transform()->position();
    const Vector3 target = position + engine::Random::insideUnitSphere() * r;
    NavMeshHit hit;
    // Nothing walkable within r of the point: stay, and draw again on the next step.
    return NavMesh::SamplePosition(target, &hit, r) ? hit.position : position;
}

Vector3 AIChaser::GetNextPosition() {
    Character* t = target.get();
    if (t && t->gameObject()->activeInHierarchy()) {
        // Set again on each step, because the target moves. Once the target is gone or inactive
        // the agent's destination is left as it was and the character's own position is returned.
        navMeshAgent->SetDestination(t->transform()->position());
        return navMeshAgent->nextPosition();
    }
    return character->transform()->position();
}

Vector3 AIFinishPath::GetNextPosition() {
    return navMeshAgent->nextPosition();
}

Vector3 AIPanic::GetNextPosition() {
    const Vector3 position = character->transform()->position();
    Character* from = chaser.get();
    if (!from) {
        return position;
    }
    const Vector3 dir = GetDirectionRun();
    if (!(dir == Vector3::zero())) {
        NavMeshHit hit;
        const Vector3 away = position + dir * FleeDistance;
        // The probe covered only 2.5 of the 3 units, so the end point may lie off the mesh and is
        // moved to a mesh point within FleeDistance if there is one.
        navMeshAgent->SetDestination(NavMesh::SamplePosition(away, &hit, FleeDistance) ? hit.position : away);
        // PanicOverTransition takes the missing chaser as its cue to end the panic. Until
        // SetChaser is called again, further steps return at the top with the character's own
        // position.
        chaser = nullptr; // one flight, one destination
        return navMeshAgent->nextPosition();
    }
    // Cornered: stand, face the chaser and tremble.
    if (navMeshAgent->isOnNavMesh()) {
        // The agent's own position as destination leaves it almost nothing to walk, which lets
        // PanicOverTransition end the panic. The chaser stays set, so the search for a way out is
        // repeated on the next step.
        navMeshAgent->SetDestination(position);
    }
    Vector3 toChaser = from->transform()->position() - position;
    toChaser.y = 0.0f; // stay upright
    if (!(toChaser == Vector3::zero())) {
        character->transform()->SetRotation(engine::Quaternion::LookRotation(toChaser, Vector3::up()));
    }
    if (engine::Animator* animator = character->CharacterAnimator()) {
        animator->SetTrigger("Tremble");
    }
    return position;
}

namespace {
bool IsClear(Vector3 from, Vector3 dir) {
    NavMeshHit hit;
    return !NavMesh::Raycast(from, from + dir * AIPanic::ProbeDistance, &hit);
}
} // namespace

// Draws directions at random from a shrinking pool around straight away and returns the first
// clear one, so flights vary. When cornered it costs 126 mesh raycasts: 120 from the pool and 6
// fixed ones.
Vector3 AIPanic::GetDirectionRun() {
    Character* from = chaser.get();
    if (!from) {
        return Vector3::zero();
    }
    const Vector3 position = character->transform()->position();
    const int base = VectorUlti::GetAngleFromVector(position - from->transform()->position());
    // Offsets 0, 0, 1, -1, ..., 59, -59: straight away is drawn twice as often.
    int count = 0;
    candidates[count++] = 0;
    for (int i = 0; i < CandidateCount / 2; ++i) {
        candidates[count++] = i;
        if (i > 0) {
            candidates[count++] = -i;
        }
    }
    while (count > 0) {
        const int pick = engine::Random::Range(0, count);
        // The sum is not wrapped: base 350 with offset 59 is passed on as 409.
        const Vector3 dir = VectorUlti::GetVectorFromAngle(static_cast<float>(base + candidates[pick]));
        if (IsClear(position, dir)) {
            return dir;
        }
        // Fills the gap with the last entry, so a blocked candidate is not drawn again. If slot 3
        // (-1) fails first, it takes -59 from slot 119 and count drops to 119.
        candidates[pick] = candidates[--count];
    }
    // Wider turns are a last resort, tried from the narrowest outwards once the whole pool is
    // blocked.
    for (int offset : {60, -60, 75, -75, 90, -90}) {
        const Vector3 dir = VectorUlti::GetVectorFromAngle(static_cast<float>(base + offset));
        if (IsClear(position, dir)) {
            return dir;
        }
    }
    return Vector3::zero();
}
