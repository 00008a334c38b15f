/*
 * Checks that level text, made of a JSON header, a "---" line and a character map, is turned into
 * level data, and that faulty text is refused with a message saying what is wrong. The parser
 * cases build their text from the fixtures and test the result first, since the level can be read
 * only after success and the error only after failure. Expected positions follow from map cells:
 * columns run along +X, rows run towards -Z, and the middle of the map sits on the map centre. The
 * text form of role masks is tested apart from the parser.
 */
#include "game/content/LevelData.h"
#include "tests/game/content/LevelFixtures.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

using engine::Vector3;
using testing::HasSubstr;

TEST(ParseLevel, ReadsHeaderMapAndPointsInReadingOrder) {
    auto level = ParseLevel(fixtures::Level());
    ASSERT_TRUE(level) << level.error().reason;
    EXPECT_EQ(level->name, "Fixture");
    EXPECT_FLOAT_EQ(level->timeToPlayHiderMode, 25);
    EXPECT_FLOAT_EQ(level->timeToPlaySeekerMode, 35);
    EXPECT_EQ(level->columns, 10);
    EXPECT_EQ(level->rows, 5);
    EXPECT_FLOAT_EQ(level->mapSize, 10); // the wider side, 1 m cells
    ASSERT_EQ(level->characterPositions.size(), 3u);
    // Reading order: H (row 1), S (row 1), H (row 3). Row 0 is the far side (+Z).
    EXPECT_EQ(level->characterPositions[0].role, LevelRoles::Hider);
    EXPECT_EQ(level->characterPositions[1].role, LevelRoles::Seeker);
    // Cell centres on the 10 x 5 map are x = column - 5 + 0.5 and z = 2.5 - 0.5 - row, so the
    // first H, at column 1 and row 1 counted from 0, gives -3.5 and 1.
    EXPECT_EQ(level->characterPositions[0].position, Vector3(-3.5f, 0, 1.0f));
    EXPECT_EQ(level->characterPositions[1].position, Vector3(3.5f, 0, 1.0f));
    EXPECT_EQ(level->characterPositions[2].position, Vector3(-3.5f, 0, -1.0f));
    EXPECT_EQ(level->characterPositions[1].line, 15);
    EXPECT_EQ(level->characterPositions[1].column, 9);
    EXPECT_EQ(level->hiderAmount, 2);
    EXPECT_EQ(level->seekerAmount, 1);
    ASSERT_EQ(level->collectiblePositions.size(), 1u);
    EXPECT_EQ(level->collectiblePositions[0].kind, "Gold");
    ASSERT_NE(level->GetCharacterProperty(LevelRoles::Seeker), nullptr);
    EXPECT_FLOAT_EQ(level->GetCharacterProperty(LevelRoles::Seeker)->fieldOfViewParameter.viewDistance, 8);
    // The fixture sets viewDistance but no fov, so 90 is what a property gets when it leaves fov
    // out.
    EXPECT_FLOAT_EQ(level->GetCharacterProperty(LevelRoles::Seeker)->fieldOfViewParameter.fov, 90);
    // The lookup needs the exact mask: adding Manual does not fall back to the Seeker entry.
    EXPECT_EQ(level->GetCharacterProperty(LevelRoles::Seeker | LevelRoles::Manual), nullptr);
    // The theme says "sand", which has to be resolved through the palette to its colour.
    EXPECT_EQ(level->theme.floor, *engine::Color::FromHex("#E8D8B0"));
}

