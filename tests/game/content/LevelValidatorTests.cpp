/*
 * Feeds the level validator small ASCII maps, each built around one fault, and compares the
 * messages it gives. Data checks need only a parsed level, while navigation checks also need that
 * level's mesh to be built and made active first, because the validator is handed only the level
 * and takes the mesh from global state. Errors refuse a level and warnings do not, so the helpers
 * separate the two. Expected messages carry line and column numbers counted from 1 in the whole
 * level text, so adding a line to the fixture header shifts them.
 */
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/content/LevelScenes.h"
#include "game/content/LevelValidator.h"
#include "tests/game/content/LevelFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// Parses and runs the data checks only. A text that does not parse records a test failure with the
// parser's reason and returns no issues, so a caller that expects an empty list still fails.
// EXPECT is used because gtest's ASSERT cannot return from a function that has a result.
std::vector<LevelIssue> Check(const std::string& text) {
    auto level = ParseLevel(text);
    EXPECT_TRUE(level) << level.error().reason;
    return level ? LevelValidator::CheckData(*level) : std::vector<LevelIssue>{};
}

// Keeps the messages of errors and drops warnings, so a fixture that draws harmless warnings still
// counts as good.
std::vector<std::string> Errors(const std::vector<LevelIssue>& issues) {
    std::vector<std::string> out;
    for (const LevelIssue& i : issues) {
        if (i.severity == LevelIssue::Severity::Error) {
            out.push_back(i.message);
        }
    }
    return out;
}

const std::string kHoles3 = ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [1, 0]},\n"
                            "  {\"mark\": \"2\", \"pair\": \"3\", \"landing\": [1, 0]},\n"
                            "  {\"mark\": \"3\", \"pair\": \"2\", \"landing\": [1, 0]}]";

// Hole 1 leads to hole 2's landing point, three cells east of it; hole 2 back to beside hole 1.
const std::string kHolesInto = ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [1, 0]},\n"
                               "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [3, 0]}]";
// A closed room on the east, with hole 2 inside it: the holes lead in and out.
const std::string kSecretRoom = ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [1, 0]},\n"
                                "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [1, 0]}]";
// Only the upper rows: each test appends the last row and the bottom wall, so it can put a spawn
// point into the closed room or leave it out. The pickup 'g' and hole 2 are already inside.
const char* kSecretRoomMap = "---\n##############\n#H......#....#\n#.1.....#.2..#\n#S......#..g.#\n";

// The fixture with more keys in its Seeker property set.
std::string WithSeekerSet(const std::string& keys) {
    // The keys go straight after the speed value, so they must begin with a comma, as in ',
    // "rayCount": 80'. If the fixture no longer holds the searched text, find gives npos and
    // replace throws, which fails the test rather than checking an unchanged level.
    std::string text = fixtures::Level();
    const std::string set = R"("role": "Seeker", "speed": 6)";
    return text.replace(text.find(set), set.size(), set + keys);
}

} // namespace

TEST(LevelValidator, TheGameSpellsTheWrongRoleMessageExactly) {
    // The whole text is compared, line break included, and the index appears as passed, not moved
    // to count from 1.
    EXPECT_EQ(
        LevelValidator::WrongRoleMessage(3),
        "characterPositions ở vị trí 3 có Role không chính xác!\nGiá trị chỉ có thể là Hider hoặc Seeker");
}

TEST(LevelValidator, AGoodLevelAndASpecialLevelPass) {
    EXPECT_THAT(Errors(Check(fixtures::Level())), testing::IsEmpty());
    // The special level has a single spawn point, a Hider, with amounts 1 and 0 to match. The
    // missing Seeker is accepted in this form only.
    EXPECT_THAT(Errors(Check(fixtures::Level("", "", "---\n#####\n#.H.#\n#####\n", 1, 0))),
                testing::IsEmpty());
}

