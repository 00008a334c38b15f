#include "engine/navigation/NavigationWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/time/Time.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kQueryNodes = 4096;
// dtCrowd gives each agent a corridor of fewer than 256 polygons; longer paths are partial.
constexpr int kMaxPathPolys = 255;
constexpr float kMaxAgentRadius = 2.0f;
// Acceleration beyond this is "at once"; it keeps dtCrowd's arithmetic finite.
constexpr float kMaxAcceleration = 1.0e6f;
constexpr float kMinSteerRadius = 0.01f;
// Far past any grid cell (the crowd's cells are 3 agent radii wide).
constexpr float kNoQueryRange = -1.0e6f;

void FreeQuery(dtNavMeshQuery* q) {
    dtFreeNavMeshQuery(q);
}
void FreeCrowd(dtCrowd* c) {
    dtFreeCrowd(c);
}

Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

Vector3 PlacementExtents(const NavMeshAgent* agent) {
    return {std::max(2.0f, agent->radius() * 2.0f), std::max(4.0f, agent->height() * 2.0f),
            std::max(2.0f, agent->radius() * 2.0f)};
}

} // namespace

NavigationWorld::NavigationWorld()
    : navQuery(nullptr, FreeQuery), crowdPtr(nullptr, FreeCrowd),
      defaultFilter(std::make_unique<dtQueryFilter>()) {
    systemId = World::Current().AddSystem(SystemSlot::Crowd, [this] { Update(Time::deltaTime()); });
}

NavigationWorld::~NavigationWorld() {
    if (World::Exists()) {
        World::Current().RemoveSystem(systemId);
    }
    for (NavMeshAgent* a : agents) {
        a->navigation = nullptr;
        a->crowdIndex = -1;
    }
}

const dtQueryFilter& NavigationWorld::filter() const {
    return *defaultFilter;
}

void NavigationWorld::SetActive(std::shared_ptr<NavMeshData> data) {
    for (NavMeshAgent* a : agents) {
        Unplace(a);
    }
    crowdPtr.reset();
    navQuery.reset();
    mesh = std::move(data);
    if (mesh) {
        navQuery.reset(dtAllocNavMeshQuery());
        crowdPtr.reset(dtAllocCrowd());
        if (!navQuery || dtStatusFailed(navQuery->init(mesh->detourMesh(), kQueryNodes)) || !crowdPtr ||
            !crowdPtr->init(MaxAgents, kMaxAgentRadius, mesh->detourMesh())) {
            Log::Error("NavMesh.SetActive: out of memory for the navigation queries");
            crowdPtr.reset();
            navQuery.reset();
            mesh.reset();
            return;
        }
        // Avoidance qualities: sample more velocities for better ones.
        const unsigned char divs[4] = {5, 5, 7, 7};
        const unsigned char rings[4] = {2, 2, 2, 3};
        const unsigned char depth[4] = {1, 2, 3, 3};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = *crowdPtr->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = divs[i];
            p.adaptiveRings = rings[i];
            p.adaptiveDepth = depth[i];
            crowdPtr->setObstacleAvoidanceParams(i, &p);
        }
    }
    for (NavMeshAgent* a : agents) {
        a->hasDestination = false;
        a->status = NavMeshPathStatus::PathInvalid;
        Place(a, a->transform()->position());
    }
}

void NavigationWorld::Add(NavMeshAgent* agent) {
    if (std::find(agents.begin(), agents.end(), agent) != agents.end()) {
        return;
    }
    agents.push_back(agent);
    agent->navigation = this;
    Place(agent, agent->transform()->position());
}

void NavigationWorld::Remove(NavMeshAgent* agent) {
    Unplace(agent);
    agents.erase(std::remove(agents.begin(), agents.end(), agent), agents.end());
    agent->navigation = nullptr;
}

bool NavigationWorld::Nearest(Vector3 p, Vector3 halfExtents, uint64_t* ref, Vector3* point) const {
    if (!navQuery) {
        return false;
    }
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef r = 0;
    float pt[3];
    if (dtStatusFailed(navQuery->findNearestPoly(c, e, defaultFilter.get(), &r, pt)) || r == 0) {
        return false;
    }
    *ref = r;
    *point = V(pt);
    return true;
}

