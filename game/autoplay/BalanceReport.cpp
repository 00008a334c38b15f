/*
 * Turns decided match records into one averaged row per level and mode, then prints such rows as
 * JSON or as a text table. SummariseBalance comes first; its rows, with the run's totals, go to
 * BalanceJson or BalanceTable. Those two only format: neither changes the rows, and both work out
 * the speed ratio from the same totals.
 */
#include "game/autoplay/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {
const char* ModeName(GameMode mode) {
    return mode == GameMode::HIDE ? "HIDE" : mode == GameMode::SEEK ? "SEEK" : "NONE";
}

// Sets the number of decimals, which std::to_string cannot do for a double.
std::string Fixed(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}
} // namespace

std::vector<BalanceRow> SummariseBalance(const std::vector<MatchRecord>& matches) {
    std::map<std::pair<int, int>, BalanceRow> rows;
    for (const MatchRecord& m : matches) {
        if (m.result == LevelResult::NotDecided) {
            continue;
        }
        // The first match of a pair creates its row with zero counts, so a pair with no decided
        // match gets no row.
        BalanceRow& row = rows[{m.level, static_cast<int>(m.mode)}];
        row.level = m.level;
        row.mode = m.mode;
        ++row.matches;
        row.wins += m.result == LevelResult::Win ? 1 : 0;
        // The mean fields hold running sums until the loop below divides them.
        row.meanSeconds += m.seconds;
        row.meanCatches += m.catches;
        row.meanPickups += m.pickups;
        row.meanChased += m.chasedSeconds;
    }
    std::vector<BalanceRow> out;
    for (auto& [key, row] : rows) {
        // Never zero, as a row exists only once a match was counted: 10, 20 and 30 seconds give 60
        // / 3 = 20.
        const double n = row.matches;
        row.meanSeconds /= n;
        row.meanCatches /= n;
        row.meanPickups /= n;
        row.meanChased /= n;
        out.push_back(row);
    }
    return out;
}

std::string BalanceJson(const std::vector<BalanceRow>& rows, const BalanceRunInfo& info) {
    // No wall time gives 0 rather than infinity, which JSON cannot hold.
    const double speed = info.wallSeconds > 0 ? info.simulatedSeconds / info.wallSeconds : 0.0;
    std::string json = "{\n";
    json += "  \"seed\": " + std::to_string(info.seed) + ",\n";
    json += "  \"matchesPerLevelAndMode\": " + std::to_string(info.matchesPerCase) + ",\n";
    json += "  \"simulatedSeconds\": " + Fixed(info.simulatedSeconds, 3) + ",\n";
    json += "  \"wallSeconds\": " + Fixed(info.wallSeconds, 3) + ",\n";
    json += "  \"simulatedSecondsPerWallSecond\": " + Fixed(speed, 1) + ",\n";
    json += "  \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        // The comma goes before each row but the first, because JSON allows none after the last.
        json += i == 0 ? "\n" : ",\n";
        // The win rate is a fraction here: 3 wins in 4 give 0.7500, where the table shows 75%.
        json += "    {\"level\": " + std::to_string(r.level) + ", \"mode\": \"" + ModeName(r.mode) +
                "\", \"matches\": " + std::to_string(r.matches) + ", \"wins\": " + std::to_string(r.wins) +
                ", \"winRate\": " + Fixed(r.WinRate(), 4) +
                ", \"meanMatchSeconds\": " + Fixed(r.meanSeconds, 3) +
                ", \"meanCatches\": " + Fixed(r.meanCatches, 3) +
                ", \"meanPickups\": " + Fixed(r.meanPickups, 3) +
                ", \"meanChasedSeconds\": " + Fixed(r.meanChased, 3) + "}";
    }
    json += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

std::string BalanceTable(const std::vector<BalanceRow>& rows, const BalanceRunInfo& info) {
    std::string table = "level  mode  matches  win rate  mean time  catches  pickups  chased\n";
    for (const BalanceRow& r : rows) {
        char line[160];
        // Each width, with its % or s sign, matches the header's column, so change both together.
        std::snprintf(line, sizeof line, "%5d  %-4s  %7d  %7.0f%%  %8.1fs  %7.2f  %7.2f  %5.1fs\n", r.level,
                      ModeName(r.mode), r.matches, 100.0 * r.WinRate(), r.meanSeconds, r.meanCatches,
                      r.meanPickups, r.meanChased);
        table += line;
    }
    const double speed = info.wallSeconds > 0 ? info.simulatedSeconds / info.wallSeconds : 0.0;
    table += "simulated " + Fixed(info.simulatedSeconds, 1) + " s in " + Fixed(info.wallSeconds, 2) +
             " s of wall time: " + Fixed(speed, 0) + "x real time\n";
    return table;
}
