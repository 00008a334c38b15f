#pragma once
// Builds a navigation mesh (Recast, one tile) from level geometry. Pure: it
// touches no shared state, so the scene loader runs it on a worker thread.
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"

#include <memory>
#include <string>

namespace engine {

class NavMeshBuilder {
public:
    /// The mesh, or nullptr with a reason in *error (when given): empty
    /// geometry, settings out of range, a level too large for one tile, or no
    /// walkable surface at all.
    static std::shared_ptr<NavMeshData> Build(const NavMeshGeometry& geometry,
                                              const NavMeshBuildSettings& settings, std::string* error);
};

} // namespace engine
