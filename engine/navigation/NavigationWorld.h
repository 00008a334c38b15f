#pragma once
// The navigation state of one World (a per-World service): the active mesh,
// a query object for the static NavMesh calls, and the DetourCrowd that moves
// every enabled NavMeshAgent in the frame's Navigation phase.
#include "engine/navigation/NavMeshData.h"

#include <memory>
#include <vector>

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;

class NavigationWorld {
public:
    /// Agents the crowd holds at once.
    static constexpr int MaxAgents = 512;

    NavigationWorld();
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    void SetActive(std::shared_ptr<NavMeshData> data);
    const std::shared_ptr<NavMeshData>& active() const { return mesh; }
    /// For queries on the active mesh; nullptr with none.
    dtNavMeshQuery* query() const { return navQuery.get(); }
    const dtQueryFilter& filter() const;
    dtCrowd* crowd() const { return crowdPtr.get(); }
    uint64_t stepCount() const { return steps; }

    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    /// One crowd step of dt seconds (the Navigation phase calls it with Time::deltaTime()).
    void Update(float dt);

    /// Puts an agent into the crowd at the mesh point nearest `position`; false when none is near.
    bool Place(NavMeshAgent* agent, Vector3 position);
    void Unplace(NavMeshAgent* agent);
    /// Plans the agent's path to `target` now and hands it to the crowd.
    bool Plan(NavMeshAgent* agent, Vector3 target);
    /// Nearest mesh polygon and point within the half extents.
    bool Nearest(Vector3 p, Vector3 halfExtents, uint64_t* ref, Vector3* point) const;

private:
    void ApplyParameters(NavMeshAgent* agent);

    std::shared_ptr<NavMeshData> mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> navQuery;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowdPtr;
    std::unique_ptr<dtQueryFilter> defaultFilter;
    std::vector<NavMeshAgent*> agents;
    int systemId = 0;
    uint64_t steps = 0;
};

} // namespace engine