void NavigationWorld::ApplyParameters(NavMeshAgent* a) {
    if (!crowdPtr || a->crowdIndex < 0) {
        return;
    }
    a->paramsDirty = false;
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    const bool avoid = a->avoidance != ObstacleAvoidanceType::None;
    const float radius =
        Mathf::Clamp(std::isfinite(a->agentRadius) ? a->agentRadius : 0.5f, 0.01f, kMaxAgentRadius);
    const float speed = std::isfinite(a->maxSpeed) ? std::max(a->maxSpeed, 0.0f) : 0.0f;
    const float accel =
        std::isnan(a->maxAcceleration) ? 0.0f : Mathf::Clamp(a->maxAcceleration, 0.0f, kMaxAcceleration);
    // dtCrowd slows an agent within two of its radii of the goal. Without
    // avoidance the radius serves only that, so it is set from the braking
    // distance speed^2 / (2 a): a very large acceleration stops at the goal.
    float steerRadius = radius;
    if (!avoid) {
        const float braking = a->braking && accel > 0.0f ? speed * speed / (2.0f * accel) : 0.0f;
        steerRadius = Mathf::Clamp(braking * 0.5f, kMinSteerRadius, kMaxAgentRadius);
    }
    p.radius = steerRadius;
    p.height = std::max(a->agentHeight, 0.01f);
    p.maxAcceleration = accel;
    p.maxSpeed = speed;
    // An agent that ignores others looks for no neighbours and no walls to
    // avoid. A range of 0 would still have the crowd search its grid cell
    // for agents and rebuild the wall boundary every step; a negative range
    // makes both nothing: the grid box is inside out (it holds no cell) and
    // the boundary's neighbourhood search refuses the radius at once. Other
    // agents still see and avoid this one.
    p.collisionQueryRange = avoid ? radius * 12.0f : kNoQueryRange;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = avoid ? 2.0f : 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a->avoidance) - 1);
    }
    p.queryFilterType = 0;
    p.userData = a;
    crowdPtr->updateAgentParameters(a->crowdIndex, &p);
}

bool NavigationWorld::Place(NavMeshAgent* a, Vector3 position) {
    if (!crowdPtr) {
        return false;
    }
    uint64_t ref = 0;
    Vector3 point;
    if (!Nearest(position - Vector3{0, a->baseOffset, 0}, PlacementExtents(a), &ref, &point)) {
        return false;
    }
    if (a->crowdIndex < 0) {
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = std::max(a->agentRadius, 0.01f);
        p.height = std::max(a->agentHeight, 0.01f);
        const float pt[3] = {point.x, point.y, point.z};
        a->crowdIndex = crowdPtr->addAgent(pt, &p);
        if (a->crowdIndex < 0) {
            Log::Error(Format("NavMeshAgent: the crowd is full ({0} agents)", MaxAgents));
            return false;
        }
    } else {
        dtCrowdAgent* ag = crowdPtr->getEditableAgent(a->crowdIndex);
        ag->corridor.reset(static_cast<dtPolyRef>(ref), &point.x);
        ag->boundary.reset();
        dtVcopy(ag->npos, &point.x);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        crowdPtr->resetMoveTarget(a->crowdIndex);
    }
    ApplyParameters(a);
    a->cachedStep = ~0ull;
    a->crowdCornersFresh = false;
    // From here a move of the object by anyone else is a hand move.
    a->NoteOwnPose();
    return true;
}

void NavigationWorld::Unplace(NavMeshAgent* a) {
    if (crowdPtr && a->crowdIndex >= 0) {
        crowdPtr->removeAgent(a->crowdIndex);
    }
    a->crowdIndex = -1;
    a->cachedStep = ~0ull;
    a->crowdCornersFresh = false;
}

