// The replay file: what is written reads back the same, a faulty file is
// refused with the line and the fault, and changed level files are named.
#include "game/autoplay/Replay.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// Values chosen to strain the text format: the largest 64-bit seed, which a signed or
// floating-point parse would spoil, and checksums with a leading zero and with the top bit set.
// The inputs are 11 frames in five runs: 5 idle, 1 tap, 3 with both axes at their limits, 1 with
// small values and 1 tap with a place.
Replay Sample() {
    Replay r;
    r.seed = 18446744073709551615ull;
    r.frameTime = 1.0f / 60.0f;
    r.levels = {{"level_01.level", 0x0123456789abcdefull}, {"level_02.level", 0xfedcba9876543210ull}};
    r.inputs.assign(5, FrameInput{});
    r.inputs.push_back({0, 0, true});
    r.inputs.insert(r.inputs.end(), 3, FrameInput{-127, 127, false});
    r.inputs.push_back({5, -3, false});
    r.inputs.push_back(FrameInput::TapAt(0.25f, 0.9f)); // a button's centre
    return r;
}

std::string Header(const std::string& inputs) {
    return "hideandseek-replay 1\nseed 3\nframe-time 0.02\nlevel level_01.level 0123456789abcdef\n" + inputs;
}
} // namespace

TEST(ReplayFile, ReadsBackWhatItWritesWithRepeatedFramesInOneLine) {
    const Replay r = Sample();
    const std::string text = r.ToText();
    // Each line is a frame count, two axes and the tap flag, then a place if the tap has one. The
    // place is written in ten-thousandths of the screen: 0.25 and 0.9 become 2500 and 9000.
    EXPECT_NE(text.find("\n5 0 0 0\n1 0 0 1\n3 -127 127 0\n1 5 -3 0\n1 0 0 1 2500 9000\nend\n"),
              std::string::npos)
        << text;
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::FromText(text, &back, &error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    // Exact equality, so the frame time must be written with enough digits to read back as the
    // same number.
    EXPECT_EQ(back.frameTime, r.frameTime);
    EXPECT_EQ(back.levels, r.levels);
    EXPECT_EQ(back.inputs, r.inputs);

    const auto path = std::filesystem::path(HS_TEST_BINARY_DIR) / "sample.replay";
    ASSERT_TRUE(r.Save(path.string(), &error)) << error;
    // The target still holds the frames parsed above, so loading has to replace them; appending
    // would leave 22.
    ASSERT_TRUE(Replay::Load(path.string(), &back, &error)) << error;
    EXPECT_EQ(back.inputs, r.inputs);
}

// The cases mark the edges of the format. An axis stops at 127, so 128 is refused, and a place
// stops at 10000. A frame line has four numbers, or six with a place, so five is half a place. A
// run going past the announced count is an error of its own, while too few frames are reported
// once the end line is reached; without that line the file is cut short.
TEST(ReplayFile, RefusesAFaultyFileNamingTheLineAndTheFault) {
    const struct {
        const char* name;
        std::string text;
        const char* mentions;
    } cases[] = {
        {"empty", "", "line 1: not a hideandseek replay"},
        {"another file", "P3\n1 1\n", "line 1: not a hideandseek replay"},
        {"a newer version", "hideandseek-replay 2\n", "version 2"},
        {"no seed", "hideandseek-replay 1\nframe-time 0.02\n", "line 2: expected \"seed N\""},
        {"a frame time of 0", "hideandseek-replay 1\nseed 3\nframe-time 0\n", "line 3"},
        {"a short checksum", "hideandseek-replay 1\nseed 3\nframe-time 0.02\nlevel a.level 12\n", "16-digit"},
        {"no input count", Header("1 0 0 0\nend\n"), "line 5: expected \"inputs N\""},
        {"an axis out of range", Header("inputs 1\n1 128 0 0\nend\n"), "line 6"},
        {"a tap of 2", Header("inputs 1\n1 0 0 2\nend\n"), "TAP 0 or 1"},
        {"a tap's place past the screen", Header("inputs 1\n1 0 0 1 10001 0\nend\n"), "from 0 to 10000"},
        {"a place without a tap", Header("inputs 1\n1 0 0 0 5000 5000\nend\n"), "after TAP 1"},
        {"half a place", Header("inputs 1\n1 0 0 1 5000\nend\n"), "TAP 0 or 1"},
        {"a run of 0 frames", Header("inputs 1\n0 0 0 0\nend\n"), "FRAMES 1 or more"},
        {"more frames than announced", Header("inputs 2\n3 0 0 0\nend\n"), "more frames of input"},
        {"fewer frames than announced", Header("inputs 4\n3 0 0 0\nend\n"), "add up to 3 frames, not 4"},
        {"cut short", Header("inputs 4\n3 0 0 0\n"), "cut short"},
        {"text after the end", Header("inputs 1\n1 0 0 0\nend\nmore\n"), "text after"},
        {"a huge count", Header("inputs 99999999999\n"), "more frames than a replay holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::FromText(c.text, &r, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    Replay r;
    // A missing file and a directory: some systems let a directory be opened as a file and fail
    // only when it is read, so an open that succeeds is not enough for Load.
    for (const std::string& path :
         {std::string("/nonexistent/run.replay"), std::string(HS_TEST_BINARY_DIR)}) {
        EXPECT_FALSE(Replay::Load(path, &r, &error));
        EXPECT_NE(error.find("cannot read " + path), std::string::npos) << error;
    }
}

// Files are compared by name as well as by checksum. The renamed case has the same bytes and is
// still reported, by its position in the list, because which file is level 1 has changed.
TEST(ReplayFile, NamesEveryLevelFileThatDiffersFromTheRecordedOnes) {
    const Replay r = Sample();
    const LevelChecksum one = r.levels[0], two = r.levels[1];
    const struct {
        const char* name;
        std::vector<LevelChecksum> now;
        const char* says;
    } cases[] = {
        {"the same", {one, two}, ""},
        {"one edited", {one, {two.file, two.checksum + 1}}, "level_02.level has changed"},
        {"one added", {one, two, {"level_03.level", 7}}, "level_03.level is new"},
        {"one removed", {one}, "level_02.level is gone"},
        {"one renamed",
         {{"level_1.level", one.checksum}, two},
         "level 1 is level_1.level, was level_01.level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, not a part of it, so one difference must give exactly one
        // statement.
        EXPECT_EQ(r.LevelsDiffer(c.now), c.says);
    }
}

TEST(ReplayFile, ChecksumsFollowTheLevelFilesBytes) {
    const auto dir = std::filesystem::path(HS_TEST_BINARY_DIR) / "checksum_levels";
    // Cleared first, since files left by an earlier run would upset the count of two.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before the checksums are taken.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("level_01.level", "one");
    write("level_02.level", "two");
    const auto before = LevelChecksums(dir.string());
    ASSERT_EQ(before.size(), 2u);
    // Expects order by file name, which a directory listing alone does not promise.
    EXPECT_EQ(before[0].file, "level_01.level");
    EXPECT_NE(before[0].checksum, before[1].checksum);
    write("level_02.level", "two!");
    const auto after = LevelChecksums(dir.string());
    // Only the second file was rewritten, so the first entry must stay equal in both name and
    // checksum.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1].checksum, before[1].checksum);
}
