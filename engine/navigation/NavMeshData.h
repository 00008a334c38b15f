#pragma once
// A built navigation mesh. Immutable once built, so one may be shared between
// the loader's worker thread, the main thread and any number of queries.
#include "engine/math/Vector.h"
#include "engine/navigation/NavMeshBuildSettings.h"

#include <memory>

class dtNavMesh;

namespace engine {

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Detour's mesh (read-only use; queries keep their own state).
    dtNavMesh* detourMesh() const { return mesh; }
    int polygonCount() const { return polygons; }
    Vector3 boundsMin() const { return bmin; }
    Vector3 boundsMax() const { return bmax; }
    const NavMeshBuildSettings& settings() const { return buildSettings; }

private:
    friend class NavMeshBuilder;
    NavMeshData() = default;
    dtNavMesh* mesh = nullptr;
    int polygons = 0;
    Vector3 bmin, bmax;
    NavMeshBuildSettings buildSettings;
};

} // namespace engine
