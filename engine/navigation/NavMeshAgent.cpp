#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxCorners = 128;

const dtCrowdAgent* CrowdAgent(const NavigationWorld* nav, int index) {
    return nav && nav->crowd() && index >= 0 ? nav->crowd()->getAgent(index) : nullptr;
}
} // namespace

NavMeshAgent::~NavMeshAgent() {
    if (navigation) {
        navigation->Remove(this);
    }
}

void NavMeshAgent::OnEnable() {
    NavigationWorld::Get().Add(this);
}

void NavMeshAgent::OnDisable() {
    if (navigation) {
        navigation->Remove(this);
    }
    hasDestination = false;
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
    return hasDestination ? requestedDestination : nextPosition() - Vector3{0, baseOffset, 0};
}

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    if (!ag || !hasDestination || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        return 0.0f;
    }
    if (cachedStep == navigation->stepCount()) {
        return cachedRemaining;
    }
    // Length of the straight path along the corridor from the agent to its end.
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    auto& corridor = const_cast<dtPathCorridor&>(ag->corridor);
    const int n =
        corridor.findCorners(verts, flags, polys, kMaxCorners, navigation->query(), &navigation->filter());
    float length = 0.0f;
    Vector3 from{ag->npos[0], ag->npos[1], ag->npos[2]};
    for (int i = 0; i < n; ++i) {
        const float* v = &verts[static_cast<size_t>(i) * 3];
        const Vector3 c{v[0], v[1], v[2]};
        length += Vector3::Distance(from, c);
        from = c;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
        // More corners than counted (or none found): the rest is at least the straight line.
        const float* end = corridor.getTarget();
        length += Vector3::Distance(from, {end[0], end[1], end[2]});
    }
    cachedStep = navigation->stepCount();
    cachedRemaining = length;
    cachedCorners = n;
    return length;
}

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
    hasDestination = false;
    status = NavMeshPathStatus::PathInvalid;
    cachedStep = ~0ull;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!navigation) {
        return false;
    }
    hasDestination = false;
    status = NavMeshPathStatus::PathInvalid;
    if (!navigation->Place(this, position)) {
        return false;
    }
    if (updatePosition) {
        transform()->SetPosition(nextPosition());
        lastWrittenPosition = transform()->position();
        wrotePosition = true;
    }
    return true;
}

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
    ag->corridor.movePosition(&p.x, navigation->query(), &navigation->filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
    cachedStep = ~0ull;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation, crowdIndex);
    return ag ? Vector3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vector3::zero();
}

} // namespace engine