TEST(LevelValidator, EachFaultGivesItsMessage) {
    // Hole 1's vent, 2.4 m across, covers the spawn point and the pickup either side of it.
    const std::string wideVent = fixtures::Level(
        ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, 2], \"size\": 2.4},\n"
        "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [0, 2]}]",
        "", "---\n########\n#H1g.2S#\n#H.....#\n#......#\n########\n");
    const std::string manual = R"(, "M": {"kind": "spawn", "role": "Manual"})";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        // A spawn point that is neither Hider nor Seeker: index 1 in reading order.
        {fixtures::Level("", manual, "---\n######\n#HM.S#\n#H...#\n######\n"),
         "characterPositions ở vị trí 1 có Role không chính xác!\nGiá trị chỉ có thể là Hider hoặc Seeker"},
        {fixtures::Level("", R"(, "X": {"kind": "spawn", "role": 3})",
                         "---\n######\n#H.XS#\n#H...#\n######\n"),
         "characterPositions ở vị trí 1 có Role không chính xác!\nGiá trị chỉ có thể là Hider hoặc Seeker"},
        {fixtures::Level("", "", fixtures::kMap, 3, 1),
         "hiderAmount is 3 but the map has 2 Hider spawn points"},
        {fixtures::Level("", "", fixtures::kMap, 2, 0),
         "seekerAmount is 0 but the map has 1 Seeker spawn points"},
        {fixtures::Level("", "", "---\n#####\n#S.S#\n#####\n", 0, 2), "no Hider spawn point"},
        {fixtures::Level("", "", "---\n#####\n#H.H#\n#####\n", 2, 0), "no Seeker spawn point"},
        {fixtures::Level("", "", "---\n#####\n#.S.#\n#####\n", 0, 1),
         "a level with a single spawn point is played in hide mode: that point must be a Hider point"},
        {fixtures::Level("", "", "---\n#####\n#...#\n#####\n", 0, 0), "the map has no spawn point"},
        {fixtures::Level(kHoles3, "", "---\n#######\n#H1.2S#\n#H.3..#\n#######\n"),
         "hole '1' (line 18, column 3) pairs with '2', but hole '2' pairs with '3': pairs must be mutual"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"7\", \"landing\": [1, 0]}]", "",
                         "---\n#####\n#H1S#\n#H..#\n#####\n"),
         "hole '1' (line 16, column 3) pairs with '7', which is not a hole of this level"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"1\", \"landing\": [1, 0]}]", "",
                         "---\n#####\n#H1S#\n#H..#\n#####\n"),
         "hole '1' (line 16, column 3) is paired with itself"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0.5, 0]},\n"
                         "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [-2, 0]}]",
                         "", "---\n#######\n#H1..S#\n#H..2.#\n#######\n"),
         "the landing point of hole '1' (line 17, column 3) lies on the vent of hole '1': arrivals would "
         "fall "
         "straight back in"},
        // A vent wider than its cell reaches the points beside it.
        {wideVent, "spawn point 0 (line 17, column 2) lies on the vent of hole '1' (line 17, column 3)"},
        {wideVent, "pickup Gold (line 17, column 4) lies on the vent of hole '1' (line 17, column 3)"},
        {fixtures::Level("", R"(, "c": {"kind": "pickup", "pickup": "Coin"})",
                         "---\n#####\n#HcS#\n#H..#\n#####\n"),
         "pickup at line 15, column 3: kind 'Coin' is not one of Gold, Speed, Key, Invisible, "
         "ReduceDetectRange, Panic"},
        {fixtures::Level("", R"(, "c": {"kind": "obstacle", "color": "stone"})"),
         "colour legend 'c': color 'stone' is not in the palette"},
        {WithSeekerSet(", \"rayCount\": 80"), "rayCount 80 is more than the 50 rays of the view cone"},
    };
    for (const auto& c : cases) {
        // Contains lets a text raise further errors as well, since one fault can break more than
        // one rule.
        EXPECT_THAT(Errors(Check(c.text)), testing::Contains(HasSubstr(c.message))) << c.message;
    }
}

TEST(LevelValidator, MissingOrShadowedPropertySetsAreWarningsOnly) {
    const auto issues = Check(fixtures::Level());
    // With no errors among the issues, the messages collected below are all warnings.
    EXPECT_EQ(LevelValidator::ErrorCount(issues), 0);
    std::vector<std::string> warnings;
    warnings.reserve(issues.size());
    for (const LevelIssue& i : issues) {
        warnings.push_back(i.message);
    }
    EXPECT_THAT(warnings, testing::Contains(HasSubstr("no characterProperty for Hider|Manual")));
}