bool NavigationWorld::Plan(NavMeshAgent* a, Vector3 target) {
    if (!crowdPtr || a->crowdIndex < 0) {
        return false;
    }
    dtCrowdAgent* ag = crowdPtr->getEditableAgent(a->crowdIndex);
    uint64_t endRef = 0;
    Vector3 end;
    if (!Nearest(target, PlacementExtents(a), &endRef, &end)) {
        return false;
    }
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    const dtStatus st = navQuery->findPath(startRef, static_cast<dtPolyRef>(endRef), ag->npos, &end.x,
                                           defaultFilter.get(), path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) {
        return false;
    }
    Vector3 reach = end;
    const bool complete = path[count - 1] == static_cast<dtPolyRef>(endRef);
    if (!complete) {
        // Head for the reachable point nearest the target.
        float closest[3];
        if (dtStatusSucceed(navQuery->closestPointOnPoly(path[count - 1], &end.x, closest, nullptr))) {
            reach = V(closest);
        }
    }
    ag->corridor.setCorridor(&reach.x, path, count);
    ag->boundary.reset();
    ag->partial = !complete;
    ag->targetRef = path[count - 1];
    dtVcopy(ag->targetPos, &reach.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    a->status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    a->hasDestination = true;
    a->requestedDestination = end;
    a->cachedStep = ~0ull;
    a->crowdCornersFresh = false;
    return true;
}

void NavigationWorld::Update(float dt) {
    if (!(dt > 0.0f)) {
        return;
    }
    if (!crowdPtr) {
        return;
    }
    struct Before {
        Vector3 pos;
        bool arriving;
    };
    static thread_local std::vector<Before> before;
    before.assign(agents.size(), Before{});
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        if (a->crowdIndex < 0) {
            Place(a, a->transform()->position());
        } else if (a->updatePosition && a->MovedByHand()) {
            // Moved by hand: stand where it was put, keep going where it was going.
            const bool had = a->hasDestination;
            const Vector3 goal = a->requestedDestination;
            Place(a, a->transform()->position());
            if (had) {
                Plan(a, goal);
            }
        }
        if (a->crowdIndex < 0) {
            continue;
        }
        if (a->paramsDirty) {
            ApplyParameters(a);
        }
        dtCrowdAgent* ag = crowdPtr->getEditableAgent(a->crowdIndex);
        const bool halted = a->isStopped || (a->hasDestination && a->stoppingDistance > 0.0f &&
                                             a->remainingDistance() <= a->stoppingDistance);
        if (halted) {
            // Held for this step only: the settings go back in on the next.
            ag->params.maxSpeed = 0.0f;
            a->paramsDirty = true;
        }
        before[i].pos = V(ag->npos);
        // The last leg is in sight and this step covers it: finish it exactly
        // rather than overshoot and swing back.
        before[i].arriving = false;
        if (!halted && ag->targetState == DT_CROWDAGENT_TARGET_VALID && a->hasDestination) {
            const float step = ag->params.maxSpeed * dt;
            const Vector3 toGoal = V(ag->targetPos) - V(ag->npos);
            // The straight-line test first: the path length is only worked out near the goal.
            before[i].arriving = toGoal.sqrMagnitude() <= step * step && a->remainingDistance() <= step &&
                                 a->cachedCorners == 1;
        }
    }
    crowdPtr->update(dt, nullptr);
    ++steps;
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        if (a->crowdIndex < 0) {
            continue;
        }
        dtCrowdAgent* ag = crowdPtr->getEditableAgent(a->crowdIndex);
        if (before[i].arriving) {
            ag->corridor.movePosition(ag->targetPos, navQuery.get(), defaultFilter.get());
            dtVcopy(ag->npos, ag->corridor.getPos());
            const Vector3 v = (V(ag->npos) - before[i].pos) / dt;
            dtVcopy(ag->vel, &v.x);
        }
        a->cachedStep = ~0ull;
        a->crowdCornersFresh =
            ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        Transform* t = a->transform();
        if (a->updatePosition) {
            t->SetPosition(V(ag->npos) + Vector3{0, a->baseOffset, 0});
        }
        if (a->updateRotation) {
            const Vector3 flat{ag->vel[0], 0.0f, ag->vel[2]};
            if (flat.sqrMagnitude() > 1e-4f) {
                const Quaternion goal = Quaternion::LookRotation(flat);
                // A root's world rotation is its local one (read without recomposing the world cache).
                const Quaternion now = t->parent() ? t->rotation() : t->localRotation();
                t->SetRotation(Quaternion::RotateTowards(now, goal, a->angularSpeed * dt));
            }
        }
        if (a->updatePosition) {
            a->NoteOwnPose();
        }
    }
}

} // namespace engine
