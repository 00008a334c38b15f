#pragma once
// Level scenes: build scene N is the level file numbered N in content/levels
// (level_01.level is scene 1). Loading one reads, parses and checks its file
// and builds its navigation mesh on the loader's worker thread, then checks
// the spawn points against the mesh, creates its objects on the main thread,
// activates the mesh and hands the LevelData to the game. A level that cannot
// be read or fails a check is refused: its scene stays empty and the reason is
// logged ("Level N could not be loaded: …").
//
// Scene layout: a root "Level" with "Geometry" (floors, walls, obstacles,
// decorations: LevelProp, and BoxCollider on the Level layer when solid),
// "SpawnPoints" ("SpawnPoint_<i>", tag = "Hider"/"Seeker"), "Pickups"
// ("Pickup_<i>", tag = kind name), "Puddles" ("Puddle_<i>" with its wet-area
// LevelProp and its Puddle) and "Holes" ("Hole_<mark>" with its
// TeleportationHole, paired as the file says, and children "Vent", "Lit" (the
// light shaft "Shaft" and its scrolling "Streaks", vertical scale 0 = closed), "Center" and
// "Landing").
#include "game/content/LevelData.h"

#include <functional>
#include <memory>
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

    /// The game's hook, called on the main thread once a level scene's objects
    /// exist; kept by the current world and gone with it.
    static void SetLevelBuiltHandler(LevelBuiltHandler handler);

    /// Registers build scenes 1..N, N the highest level number in `folder`
    /// (default ContentPath("levels")); returns N. Logs the folder's problems
    /// (FindLevelFiles) and an error when there are no level files.
    static int RegisterAll(engine::World& world);
    static int RegisterAll(engine::World& world, const std::string& folder);

    /// The level files of a folder by their number, and what is wrong with the folder.
    struct LevelFiles {
        /// paths[N - 1] is the file of build scene N: every "*.level" entry, even a
        /// folder or a broken link (which then fails to load); for a number no file
        /// has, the name it should have ("level_03.level"), which does not exist.
        std::vector<std::string> paths;
        /// Gaps in the numbering, numbers used twice, names without a number.
        std::vector<std::string> problems;
    };
    /// A level file's number is the number its name ends with (level_07.level is 7).
    static LevelFiles FindLevelFiles(const std::string& folder);
    /// FindLevelFiles(folder).paths.
    static std::vector<std::string> ListLevelFiles(const std::string& folder);
    /// Reads and parses one file; the error names the file and the place.
    static engine::Result<LevelData> LoadLevelFile(const std::string& path);
    /// LoadLevelFile, refused when the validator's data checks find an error
    /// (the reason lists the validator's messages).
    static engine::Result<LevelData> LoadPlayableLevel(const std::string& path);
    /// The walkable mesh of a level's solid geometry (pure; any thread).
    static engine::Result<std::shared_ptr<engine::NavMeshData>> BuildNavMesh(const LevelData& level);
    /// Creates a level's objects in `scene` (main thread), without the mesh or the handler.
    static void BuildObjects(engine::Scene& scene, const LevelData& level);
};
