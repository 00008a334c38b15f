#pragma once
// One walking agent on the active navigation mesh (a DetourCrowd agent),
// advanced once a frame in the Navigation phase by the frame's scaled delta
// time. Its position is the point on the mesh under its feet.
//
// Rules callers rely on:
// - SetDestination plans at once: right after it, hasPath() is true and
//   remainingDistance() is the path length, so a "remaining < x" test never
//   fires on a path not yet computed. Before any destination (and after
//   ResetPath or Warp) remainingDistance() is 0.
// - updatePosition true: the agent moves the object (position = agent point +
//   baseOffset up). False: the object is left alone and nextPosition() is the
//   agent's simulated point; the owner moves the object (or calls SetNextPosition).
// - Moving the object by hand while updatePosition is true re-places the agent
//   there (as Warp would) and keeps its destination.
// - isStopped halts the agent on its path (it resumes when cleared).
// - The settings the crowd simulates with (speed, acceleration, radius,
//   height, autoBraking, obstacle avoidance) are set through setters and
//   reach the crowd on the agent's next step; the crowd is not written to
//   while they stay the same.
// - An agent enabled away from the mesh (or with no mesh active) is not on the
//   mesh; it is placed as soon as a mesh is active and its object is near it.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/navigation/NavMesh.h"

#include <cstdint>
#include <memory>

namespace engine {

enum class ObstacleAvoidanceType {
    None, ///< ignores other agents entirely
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

class NavigationWorld;

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Top speed, metres per second [>= 0].
    float speed() const { return maxSpeed; }
    void SetSpeed(float metresPerSecond);
    /// Metres per second squared [>= 0]; any huge value (float max) means full
    /// speed at once and a stop right at the destination.
    float acceleration() const { return maxAcceleration; }
    void SetAcceleration(float metresPerSecondSquared);
    /// Metres; other agents keep this far (when avoiding).
    float radius() const { return agentRadius; }
    void SetRadius(float metres);
    float height() const { return agentHeight; } ///< metres
    void SetHeight(float metres);
    /// Slow down before the destination (at `acceleration`).
    bool autoBraking() const { return braking; }
    void SetAutoBraking(bool on);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType type);

    float angularSpeed = 120.0f;   ///< turn rate of the object, degrees per second
    float baseOffset = 0.0f;       ///< the object stands this far above the agent's mesh point
    float stoppingDistance = 0.0f; ///< stop this far (metres of path) short of the destination
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    /// Plans a path to the mesh point nearest `target`; false (path unchanged)
    /// when the agent is not on the mesh or nothing walkable lies near target.
    bool SetDestination(Vector3 target);
    /// The point the agent is heading for (on the mesh), or where it stands with no path.
    Vector3 destination() const;
    /// Metres along the path still to walk; 0 with no path.
    float remainingDistance() const;
    bool hasPath() const;
    /// True only while the crowd re-plans a path that became invalid.
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    void ResetPath();
    /// Puts the agent on the mesh point nearest `position` (clearing its path)
    /// and moves the object there when updatePosition; false when no mesh point is near.
    bool Warp(Vector3 position);
    bool isOnNavMesh() const;
    /// The agent's simulated point (with baseOffset).
    Vector3 nextPosition() const;
    /// Moves the simulated point along the mesh towards `position`.
    void SetNextPosition(Vector3 position);
    /// Current velocity, metres per second.
    Vector3 velocity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    struct PathCorners;
    float FullPathLength() const;
    /// Notes the object's position as the agent's own (it just wrote or placed it).
    void NoteOwnPose();
    /// The object was moved by someone else since the agent last noted its pose.
    bool MovedByHand() const;

    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    bool braking = true;
    ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool paramsDirty = true; // the settings above differ from what the crowd holds

    NavigationWorld* navigation = nullptr;
    int crowdIndex = -1;
    bool hasDestination = false;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    Vector3 requestedDestination;
    // Where the agent last put the object: anywhere else is a hand move.
    Vector3 lastWrittenPosition;
    bool wrotePosition = false;
    bool warnedOffMesh = false;
    // remainingDistance cache, valid for one crowd step and one destination.
    mutable uint64_t cachedStep = ~0ull;
    mutable float cachedRemaining = 0.0f;
    mutable int cachedCorners = 0; // corners left to the end; 0 when unknown or none
    // The crowd's steering corners were found this step on the current path.
    bool crowdCornersFresh = false;
    // The whole path's corners from the last full count, with the length from
    // each to the end: the length past the crowd's few corners is read here.
    std::unique_ptr<PathCorners> pathCorners;
};

} // namespace engine
