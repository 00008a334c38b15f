/*
 * The component side of a crowd agent. NavigationWorld holds the crowd, and this class keeps the
 * settings and the destination state, reads position, velocity and path state from the
 * dtCrowdAgent at crowdIndex, and hands planning and placement to NavigationWorld. Enabling
 * registers the agent; disabling or destroying it unregisters it. Remaining distance is cached per
 * crowd step and assembled from the crowd's next few corners plus a table of lengths left by the
 * last full count, so whatever changes the path or the point must drop that cache. The last noted
 * pose is what tells a move by hand from the agent's own.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxCorners = 128;

// Corners of the crowd and of the cache that are within this many metres are one.
constexpr float kSameCorner = 1e-3f;

// Null without a navigation world, a crowd or an index; the readers below test for that before
// touching the agent. A non-null result may still be an inactive slot, which isOnNavMesh checks
// separately.
const dtCrowdAgent* CrowdAgent(const NavigationWorld* nav, int index) {
    return nav && nav->crowd() && index >= 0 ? nav->crowd()->getAgent(index) : nullptr;
}

/// Point i of a packed x, y, z array.
Vector3 At(const float* xyz, int i) {
    const float* v = xyz + static_cast<ptrdiff_t>(i) * 3;
    return {v[0], v[1], v[2]};
}

// Raises dirty only on a real change and never lowers it, so setting the same value again leaves a
// pending update pending.
template <typename T>
void SetParam(T& field, T value, bool& dirty) {
    if (!(field == value)) {
        field = value;
        dirty = true;
    }
}
} // namespace

// Scratch table filled by FullPathLength and read by remainingDistance. A count of 0 matches no
// corner, which forces a full count.
struct NavMeshAgent::PathCorners {
    int count = 0;
    float verts[kMaxCorners * 3];
    float toEnd[kMaxCorners]; // path length from corner i to the end
};

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    SetParam(maxSpeed, metresPerSecond, paramsDirty);
}
void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
    SetParam(maxAcceleration, metresPerSecondSquared, paramsDirty);
}
void NavMeshAgent::SetRadius(float metres) {
    SetParam(agentRadius, metres, paramsDirty);
}
void NavMeshAgent::SetHeight(float metres) {
    SetParam(agentHeight, metres, paramsDirty);
}
void NavMeshAgent::SetAutoBraking(bool on) {
    SetParam(braking, on, paramsDirty);
}
void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType type) {
    SetParam(avoidance, type, paramsDirty);
}

// Defined here, like the destructor, because the unique_ptr member needs PathCorners to be a
// complete type.
NavMeshAgent::NavMeshAgent() : pathCorners(std::make_unique<PathCorners>()) {}

NavMeshAgent::~NavMeshAgent() {
    if (navigation) {
        navigation->Remove(this);
    }
}

void NavMeshAgent::OnEnable() {
    World::Current().Service<NavigationWorld>().Add(this);
}

void NavMeshAgent::OnDisable() {
    if (navigation) {
        navigation->Remove(this);
    }
    hasDestination = false;
    // Without a noted pose MovedByHand stays false, so moving the object while it is disabled does
    // not count as a hand move.
    wrotePosition = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::Error("NavMeshAgent.SetDestination: the target is not a finite point");
        return false;
    }
    if (!isOnNavMesh()) {
        // The flag keeps a caller that retries every frame from flooding the log.
        if (!warnedOffMesh) {
            Log::Warning(
                "SetDestination can only be called on an active agent that has been placed on a NavMesh.");
            warnedOffMesh = true;
        }
        return false;
    }
    return navigation->Plan(this, target);
}

Vector3 NavMeshAgent::destination() const {
    // nextPosition includes baseOffset, so it is taken off again to give the point under the
    // agent's feet.
    return hasDestination ? requestedDestination : nextPosition() - Vector3{0, baseOffset, 0};
}

// Tries the cheapest source first: 0 without a usable path, then this step's cached value, then
// the crowd's corners joined to the stored table, and finally a full count.
float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    if (!ag || !hasDestination || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        return 0.0f;
    }
    if (cachedStep == navigation->stepCount()) {
        return cachedRemaining;
    }
    // The crowd's corners describe the current path only while they are fresh, the target is valid
    // and there is at least one of them.
    if (!crowdCornersFresh || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) {
        return FullPathLength();
    }
    // The crowd found the next few corners this step: walk them, then take the
    // rest of the path from the full count, as long as the path past them is
    // the one counted.
    const int n = ag->ncorners;
    float length = 0.0f;
    Vector3 from = At(ag->npos, 0);
    for (int i = 0; i < n; ++i) {
        const Vector3 c = At(ag->cornerVerts, i);
        length += Vector3::Distance(from, c);
        from = c;
    }
    int left = n;
    // An end flag on the last corner means the crowd already sees the whole path, so the sum is
    // complete. Otherwise that corner is looked up in the table to add what lies beyond it.
    if (!(ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
        const PathCorners* pc = pathCorners.get();
        int match = -1;
        for (int i = 0; i < pc->count; ++i) {
            if (Vector3::Distance(from, At(pc->verts, i)) < kSameCorner) {
                match = i;
                break;
            }
        }
        // The corner is not in the table, so the path has changed since the last count and the
        // table has to be rebuilt.
        if (match < 0) {
            return FullPathLength();
        }
        // If the crowd's corners add up to 5 m and the matched one has 10 m to the end, the result
        // is 15 m. With n = 3, 8 stored corners and a match at index 4, left becomes 3 + 8 - 1 - 4
        // = 6.
        length += pc->toEnd[match];
        left += pc->count - 1 - match;
    }
    cachedStep = navigation->stepCount();
    cachedRemaining = length;
    cachedCorners = left;
    return length;
}

// Rebuilds the corner table and the cache together. It uses the crowd agent without a null check,
// so the caller must have made sure there is one. Being const, it can change the table only
// because that sits behind a pointer.
float NavMeshAgent::FullPathLength() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    PathCorners& pc = *pathCorners;
    // Length of the straight path along the corridor from the agent to its end.
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    // Detour does not declare findCorners const, while the agent is reached here through a const
    // pointer.
    auto& corridor = const_cast<dtPathCorridor&>(ag->corridor);
    const int n =
        corridor.findCorners(pc.verts, flags, polys, kMaxCorners, navigation->query(), &navigation->filter());
    pc.count = n;
    float tail = 0.0f;
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
        // More corners than counted (or none found): the rest is at least the straight line.
        const Vector3 last = n > 0 ? At(pc.verts, n - 1) : At(ag->npos, 0);
        tail = Vector3::Distance(last, At(corridor.getTarget(), 0));
    }
    // Runs backwards so each entry builds on the one after it. With three corners 4 m and 6 m
    // apart and the end reached, toEnd becomes 10, 6, 0. The tail finishes at 10, and an agent 1 m
    // before the first corner gets 11.
    for (int i = n - 1; i >= 0; --i) {
        pc.toEnd[i] = tail;
        if (i > 0) {
            tail += Vector3::Distance(At(pc.verts, i - 1), At(pc.verts, i));
        }
    }
    const float length = n > 0 ? tail + Vector3::Distance(At(ag->npos, 0), At(pc.verts, 0)) : tail;
    cachedStep = navigation->stepCount();
    cachedRemaining = length;
    cachedCorners = n;
    return length;
}

// Both sides must agree: the destination flag kept here, and a crowd target that has not failed
// with polygons left in its corridor.
bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    return ag && hasDestination && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return hasPath() ? status : NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::ResetPath() {
    if (navigation && navigation->crowd() && crowdIndex >= 0) {
        navigation->crowd()->resetMoveTarget(crowdIndex);
    }
    // Cleared even when the agent is in no crowd, so the state is the same either way.
    hasDestination = false;
    status = NavMeshPathStatus::PathInvalid;
    // The largest 64-bit value serves as a step number that matches no real step, so the next
    // query counts again.
    cachedStep = ~0ull;
    crowdCornersFresh = false;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!navigation) {
        return false;
    }
    // Cleared before placement, so a Warp that finds no mesh point still loses the destination.
    hasDestination = false;
    status = NavMeshPathStatus::PathInvalid;
    if (!navigation->Place(this, position)) {
        return false;
    }
    if (updatePosition) {
        transform()->SetPosition(nextPosition());
        // Must follow SetPosition: it records the pose just written, and otherwise MovedByHand
        // would take the warp for a move by someone else.
        NoteOwnPose();
    }
    return true;
}

namespace {
// The object's world position; a root's is its local one, read without
// bringing the world cache up to date.
Vector3 WorldPosition(const Transform* t) {
    return t->parent() ? t->position() : t->localPosition();
}
} // namespace

void NavMeshAgent::NoteOwnPose() {
    lastWrittenPosition = WorldPosition(transform());
    wrotePosition = true;
}

bool NavMeshAgent::MovedByHand() const {
    // The limit is a squared distance, so it stands for 1 mm: a drift of 0.5 mm (2.5e-7) is
    // ignored, while 2 mm (4e-6) counts as a move.
    return wrotePosition && (WorldPosition(transform()) - lastWrittenPosition).sqrMagnitude() > 1e-6f;
}

// Without a crowd agent this is the object's own position, returned as it is with no offset added.
Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    if (!ag) {
        return transform()->position();
    }
    return Vector3{ag->npos[0], ag->npos[1], ag->npos[2]} + Vector3{0, baseOffset, 0};
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
    if (!navigation || !navigation->crowd() || crowdIndex < 0) {
        return;
    }
    dtCrowdAgent* ag = navigation->crowd()->getEditableAgent(crowdIndex);
    const Vector3 p = position - Vector3{0, baseOffset, 0};
    // The corridor slides along the mesh and may stop short of p, so the agent's point is copied
    // back from the corridor and not from p.
    ag->corridor.movePosition(&p.x, navigation->query(), &navigation->filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
    // Path lengths are measured from the agent's point, so moving it makes both the cached length
    // and the crowd's corners stale.
    cachedStep = ~0ull;
    crowdCornersFresh = false;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    return ag ? Vector3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vector3::zero();
}

} // namespace engine
