#pragma once
// Stand-in for Analytics, awaiting its own issue: records each event call
// ("LogEndGameWin 1 HIDE") instead of sending it, in the current world's log
// of calls, so each world starts with none.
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

    /// The current world's calls, oldest first.
    static std::vector<std::string>& Calls() { return engine::World::Current().Service<CallLog>().calls; }

private:
    struct CallLog {
        std::vector<std::string> calls;
    };
    static void Record(std::string call) { Calls().push_back(std::move(call)); }
    static std::string Mode(GameMode mode) {
        return mode == GameMode::HIDE ? " HIDE" : mode == GameMode::SEEK ? " SEEK" : " NONE";
    }
};
