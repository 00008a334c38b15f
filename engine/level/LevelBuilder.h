#pragma once
// Turns level geometry descriptions into scene objects and navigation mesh
// input. Knows nothing of the game: props, markers and mesh settings only.
#include "engine/core/Result.h"
#include "engine/level/LevelPropDesc.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class LevelBuilder {
public:
    /// One object for a prop under `parent`, posed from the description, with
    /// its LevelProp; a solid prop also gets a BoxCollider of the same size on
    /// the Level layer.
    static GameObject* CreateProp(const LevelPropDesc& desc, Transform* parent);
    /// An empty named object at a world position: a spawn point, pickup place …
    static GameObject* CreateMarker(const std::string& name, Vector3 position, Transform* parent);
    /// Adds every solid prop as a box; Recast keeps the floors' tops walkable.
    static void AddToNavMesh(const std::vector<LevelPropDesc>& props, NavMeshGeometry& geometry);
    /// Mesh settings for the game's characters: 1 m wide (radius 0.5 m), 2 m
    /// tall, 0.3 m steps, floors at height 0.
    static NavMeshBuildSettings CharacterNavMeshSettings();
    /// AddToNavMesh + NavMeshBuilder::Build; callable from a worker thread. The
    /// mesh of an equal geometry built before is shared, not built again.
    static Result<std::shared_ptr<NavMeshData>> BuildNavMesh(const std::vector<LevelPropDesc>& props);
};

} // namespace engine
