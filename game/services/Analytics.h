#pragma once
// Stand-in for Analytics, awaiting its own issue: records each event call
// ("LogEndGameWin 1 HIDE") instead of sending it, in the current world's log
// of calls (the latest ones), so each world starts with none.
#include "engine/core/World.h"
#include "game/flow/GameMode.h"

#include <string>
#include <vector>

class Analytics {
public:
    static void LogTapToPlay() { Record("LogTapToPlay"); }
    /// The player's footstep loop started (the joystick moved the player).
    static void LogFirstLogJoystick() { Record("LogFirstLogJoystick"); }
    static void LogCollectCoinLevel1(int value) { Record("LogCollectCoinLevel1 " + std::to_string(value)); }
    static void LogEndGameWin(int lvl, GameMode gameMode) {
        Record("LogEndGameWin " + std::to_string(lvl) + Mode(gameMode));
    }
    static void LogEndGameLose(int lvl, GameMode gameMode) {
        Record("LogEndGameLose " + std::to_string(lvl) + Mode(gameMode));
    }
    static void LogTimeWinLevel1(int value) { Record("LogTimeWinLevel1 " + std::to_string(value)); }
    static void LogTimeLoseLevel1(int value) { Record("LogTimeLoseLevel1 " + std::to_string(value)); }
    static void LogLevelCollectKeyTheFirst(int level) {
        Record("LogLevelCollectKeyTheFirst " + std::to_string(level));
    }
    static void LogLevelCollectKeyTheSecond(int level) {
        Record("LogLevelCollectKeyTheSecond " + std::to_string(level));
    }
    static void LogLevelCollectRainBowTheFirst(int lvl) {
        Record("LogLevelCollectRainBowTheFirst " + std::to_string(lvl));
    }
    static void LogLevelCollectRainBowTheSecond(int lvl) {
        Record("LogLevelCollectRainBowTheSecond " + std::to_string(lvl));
    }
    /// An event by its name alone ("Monetize_no_reward").
    static void LogEventByName(const std::string& name) { Record("LogEventByName " + name); }

    /// The current world's calls, oldest first.
    static std::vector<std::string>& Calls() { return engine::World::Current().Service<CallLog>().calls; }

private:
    struct CallLog {
        std::vector<std::string> calls;
    };
    /// Only the latest calls are kept, so a long run does not grow.
    static constexpr size_t kCallHistory = 4096;
    static void Record(std::string call) {
        std::vector<std::string>& calls = Calls();
        if (calls.size() >= kCallHistory) {
            calls.erase(calls.begin(), calls.begin() + kCallHistory / 2);
        }
        calls.push_back(std::move(call));
    }
    static std::string Mode(GameMode mode) {
        return mode == GameMode::HIDE ? " HIDE" : mode == GameMode::SEEK ? " SEEK" : " NONE";
    }
};