TEST(ParseLevel, BuildsFloorsWallsAndDecorationsFromTheMap) {
    auto level =
        ParseLevel(fixtures::Level(",\n\"decorations\": [{\"shape\": \"Sphere\", \"at\": [4, 2], "
                                   "\"size\": [1, 2, 1], \"y\": 1, \"solid\": true}]",
                                   ", \"c\": {\"kind\": \"obstacle\", \"height\": 1.5, \"inset\": 0.1, "
                                   "\"merge\": false}",
                                   "---\n####\n#cc#\n####\n"));
    ASSERT_TRUE(level);
    int floors = 0, walls = 0, obstacles = 0, decorations = 0;
    // One floor piece may cover several cells, so the area is summed and the number of pieces is
    // left open.
    float floorArea = 0;
    for (const engine::LevelPropDesc& p : level->props) {
        if (p.name == "Floor") {
            ++floors;
            floorArea += p.size.x * p.size.z;
            EXPECT_FLOAT_EQ(p.center.y + p.size.y * 0.5f, 0.0f); // floors' tops at height 0
        } else if (p.name == "Wall") {
            ++walls;
            EXPECT_TRUE(p.solid);
            // The legend gives '#' no height, so this is the default.
            EXPECT_FLOAT_EQ(p.size.y, 2.5f);
        } else if (p.name == "Obstacle") {
            ++obstacles;
            // The inset comes off both sides: 1 - 2 * 0.1 = 0.8. The crate stands on the floor, so
            // its centre is at half of 1.5.
            EXPECT_FLOAT_EQ(p.size.x, 0.8f);
            EXPECT_FLOAT_EQ(p.center.y, 0.75f);
        } else if (p.name == "Decoration") {
            ++decorations;
            EXPECT_TRUE(p.solid);
            EXPECT_EQ(p.shape, engine::PropShape::Sphere);
            // Column 4, row 2 on the 4 x 3 map: x = 4 - 2 + 0.5 and z = 1.5 - 0.5 - 2. The "y" key
            // is the bottom, so the centre is 1 + 2 / 2 = 2. Column 4 is one past the last cell: a
            // decoration may stand off the map.
            EXPECT_EQ(p.center, Vector3(2.5f, 2.0f, -1.0f));
        }
    }
    EXPECT_FLOAT_EQ(floorArea, 12); // every cell of the 4 x 3 map has floor
    EXPECT_GE(floors, 1);
    EXPECT_EQ(walls, 4);     // the top row, both sides joined downwards, the rest of the bottom row
    EXPECT_EQ(obstacles, 2); // crates stay one per cell
    EXPECT_EQ(decorations, 1);
}

TEST(ParseLevel, PuddlesAndHolesComeFromTheirMapCharacters) {
    const std::string holes =
        ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, -1]},\n"
        "            {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [1, 0], \"shaftHeight\": 4}]";
    auto level = ParseLevel(fixtures::Level(holes, R"(, "~": {"kind": "puddle", "affectTime": 5})",
                                            "---\n#####\n#1~~#\n#~~2#\n#####\n"));
    ASSERT_TRUE(level);
    ASSERT_EQ(level->holes.size(), 2u);
    EXPECT_EQ(level->holes[0].center, Vector3(-1.5f + 0.5f, 0, 0.5f));
    // The landing is an offset in x and z from the hole's own cell: (-1, 0.5) plus (0, -1) gives
    // (-1, -0.5).
    EXPECT_EQ(level->holes[0].landing, Vector3(-1.0f, 0, -0.5f));
    // An index into the holes list, not the mark: hole "1" is paired with "2", which is entry 1.
    EXPECT_EQ(level->holes[0].pairIndex, 1);
    EXPECT_EQ(level->holes[1].pairIndex, 0);
    EXPECT_FLOAT_EQ(level->holes[1].shaftHeight, 4);
    float wet = 0;
    for (const LevelPuddle& p : level->puddles) {
        // size.y is the extent along z. The sum comes to the four '~' cells however they are
        // joined into puddles.
        wet += p.size.x * p.size.y;
        EXPECT_FLOAT_EQ(p.affectTime, 5);
    }
    EXPECT_FLOAT_EQ(wet, 4);
}

TEST(ParseLevel, BadInputGetsAMessageThatSaysWhere) {
    const std::string good = fixtures::Level();
    // Changes the first match in the valid level. A pattern that is not found is reported here by
    // name, since the unchanged text would parse and fail the case for an unrelated reason.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {replace("---\n", ""), "no line \"---\""},
        {replace("\"timeToPlayHiderMode\": 25,", "\"timeToPlayHiderMode\": 25,,"),
         "line 3, column 29: the header is not valid JSON"},
        {"[1, 2]\n---\n#\n", "line 1: the header must be a JSON object"},
        {replace("\"timeToPlayHiderMode\"", "\"timeToPlay\""), "line 3: unknown key 'timeToPlay'"},
        {replace(R"("name": "Fixture",)", ""), "name is missing"},
        {replace("\"g\": {", "\"#\": {"), "line 11: key '#' appears twice in one object"},
        {replace("\"hiderAmount\": 2", R"("hiderAmount": "two")"),
         "line 5: hiderAmount must be a whole number"},
        {replace("\"timeToPlaySeekerMode\": 35", "\"timeToPlaySeekerMode\": -1"),
         "line 4: timeToPlaySeekerMode must be between 1"},
        {replace("#...g....#", "#...g..x.#"), "line 16, column 8: map character 'x' is not in the legend"},
        {replace("#H.......#", "#H..\t....#"), "line 17, column 5: map cells must be printable ASCII"},
        {replace(R"("kind": "wall")", R"("kind": "lava")"), "line 9: legend '#': kind 'lava' is not one of"},
        {replace("\"#\": {", "\"##\": {"), "legend: key '##' must be one printable character"},
        {replace(R"("role": "Hider")", R"("role": "Hidder")"),
         "line 10: legend 'H': role must be Hider or Seeker"},
        {replace("\"#8899AA\"", "\"#88\""), "line 7: theme: wall '#88' is not a colour"},
        {replace(R"("role": "Seeker", "speed": 6)", R"("role": "Seeker", "speed": "fast")"),
         "characterProperty[0]: speed must be a number"},
        {replace(R"("kind": "floor"})", R"("kind": "floor", "colour": "#FFFFFF"})"),
         "legend '.': unknown key 'colour'"},
        {replace("\"Gold\"}", R"("Gold"}, "c": {"kind": "obstacle", "shape": "Pyramid"})"),
         "shape 'Pyramid' is not one of"},
        {fixtures::Header() + "---\n\n\n", "line 14: the map after \"---\" is empty"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, 1]}]"),
         "holes[0]: mark '1' is not on the map"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, 1]}]", "",
                         "---\n#1.1#\n"),
         "line 15, column 4: hole '1' is on the map more than once"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"g\", \"pair\": \"2\", \"landing\": [0, 1]}]"),
         "holes[0]: mark 'g' is also a legend key"},
        {fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\"}]", "", "---\n#1#\n"),
         "holes[0]: landing is missing"},
        {fixtures::Level(",\n\"decorations\": [{\"at\": [1, 1], \"size\": [1, 0, 1]}]"),
         "decorations[0]: size must be greater than 0"},
    };
    for (const auto& c : cases) {
        auto parsed = ParseLevel(c.text);
        // Has to stop the test, because the next line reads an error that exists only after a
        // failed parse.
        ASSERT_FALSE(parsed) << c.message;
        EXPECT_THAT(parsed.error().reason, HasSubstr(c.message));
    }
}

