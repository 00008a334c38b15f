#pragma once
// Queries on the current World's active navigation mesh (main thread). With
// no active mesh every query fails.
#include "engine/math/Vector.h"
#include "engine/navigation/NavMeshData.h"

#include <memory>
#include <vector>

namespace engine {

struct NavMeshHit {
    Vector3 position;      ///< the point found (or where the walk is blocked)
    float distance = 0.0f; ///< metres from the query's source to position
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners; ///< from the start to the end, on the mesh
    /// Length of the polyline through the corners (metres).
    float Length() const;
};

class NavMesh {
public:
    /// Makes `data` the mesh agents walk on and queries use (nullptr: none).
    /// Agents already placed are moved onto the new mesh and lose their paths.
    static void SetActive(std::shared_ptr<NavMeshData> data);
    static std::shared_ptr<NavMeshData> Active();

    /// The mesh point nearest to `source` within maxDistance (metres, any
    /// direction). False when there is none: hit->hit false, position = source,
    /// distance = infinity.
    static bool SamplePosition(Vector3 source, NavMeshHit* hit, float maxDistance);
    /// Walks straight from `from` (snapped to the mesh) towards `to` over the
    /// mesh surface. True when a mesh edge blocks the walk: hit->position is
    /// where. False when `to` is reached (hit->position = the end). A `from`
    /// off the mesh counts as blocked at once.
    static bool Raycast(Vector3 from, Vector3 to, NavMeshHit* hit);
    /// The shortest path; false (status PathInvalid, no corners) when either
    /// end is off the mesh. An unreachable `to` gives a partial path to the
    /// reachable point nearest to it.
    static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath* path);
};

} // namespace engine
