#pragma once
// Level scenes: build scene N is the N-th level file of content/levels (in
// name order, level_01.level …). Loading one parses its file and builds its
// navigation mesh on the loader's worker thread, then creates its objects on
// the main thread, activates the mesh and hands the LevelData to the game.
//
// Scene layout: a root "Level" with "Geometry" (floors, walls, obstacles,
// decorations: LevelProp, and BoxCollider on the Level layer when solid),
// "SpawnPoints" ("SpawnPoint_<i>", tag = "Hider"/"Seeker"), "Pickups"
// ("Pickup_<i>", tag = kind name), "Puddles" ("Puddle_<i>" with its wet-area
// LevelProp) and "Holes" ("Hole_<mark>" with children "Vent", "Lit" (the light
// shaft, vertical scale 0 = closed), "Center" and "Landing").
#include "game/content/LevelData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class NavMeshData;
class Scene;
class World;
} // namespace engine

class LevelScenes {
public:
    using LevelBuiltHandler = std::function<void(engine::Scene&, const LevelData&)>;

    /// The game's hook, called on the main thread once a level scene's objects exist.
    static void SetLevelBuiltHandler(LevelBuiltHandler handler);

    /// Registers build scenes 1..N from the level files in `folder` (default
    /// ContentPath("levels")); returns N. Logs an error when there are none.
    static int RegisterAll(engine::World& world);
    static int RegisterAll(engine::World& world, const std::string& folder);

    /// Paths of the level files (*.level) in a folder, sorted by file name.
    static std::vector<std::string> ListLevelFiles(const std::string& folder);
    /// Reads and parses one file; on failure *error names the file and the place.
    static std::optional<LevelData> LoadLevelFile(const std::string& path, std::string* error);
    /// The walkable mesh of a level's solid geometry (pure; any thread).
    static std::shared_ptr<engine::NavMeshData> BuildNavMesh(const LevelData& level, std::string* error);
    /// Creates a level's objects in `scene` (main thread), without the mesh or the handler.
    static void BuildObjects(engine::Scene& scene, const LevelData& level);
};
