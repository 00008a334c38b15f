#pragma once
// The balance report: the bot's matches summed up per level and mode (win
// rate, mean match time, catches, pickups, time chased), as JSON for tools
// and as a table for people.
#include "game/autoplay/MatchStats.h"

#include <string>
#include <vector>

struct BalanceRow {
    int level = 0;
    GameMode mode = GameMode::NONE;
    int matches = 0;
    int wins = 0;
    double meanSeconds = 0; ///< play time used
    double meanCatches = 0; ///< hiding: the player caught; seeking: hiders caught
    double meanPickups = 0;
    double meanChased = 0; ///< seconds with a seeker on the player (hiding only)
    double WinRate() const { return matches > 0 ? static_cast<double>(wins) / matches : 0.0; }
};

/// What the run was, for the report's header.
struct BalanceRunInfo {
    unsigned long long seed = 0;
    int matchesPerCase = 0;
    double simulatedSeconds = 0; ///< game time run
    double wallSeconds = 0;
};

/// One row per level and mode that was played, by level then mode (HIDE first).
/// Matches still undecided are left out.
std::vector<BalanceRow> SummariseBalance(const std::vector<MatchRecord>& matches);
std::string BalanceJson(const std::vector<BalanceRow>& rows, const BalanceRunInfo& info);
std::string BalanceTable(const std::vector<BalanceRow>& rows, const BalanceRunInfo& info);
