#pragma once
// Stand-in for Analytics, awaiting its own issue: records each event call
// ("LogEndGameWin 1 HIDE") instead of sending it.
#include "game/flow/GameMode.h"

#include <string>
#include <vector>

class Analytics {
public:
    static void LogTapToPlay() { Record("LogTapToPlay"); }
    static void LogCollectCoinLevel1(int value) { Record("LogCollectCoinLevel1 " + std::to_string(value)); }
    static void LogEndGameWin(int lvl, GameMode gameMode) {
        Record("LogEndGameWin " + std::to_string(lvl) + Mode(gameMode));
    }
    static void LogEndGameLose(int lvl, GameMode gameMode) {
        Record("LogEndGameLose " + std::to_string(lvl) + Mode(gameMode));
    }
    static void LogTimeWinLevel1(int value) { Record("LogTimeWinLevel1 " + std::to_string(value)); }
    static void LogTimeLoseLevel1(int value) { Record("LogTimeLoseLevel1 " + std::to_string(value)); }

    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }

private:
    static void Record(std::string call) { Calls().push_back(std::move(call)); }
    static std::string Mode(GameMode mode) {
        return mode == GameMode::HIDE ? " HIDE" : mode == GameMode::SEEK ? " SEEK" : " NONE";
    }
};