TEST(ParseLevel, SurvivesTruncatedAndGarbledFiles) {
    // Every prefix of a real level, and the level with bytes flipped, parse or
    // fail with a message; none may crash (the sanitizer build checks memory).
    const std::string good =
        fixtures::Level(",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"1\", \"landing\": [0, 1]}]",
                        R"(, "~": {"kind": "puddle"})", "---\n#####\n#H~1S#\n#####\n");
    // Without this, a mistake in the text would leave the loops damaging input that was already
    // refused. It also shows that a hole may name itself as its pair and that map rows may differ
    // in width.
    ASSERT_TRUE(ParseLevel(good));
    for (size_t n = 0; n < good.size(); n += 3) {
        if (auto parsed = ParseLevel(std::string_view(good).substr(0, n)); !parsed) {
            EXPECT_FALSE(parsed.error().reason.empty()) << n;
        }
    }
    for (size_t i = 0; i < good.size(); i += 7) {
        std::string bad = good;
        // The mask leaves the top bit alone, so ASCII stays ASCII: '{' turns into '!', and a line
        // break would turn into 'P' and join two lines.
        bad[i] = static_cast<char>(bad[i] ^ 0x5a);
        if (auto parsed = ParseLevel(bad); !parsed) {
            EXPECT_FALSE(parsed.error().reason.empty()) << i;
        }
    }
}

TEST(LevelRoles, TextRoundTrip) {
    // Three flag bits give the masks 0 to 7.
    for (int role = 0; role < 8; ++role) {
        EXPECT_EQ(LevelRoles::FromText(LevelRoles::ToText(role)), role) << role;
    }
    EXPECT_EQ(LevelRoles::FromText("Seeker|Manual"), 6);
    // A plain number is taken as a mask too, but 9 is beyond the highest, 7.
    EXPECT_EQ(LevelRoles::FromText("5"), 5);
    // Failure is an empty result, which keeps it apart from the valid mask 0.
    EXPECT_FALSE(LevelRoles::FromText("Runner"));
    EXPECT_FALSE(LevelRoles::FromText("9"));
    EXPECT_FALSE(LevelRoles::FromText(""));
}

TEST(ParseLevel, TheMapIsCentredOnMapCenterFloorsIncluded) {
    auto level = ParseLevel(fixtures::Level(",\n\"mapCenter\": [5, 2, -3], \"mapSize\": 30"));
    ASSERT_TRUE(level);
    // An explicit mapSize replaces the one taken from the map, which would be 10.
    EXPECT_FLOAT_EQ(level->mapSize, 30);
    // The centre is added on all three axes, so the first H lands at (1.5, 2, -2).
    EXPECT_EQ(level->characterPositions[0].position, Vector3(5 - 3.5f, 2, -3 + 1.0f));
    for (const engine::LevelPropDesc& p : level->props) {
        if (p.name == "Floor") {
            EXPECT_FLOAT_EQ(p.center.y + p.size.y * 0.5f, 2.0f);
        }
    }
}
