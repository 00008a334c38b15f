/*
 * Checks, with real files on disk, that level files become numbered scenes and that loading one
 * either builds its objects or refuses the file with a logged reason. The tests write small levels
 * into a scratch folder or use the shipped ones, register the folder with a World, and then load
 * scenes by number. Where a test counts finished levels, it sets the level-built handler after
 * registering and before loading. That handler and the active navigation mesh are reached through
 * static calls, so several tests also check what is left of them after a refusal or after a World
 * ends.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/content/LevelScenes.h"
#include "tests/game/content/LevelFixtures.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using testing::HasSubstr;

namespace {

const std::string kLevels = std::string(HS_CONTENT_DIR) + "/levels";

// Deletes what an earlier run or an earlier case left under this name, so leftover level files
// cannot change the numbering. Tests that use the same name share one folder, so each test here
// picks its own.
std::string TempFolder(const char* name) {
    std::string dir = std::string(HS_TEST_BINARY_DIR) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps each '\n' a single byte on every platform, which the size limit and the
// expected positions rely on. The temporary stream closes at the end of the statement, so the file
// is complete on return.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(LevelScenes, RegistersOneBuildScenePerLevelFileInNameOrder) {
    const std::string dir = TempFolder("order");
    // Level 2 is written before level 1, so the sorted result cannot come from creation order.
    Write(dir + "/level_02.level", fixtures::Level());
    Write(dir + "/level_01.level", fixtures::Level());
    Write(dir + "/notes.txt", "not a level");
    const auto files = LevelScenes::ListLevelFiles(dir);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_THAT(files[0], testing::EndsWith("level_01.level"));
    EXPECT_THAT(files[1], testing::EndsWith("level_02.level"));
    World world;
    EXPECT_EQ(LevelScenes::RegisterAll(world, dir), 2);
    EXPECT_GE(LevelScenes::RegisterAll(world, kLevels), 12);
}

TEST(LevelScenes, TheLevelBuiltHandlerEndsWithItsWorld) {
    int calls = 0;
    {
        World first;
        LevelScenes::RegisterAll(first, kLevels);
        // The handler is set through a static call but belongs to the world alive at that moment.
        // The inner scope ends that world, and the second load must then leave the count at 1.
        LevelScenes::SetLevelBuiltHandler([&calls](Scene&, const LevelData&) { ++calls; });
        ASSERT_NE(first.LoadScene(1), nullptr);
        ASSERT_EQ(calls, 1);
    }
    World second;
    LevelScenes::RegisterAll(second, kLevels);
    ASSERT_NE(second.LoadScene(1), nullptr);
    EXPECT_EQ(calls, 1) << "a handler of a world that ended ran";
}

TEST(LevelScenes, LoadingLevelOneBuildsCollidersMarkersAndANavigationMesh) {
    World world;
    ASSERT_GE(LevelScenes::RegisterAll(world, kLevels), 1);
    int calls = 0;
    LevelData seen;
    Scene* handed = nullptr;
    LevelScenes::SetLevelBuiltHandler([&](Scene& scene, const LevelData& level) {
        ++calls;
        // Copied, so the checks after the load do not depend on how long the handler's reference
        // stays valid.
        seen = level;
        handed = &scene;
    });
    // Starts after registration, so the error count covers the load alone.
    LogCapture log;
    Scene* scene = world.LoadScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(handed, scene);
    EXPECT_EQ(seen.fileName, "level_01.level");
    // The path check below runs from the first spawn point to the last, so it needs two different
    // points to mean anything.
    ASSERT_GE(seen.characterPositions.size(), 2u);

    // Solid geometry: every collider is on the Level layer and drawn by a LevelProp.
    const auto colliders = world.FindObjectsOfType<BoxCollider>();
    ASSERT_FALSE(colliders.empty());
    for (BoxCollider* c : colliders) {
        EXPECT_EQ(c->gameObject()->layer, Layers::Level);
        ASSERT_NE(c->GetComponent<LevelProp>(), nullptr);
        EXPECT_EQ(c->size, c->GetComponent<LevelProp>()->size);
    }
    // Strictly more props than colliders: every collider has a prop, but some props are only for
    // show and must not block movement.
    EXPECT_GT(world.FindObjectsOfType<LevelProp>().size(),
              colliders.size()); // the backdrop and decorations too

    // Markers, one per spawn point and pickup, tagged with role and kind.
    GameObject* spawn0 = world.Find("SpawnPoint_0");
    ASSERT_NE(spawn0, nullptr);
    EXPECT_EQ(spawn0->tag, LevelRoles::ToText(seen.characterPositions[0].role));
    EXPECT_EQ(spawn0->transform()->position(), seen.characterPositions[0].position);
    // An equal child count shows that the spawn markers' parent holds those markers and nothing
    // else.
    EXPECT_EQ(spawn0->transform()->parent()->childCount(), static_cast<int>(seen.characterPositions.size()));
    GameObject* pickup0 = world.Find("Pickup_0");
    ASSERT_NE(pickup0, nullptr);
    EXPECT_EQ(pickup0->tag, seen.collectiblePositions[0].kind);

    // The level's mesh is active: spawn points are on it and joined.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(seen.characterPositions[0].position, &hit, 0.5f));
    NavMeshPath path;
    // Starts from the sampled position rather than the marker, so the path begins exactly on the
    // mesh.
    EXPECT_TRUE(NavMesh::CalculatePath(hit.position, seen.characterPositions.back().position, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    // After a physics step, a ray down onto a spawn point meets the floor at height 0.
    world.Step(0.02f);
    RaycastHit ground;
    const Vector3 p = seen.characterPositions[0].position;
    // The ray starts 5 above the marker and may travel 10, so it reaches height 0 halfway.
    // Anything solid above the spawn point would be hit first and fail the name check.
    ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down(), &ground, 10.0f));
    EXPECT_NEAR(ground.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(ground.gameObject()->name(), "Floor");
}

TEST(LevelScenes, HolesHaveTheirPartsAndAClosedLightShaft) {
    const std::string dir = TempFolder("holes");
    // The two holes name each other as pair, and each landing is an offset from its own hole. The
    // two '~' cells side by side become one puddle.
    Write(dir + "/level_01.level",
          fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, -2]},\n"
                          "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [-2, 0]}]",
                          R"(, "~": {"kind": "puddle"})",
                          "---\n##########\n#H..1...S#\n#........#\n#H~~...2.#\n#........#\n##########\n"));
    World world;
    LevelScenes::RegisterAll(world, dir);
    ASSERT_NE(world.LoadScene(1), nullptr);
    GameObject* hole = world.Find("Hole_1");
    ASSERT_NE(hole, nullptr);
    for (const char* part : {"Vent", "Lit", "Center", "Landing"}) {
        EXPECT_NE(hole->transform()->Find(part), nullptr) << part;
    }
    // A height scale of 0 is the closed state of the light shaft: the part exists but is flat.
    EXPECT_FLOAT_EQ(hole->transform()->Find("Lit")->localScale().y, 0.0f);
    EXPECT_NE(hole->transform()->Find("Vent")->gameObject()->GetComponent<LevelProp>(), nullptr);
    const Vector3 landing = hole->transform()->Find("Landing")->position();
    // The landing pair [0, -2] maps to x and z, with y left at 0, so the expected offset is (0, 0,
    // -2).
    EXPECT_EQ(landing, hole->transform()->position() + Vector3(0, 0, -2));
    GameObject* puddle = world.Find("Puddle_0");
    ASSERT_NE(puddle, nullptr);
    // One cell is 1 unit wide, so the run of two '~' cells gives a single prop of width 2.
    EXPECT_FLOAT_EQ(puddle->GetComponent<LevelProp>()->size.x, 2.0f);
}

TEST(LevelScenes, ALevelThatCannotBeReadOrFailsACheckIsRefusedWithTheReason) {
    namespace fs = std::filesystem;
    // One refused file: make creates whatever stands at the given path, which may be a file, a
    // folder or a link, and each entry of messages must appear in an error log.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"unparsable",
         [](const std::string& path) { Write(path, fixtures::Header() + "---\n####\n#Hx#\n####\n"); },
         {"line 15, column 3: map character 'x' is not in the legend"}},
        {"a validation error",
         [](const std::string& path) { Write(path, fixtures::Level("", "", fixtures::kMap, 3, 1)); },
         {"1 validation error(s):", "hiderAmount is 3 but the map has 2 Hider spawn points"}},
        {"a spawn point off the mesh",
         [](const std::string& path) {
             Write(path,
                   fixtures::Level("", "", "---\n#########\n#H....#H#\n#.....###\n#S......#\n#########\n"));
         },
         {"spawn point 1 (line 15, column 8) is not on the navigation mesh"}},
        {"a folder", [](const std::string& path) { fs::create_directories(path); }, {"a folder, not a file"}},
        {"a broken link",
         [](const std::string& path) { fs::create_symlink(path + ".gone", path); },
         {"a link to a file that does not exist"}},
        {"too large",
         [](const std::string& path) { Write(path, fixtures::Level() + std::string(size_t{1} << 20, '\n')); },
         {"at most 1048576 are allowed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = TempFolder("refused");
        c.make(dir + "/level_01.level");
        World world;
        LevelScenes::RegisterAll(world, dir);
        int calls = 0;
        LevelScenes::SetLevelBuiltHandler([&](Scene&, const LevelData&) { ++calls; });
        LogCapture log;
        auto op = world.LoadSceneAsync(1);
        // The load advances with the world's steps. Ten steps bound the wait, so a load that never
        // finishes fails the assertion below instead of hanging the test.
        for (int i = 0; i < 10 && !op->isDone; ++i) {
            world.Step(1.0f / 60);
        }
        ASSERT_TRUE(op->isDone);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Level 1 could not be loaded"));
        for (const char* message : c.messages) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, message)) << message;
        }
        EXPECT_EQ(calls, 0);
        // A refused level still counts as a finished load: its scene exists but holds no objects,
        // the handler has not run, and no half-checked mesh stays active.
        Scene* scene = world.GetSceneByBuildIndex(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->objectCount(), 0u);
        EXPECT_EQ(NavMesh::Active(), nullptr);
    }
}

TEST(LevelScenes, SceneNIsTheFileNumberedNWhateverTheOtherEntriesAre) {
    namespace fs = std::filesystem;
    const std::string dir = TempFolder("numbering");
    Write(dir + "/level_01.level", fixtures::Level());
    fs::create_directories(dir + "/level_02.level");               // a folder keeps its number
    fs::create_symlink(dir + "/nowhere", dir + "/level_03.level"); // so does a broken link
    Write(dir + "/level_05.level", fixtures::Level());             // 4 is missing
    Write(dir + "/level_1.level", fixtures::Level());              // 1 again
    Write(dir + "/bonus.level", fixtures::Level());                // no number
    const LevelScenes::LevelFiles found = LevelScenes::FindLevelFiles(dir);
    ASSERT_EQ(found.paths.size(), 5u);
    // The path at index i belongs to level i + 1. Number 4 has no file, yet its expected name
    // fills the slot, so level 5 stays scene 5 instead of sliding down to 4.
    const char* expected[] = {"/level_01.level", "/level_02.level", "/level_03.level", "/level_04.level",
                              "/level_05.level"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_THAT(found.paths[i], testing::EndsWith(expected[i]));
    }
    // Only faults visible in the names are reported here. The folder and the broken link have
    // proper names, so they come up later, when their scenes are loaded.
    EXPECT_THAT(found.problems, testing::UnorderedElementsAre(
                                    HasSubstr("bonus.level: a level file's name must end in its number"),
                                    HasSubstr("level_01.level and level_1.level both have number 1"),
                                    HasSubstr("no level file has number 4 (level_04.level)")));
    World world;
    LogCapture log;
    EXPECT_EQ(LevelScenes::RegisterAll(world, dir), 5);
    // One error for each of the three problems above; registration still succeeds for all five
    // numbers.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    for (int scene : {2, 3, 4}) {
        world.LoadScene(scene);
        EXPECT_TRUE(log.Contains(LogLevel::Error, engine::Format("Level {0} could not be loaded", scene)));
    }
    Scene* five = world.LoadScene(5);
    ASSERT_NE(five, nullptr);
    EXPECT_GT(five->objectCount(), 0u);
}
