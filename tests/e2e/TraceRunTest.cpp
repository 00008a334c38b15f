// Runs the headless game with --trace and follows its state walk from outside:
// boot, the stored level's lobby, a scripted tap on play, then the role reveal,
// the countdown and the match with their timings, the match's result and the
// run's closing summary; a second run on the same save folder starts at the
// level the first run stored.
#include "game/content/LevelScenes.h"
#include "tests/common/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {
struct TraceLine {
    double time;
    std::string state;
    int level;
    std::string mode;
};
struct GameRun {
    int exitCode;
    std::string output;
    std::vector<TraceLine> trace;
};

GameRun RunGame(const std::string& arguments) {
    const testutil::CommandRun process = testutil::RunCommand(std::string(HS_GAME_BINARY) + " " + arguments);
    GameRun run{process.exitCode, process.output, {}};
    const std::regex line(R"(\[trace\] ([0-9.]+) ([A-Z_]+) level=([0-9]+) mode=([A-Z]+))");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it) {
        run.trace.push_back({std::stod((*it)[1]), (*it)[2], std::stoi((*it)[3]), (*it)[4]});
    }
    return run;
}
} // namespace

TEST(TraceRun, TheHeadlessGameWalksFromTheLobbyIntoPlayWithItsTimings) {
    const std::filesystem::path save = std::filesystem::path(HS_TEST_BINARY_DIR) / "trace-run-save";
    std::filesystem::remove_all(save);
    constexpr double frame = 1.0 / 60.0;
    // 50 s of game time: 2 s in the lobby, 2 s role, 3 s countdown and the match.
    const GameRun first =
        RunGame("--headless --trace --tap-play-at 2 --frames 3000 --seed 7 --data-dir " + save.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_GE(first.trace.size(), 5u) << first.output;
    const std::vector<std::string> walk = {"LOBBY", "SHOW_ROLE", "PRE_START_GAME", "IN_GAME", "END_GAME"};
    for (size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(first.trace[i].state, walk[i]) << first.output;
        EXPECT_EQ(first.trace[i].level, 1);
    }
    const auto& t = first.trace;
    EXPECT_LT(t[0].time, 0.1);                 // the first level's lobby right after boot
    EXPECT_NEAR(t[1].time, 2.0, frame + 1e-3); // the tap
    // The role screen closes in the first frame past 2 s, the countdown in the first frame below 0.
    EXPECT_GT(t[2].time - t[1].time, 2.0 - 1e-3);
    EXPECT_LE(t[2].time - t[1].time, 2.0 + 2 * frame);
    EXPECT_GT(t[3].time - t[2].time, 3.0 - 1e-3);
    EXPECT_LE(t[3].time - t[2].time, 3.0 + 2 * frame);
    ASSERT_TRUE(t[1].mode == "HIDE" || t[1].mode == "SEEK");
    // The match lasts the first level file's play time for the drawn mode.
    const auto files = LevelScenes::ListLevelFiles(std::string(HS_CONTENT_DIR) + "/levels");
    ASSERT_FALSE(files.empty());
    const auto level1 = LevelScenes::LoadLevelFile(files.front());
    ASSERT_TRUE(level1) << level1.error().ToString();
    const double playTime = t[1].mode == "HIDE" ? level1->timeToPlayHiderMode : level1->timeToPlaySeekerMode;
    EXPECT_NEAR(t[4].time - t[3].time, playTime, 2 * frame);
    // A win (hide mode, time survived) stores the next level; a loss stores nothing new.
    const bool hide = t[1].mode == "HIDE";
    const int storedLevel = hide ? 2 : 1;
    // The end of the match says how it ended and what the player holds; so does the run's last line.
    const std::string result = hide ? "WIN" : "LOSE";
    const std::string reason = hide ? "hid-until-time-up" : "time-up";
    const std::string gold = hide ? "100" : "0";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        first.output, m,
        std::regex(R"(\[trace\] ([0-9.]+) result=(\w+) reason=([\w-]+) gold=(-?\d+) level=1 mode=)" +
                   t[1].mode)))
        << first.output;
    EXPECT_NEAR(std::stod(m[1]), t[4].time, 1e-6);
    EXPECT_EQ(m[2], result);
    EXPECT_EQ(m[3], reason);
    EXPECT_EQ(m[4], gold);
    const std::string summary =
        "level=1 mode=" + t[1].mode + " result=" + result + " gold=" + gold + " keys=0 frames=3000";
    EXPECT_NE(first.output.find(summary), std::string::npos) << first.output;

    const GameRun second = RunGame("--headless --trace --frames 30 --data-dir " + save.string());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_FALSE(second.trace.empty()) << second.output;
    EXPECT_EQ(second.trace[0].state, "LOBBY");
    EXPECT_EQ(second.trace[0].level, storedLevel);
    // No match ended in this run: the summary names the level waiting in the lobby.
    EXPECT_NE(second.output.find("level=" + std::to_string(storedLevel) +
                                 " mode=NONE result=NONE gold=" + gold + " keys=0 frames=30"),
              std::string::npos)
        << second.output;
    std::filesystem::remove_all(save);
}
