// Records a headless autoplay run with the real executable and plays it
// back: the replay's trace (every state change, catch and result, and the
// bot's match lines) is the recorded run's, byte for byte. A replay whose
// level files changed, and a file that is no replay, are refused with a
// message and their own exit codes.
#include "tests/common/RunCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {
using GameRun = testutil::CommandRun;

// Both strings reach the shell as they stand, so a launcher has to end in its own space to stay
// apart from the binary's path.
GameRun RunGame(const std::string& arguments, const std::string& launcher = "") {
    return testutil::RunCommand(launcher + std::string(HS_GAME_BINARY) + " " + arguments);
}

// The lines a run's course shows: the trace and the bot's match lines (not
// the wall-clock speed line).
std::string Course(const std::string& output) {
    std::istringstream in(output);
    std::string line, course;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, so a tag quoted further
        // along doesn't count. Anything else the two streams print is dropped, and so can't upset
        // a comparison of two courses.
        if (line.rfind("[info] [trace]", 0) == 0 || line.rfind("[info] [autoplay]", 0) == 0 ||
            line.rfind("[info] Headless run:", 0) == 0) {
            course += line + "\n";
        }
    }
    return course;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Emptied on each call, so a replay left by an earlier run can't pass for one just recorded. Each
// test uses its own name, since a shared one would let one test delete another's files.
std::filesystem::path Folder(const char* name) {
    const auto dir = std::filesystem::path(HS_TEST_BINARY_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

TEST(ReplayRun, PlaysARecordedAutoplayRunBackToTheSameTraceFrameForFrame) {
    const auto dir = Folder("replay_same");
    const std::string file = (dir / "run.replay").string();
    const GameRun recorded = RunGame("--headless --autoplay --matches 2 --seed 5 --trace --record " + file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string course = Course(recorded.output);
    // These two checks keep the comparison below from passing on nothing: two empty courses would
    // be equal as well.
    EXPECT_NE(course.find("[autoplay] match=2"), std::string::npos) << course;
    EXPECT_NE(course.find("caught"), std::string::npos) << "a run where something happens: " << course;

    // No seed, match count or autoplay is given here; what the replay needs of the recorded run
    // has to come from the file.
    const GameRun replayed = RunGame("--headless --trace --replay " + file);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(Course(replayed.output), course);
}

TEST(ReplayRun, PlaysBackInTheWindowToTheHeadlessRunsTrace) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no xvfb-run to open a window in";
    }
    const auto dir = Folder("replay_window");
    const std::string file = (dir / "run.replay").string();
    const GameRun recorded = RunGame("--headless --autoplay --matches 1 --seed 6 --trace --record " + file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const GameRun replayed =
        RunGame("--replay " + file + " --trace", R"(xvfb-run -a -s "-screen 0 540x960x24" )");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    // Cuts the course at the headless summary. Where that line is absent, find gives npos and
    // substr keeps the whole text, so the same call serves the windowed and the headless run.
    auto withoutSummary = [](std::string course) {
        return course.substr(0, course.find("[info] Headless run:"));
    };
    EXPECT_EQ(withoutSummary(Course(replayed.output)), withoutSummary(Course(recorded.output)));
    EXPECT_NE(Course(replayed.output).find("result="), std::string::npos) << replayed.output;
}

TEST(ReplayRun, RefusesAReplayOfChangedLevelsAndAFileThatIsNoReplay) {
    const auto dir = Folder("replay_refused");
    const std::string file = (dir / "run.replay").string();
    ASSERT_EQ(RunGame("--headless --autoplay --matches 1 --seed 2 --record " + file).exitCode, 0);
    std::string text = Read(file);
    const size_t at = text.find("level level_02.level ");
    ASSERT_NE(at, std::string::npos) << text;
    // The searched text ends in a space, so this is the first character of the value after the
    // level's name. It is a reference into text, which must not be resized before the write below.
    char& digit = text[at + std::string("level level_02.level ").size()];
    // Always a different character, and the length stays the same: '0' becomes '1', and '7', say,
    // becomes '0'.
    digit = digit == '0' ? '1' : '0';
    const std::string changed = (dir / "changed.replay").string();
    // The unnamed stream closes at the end of this statement, so the file is fully written before
    // the game opens it.
    std::ofstream(changed) << text;

    const GameRun refused = RunGame("--headless --replay " + changed);
    EXPECT_EQ(refused.exitCode, 5) << refused.output;
    EXPECT_NE(refused.output.find("level_02.level has changed"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("[trace]"), std::string::npos) << "nothing is played";

    const std::string cut = (dir / "cut.replay").string();
    // Read again from the untouched recording, because text now holds the altered digit.
    const std::string whole = Read(file);
    std::ofstream(cut) << whole.substr(0, whole.rfind("end\n")); // the copy stopped before its last line
    const struct {
        std::string path;
        const char* says;
    } bad[] = {{cut, "cut short"}, {(dir / "missing.replay").string(), "cannot read"}};
    // Both cases exit with 4, unlike the 5 for changed levels, so only the message tells them
    // apart. Nothing creates missing.replay in the freshly emptied folder.
    for (const auto& b : bad) {
        const GameRun run = RunGame("--headless --replay " + b.path);
        EXPECT_EQ(run.exitCode, 4) << run.output;
        EXPECT_NE(run.output.find(b.says), std::string::npos) << run.output;
    }
}
