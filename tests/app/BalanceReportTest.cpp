// The balance report sums matches up per level and mode, leaves out a match
// still in play, and writes the same figures as JSON and as a table.
#include "game/autoplay/BalanceReport.h"

#include <gtest/gtest.h>

namespace {
MatchRecord Match(int level, GameMode mode, LevelResult result, float seconds, int catches, int pickups,
                  float chased) {
    MatchRecord m;
    m.level = level;
    m.mode = mode;
    m.result = result;
    m.seconds = seconds;
    m.catches = catches;
    m.pickups = pickups;
    m.chasedSeconds = chased;
    return m;
}
} // namespace

// The matches are given out of order, level 2 first, so the rows' order by level and then mode has
// to come from the summary. The undecided match carries large figures on purpose: counted in, it
// would raise the mean catches of level 1 HIDE from 0.5 to 10 / 3.
TEST(BalanceReport, SumsUpEachLevelAndModeAndLeavesOutUndecidedMatches) {
    const std::vector<MatchRecord> matches = {
        Match(2, GameMode::SEEK, LevelResult::Win, 10, 4, 1, 0),
        Match(1, GameMode::HIDE, LevelResult::Win, 30, 0, 2, 1),
        Match(1, GameMode::HIDE, LevelResult::Lose, 12, 1, 0, 3),
        Match(1, GameMode::SEEK, LevelResult::Lose, 40, 2, 3, 0),
        Match(1, GameMode::HIDE, LevelResult::NotDecided, 5, 9, 9, 9),
    };
    const std::vector<BalanceRow> rows = SummariseBalance(matches);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].mode, GameMode::HIDE);
    EXPECT_EQ(rows[0].matches, 2);
    EXPECT_DOUBLE_EQ(rows[0].WinRate(), 0.5);
    // From the two decided HIDE matches of level 1: (30 + 12) / 2 seconds, (0 + 1) / 2 catches, (2
    // + 0) / 2 pickups and (1 + 3) / 2 seconds chased.
    EXPECT_DOUBLE_EQ(rows[0].meanSeconds, 21.0);
    EXPECT_DOUBLE_EQ(rows[0].meanCatches, 0.5);
    EXPECT_DOUBLE_EQ(rows[0].meanPickups, 1.0);
    EXPECT_DOUBLE_EQ(rows[0].meanChased, 2.0);
    EXPECT_EQ(rows[1].mode, GameMode::SEEK);
    EXPECT_DOUBLE_EQ(rows[1].WinRate(), 0.0);
    EXPECT_EQ(rows[2].level, 2);

    BalanceRunInfo info;
    info.seed = 1;
    info.matchesPerCase = 2;
    // 1000 simulated seconds in 2 of wall time give the speed of 500 that both outputs must show.
    info.simulatedSeconds = 1000;
    info.wallSeconds = 2;
    const std::string json = BalanceJson(rows, info);
    // Matched as exact text, so key order and the number of decimals are part of the format:
    // changing either breaks this test.
    for (const char* text :
         {"\"seed\": 1", "\"simulatedSecondsPerWallSecond\": 500.0",
          "{\"level\": 1, \"mode\": \"HIDE\", \"matches\": 2, \"wins\": 1, \"winRate\": 0.5000, "
          "\"meanMatchSeconds\": 21.000, \"meanCatches\": 0.500, \"meanPickups\": 1.000, "
          "\"meanChasedSeconds\": 2.000}"}) {
        EXPECT_NE(json.find(text), std::string::npos) << text << "\n" << json;
    }
    const std::string table = BalanceTable(rows, info);
    // The spaces are part of the match and pin the column widths.
    EXPECT_NE(table.find("    1  HIDE        2       50%      21.0s     0.50     1.00    2.0s"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("500x real time"), std::string::npos) << table;
    // Both searches must stop at the same place, which means the first rows key is followed
    // directly by an empty array.
    EXPECT_EQ(BalanceJson({}, info).find("\"rows\": []"), BalanceJson({}, info).find("\"rows\""));
}