TEST(LevelValidator, PointsOffTheMeshOrOutOfReachAreErrors) {
    // Lives through the whole test, while each case below replaces the active mesh.
    engine::World world;
    // Reach is measured on foot from the first spawn point that is on the mesh. In the hole case,
    // hole 2 stands at column 8 and its landing is 3 cells east, at column 11, beyond the wall at
    // column 9. Hole 1 leads there, and the room has no hole to leave by. In the secret room case
    // the holes do lead in and out, but that does not help a spawn point, which must be reachable
    // by walking.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        // A pickup in a closed room: on the mesh, but no path leads there.
        {fixtures::Level(
             "", "",
             "---\n############\n#H.....#...#\n#......#.g.#\n#S.....#...#\n#H.....#####\n############\n"),
         "pickup Gold (line 16, column 10) cannot be reached on foot from spawn point 0 (line 15, column 2)"},
        // A spawn point in a one-cell nook: too tight for a character, so no mesh there.
        {fixtures::Level("", "", "---\n#########\n#H....#H#\n#.....###\n#S......#\n#########\n"),
         "spawn point 1 (line 15, column 8) is not on the navigation mesh"},
        // Spawn point 0 off the mesh: reach is measured from the next one.
        {fixtures::Level("", "",
                         "---\n#############\n#H#.....#...#\n###.....#...#\n#...H...#.g.#\n#...S...#...#\n"
                         "#.......#...#\n#############\n"),
         "pickup Gold (line 17, column 11) cannot be reached on foot from spawn point 1 (line 17, column 5)"},
        // A hole that drops its user into a closed room.
        {fixtures::Level(
             kHolesInto, "",
             "---\n##############\n#H......#....#\n#.1.....#....#\n#S.....2#....#\n#H......#....#\n"
             "##############\n"),
         "the landing point of hole '2' (line 19, column 8), where hole '1' (line 18, column 3) leads, has "
         "no way back to spawn point 0 (line 17, column 2): whoever goes through is trapped"},
        // Seekers hunt on foot: a spawn point only a hole leads to is out of reach.
        {fixtures::Level(kSecretRoom, "", kSecretRoomMap + std::string("#H......#..H.#\n##############\n")),
         "spawn point 3 (line 20, column 12) cannot be reached on foot from spawn point 0 (line 17, column "
         "2)"},
        // A landing point off the map.
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, 30]},\n"
                         "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [0, -1]}]",
                         "", "---\n#########\n#H..1..S#\n#.......#\n#H..2...#\n#########\n"),
         "the landing point of hole '1' (line 17, column 5) is not on the navigation mesh"},
    };
    for (const auto& c : cases) {
        auto level = ParseLevel(c.text);
        ASSERT_TRUE(level) << level.error().reason;
        auto mesh = LevelScenes::BuildNavMesh(*level);
        ASSERT_TRUE(mesh) << mesh.error().reason;
        // Must come before CheckNavigation, which would otherwise judge this level by the previous
        // case's mesh.
        engine::NavMesh::SetActive(*mesh);
        EXPECT_THAT(Errors(LevelValidator::CheckNavigation(*level)), testing::Contains(HasSubstr(c.message)))
            << c.message;
    }
    // A pickup in a room that a pair of holes leads into and out of is fine.
    {
        // The same room as in the spawn point case, but with no spawn point inside. A pickup may
        // be reached through a hole, so here not even a warning is expected.
        auto level = ParseLevel(fixtures::Level(
            kSecretRoom, "", kSecretRoomMap + std::string("#H......#....#\n##############\n")));
        ASSERT_TRUE(level) << level.error().reason;
        engine::NavMesh::SetActive(*LevelScenes::BuildNavMesh(*level));
        const auto issues = LevelValidator::CheckNavigation(*level);
        EXPECT_THAT(Errors(issues), testing::IsEmpty());
        // gtest evaluates the streamed text only when the check fails, and then there is at least
        // one issue, so issues[0] exists.
        EXPECT_EQ(issues.size(), 0u) << issues[0].message;
    }
    // Holes in a room no one can get into are only warned about.
    {
        // Both holes lie in the closed room and lead only to each other, so nobody can enter
        // either one. Nobody can be trapped, which is why this is no error.
        auto level = ParseLevel(fixtures::Level(kSecretRoom, "",
                                                "---\n##############\n#H......#....#\n#.......#.2..#\n#S....."
                                                ".#.1..#\n#H......#....#\n##############\n"));
        ASSERT_TRUE(level) << level.error().reason;
        engine::NavMesh::SetActive(*LevelScenes::BuildNavMesh(*level));
        const auto issues = LevelValidator::CheckNavigation(*level);
        EXPECT_THAT(Errors(issues), testing::IsEmpty());
        // Asserted, because the two checks below index into the list. Hole 1 is reported first
        // although hole 2 stands one row higher, so the issues do not follow reading order.
        ASSERT_EQ(issues.size(), 2u);
        EXPECT_THAT(issues[0].message,
                    HasSubstr("hole '1' (line 19, column 11) cannot be reached on foot from "
                              "spawn point 0 (line 17, column 2), nor through a hole"));
        EXPECT_THAT(issues[1].message, HasSubstr("hole '2' (line 18, column 11) cannot be reached"));
    }
    // The shipped first level is sound.
    auto level = LevelScenes::LoadLevelFile(std::string(HS_CONTENT_DIR) + "/levels/level_01.level");
    ASSERT_TRUE(level) << level.error().reason;
    engine::NavMesh::SetActive(*LevelScenes::BuildNavMesh(*level));
    EXPECT_THAT(Errors(LevelValidator::CheckNavigation(*level)), testing::IsEmpty());
    // The active mesh is global, so it is cleared to keep this level's mesh out of later tests.
    engine::NavMesh::SetActive(nullptr);
}
