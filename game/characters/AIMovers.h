#pragma once
// The behaviours that move a computer character on the navigation mesh: its
// navigation agent walks, and each step the behaviour only steers the agent
// by setting its destination. Patrol wanders, chase heads for a target,
// panic flees a chaser and finish-path walks on to the last destination.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/characters/CharacterBehaviour.h"
#include "game/flow/LevelResult.h"

class AIMover : public MoveBehaviour {
public:
    /// Agent settings every computer character walks with.
    static constexpr float AngularSpeed = 360.0f;
    static constexpr float AgentRadius = 1.0f;
    static constexpr float AgentHeight = 3.0f;

    /// Takes the character's agent and configures it; the agent stops when the
    /// character dies and when a level ends.
    explicit AIMover(Character* character);
    ~AIMover() override;
    AIMover(const AIMover&) = delete;
    AIMover& operator=(const AIMover&) = delete;

    /// Resumes a stopped agent, gives it the character's current speed
    /// (pickups included), then steers it and runs the step of MoveBehaviour.
    void Move() override;
    void StopMoving(Character* dying);
    void StopMoving(LevelResult result);
    engine::NavMeshAgent* NavMeshAgent() const { return navMeshAgent; }

protected:
    engine::NavMeshAgent* const navMeshAgent;

private:
    engine::Event<Character*>::Token dieToken{};
    engine::Event<LevelResult>::Token levelEndToken{};
};

/// Wanders: a new random destination whenever the last one is nearly reached.
class AIPatroller : public AIMover {
public:
    static constexpr float NewDestinationBelow = 0.5f;
    using AIMover::AIMover;
    engine::Vector3 GetNextPosition() override;
    /// A mesh point near a random point between one and two map sizes away.
    engine::Vector3 GetRandomPosition() const;
};

/// Heads for its target while the target's object is active.
class AIChaser : public AIMover {
public:
    using AIMover::AIMover;
    engine::Vector3 GetNextPosition() override;
    Character* Target() const { return target.get(); }
    void SetTarget(Character* value) { target = value; }

private:
    engine::Ref<Character> target;
};

/// Flees its chaser: one destination up to FleeDistance away per flight, or,
/// with every way within 90 degrees of straight away blocked, stands facing
/// the chaser and trembles.
class AIPanic : public AIMover {
public:
    static constexpr float FleeDistance = 3.0f;
    static constexpr float ProbeDistance = 2.5f;
    using AIMover::AIMover;
    engine::Vector3 GetNextPosition() override;
    /// A clear direction away from the chaser; the zero vector when cornered.
    engine::Vector3 GetDirectionRun();
    Character* Chaser() const { return chaser.get(); }
    void SetChaser(Character* value) { chaser = value; }

private:
    static constexpr int CandidateCount = 120;
    engine::Ref<Character> chaser;
    int candidates[CandidateCount]; // reused by every search
};

/// Walks on toward the destination the previous behaviour set.
class AIFinishPath : public AIMover {
public:
    using AIMover::AIMover;
    engine::Vector3 GetNextPosition() override;
};
