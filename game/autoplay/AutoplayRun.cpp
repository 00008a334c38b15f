#include "game/autoplay/AutoplayRun.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

AutoplayRun::AutoplayRun(const AutoplaySettings& s) : settings(s), tapper(s.seed) {
    if (settings.balance) {
        // The table measures the match itself: a loss stands.
        tapper.declineRevives = true;
        const int levels = engine::World::Current().sceneCountInBuildSettings() - 1;
        for (int level = 1; level <= levels; ++level) {
            plan.push_back({level, GameMode::HIDE});
            plan.push_back({level, GameMode::SEEK});
        }
    }
    if (settings.record && settings.replay) {
        settings.record->inputs.reserve(settings.replay->inputs.size());
    }
}

AutoplayRun::~AutoplayRun() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->forcedGameMode = GameMode::NONE;
    }
}

bool AutoplayRun::Finished() const {
    if (settings.replay) {
        return static_cast<size_t>(frames) >= settings.replay->inputs.size();
    }
    if (settings.balance) {
        return planIndex >= plan.size();
    }
    return stats.Decided() >= settings.matches;
}

void AutoplayRun::AfterFrame(float deltaTime) {
    ++frames;
    stats.AfterFrame(deltaTime);
    const std::vector<MatchRecord>& matches = stats.Matches();
    while (reported < matches.size() && matches[reported].result != LevelResult::NotDecided) {
        if (settings.balance && ++playedOfPlanned >= settings.matches) {
            ++planIndex;
            playedOfPlanned = 0;
        }
        if (onMatchEnd) {
            onMatchEnd(matches[reported]);
        }
        ++reported;
    }
    const bool loading = settings.balance && Steer();
    FrameInput input;
    if (loading) {
        // Nothing to tap while the plan's level loads.
    } else if (settings.replay) {
        if (static_cast<size_t>(frames) <= settings.replay->inputs.size()) {
            input = settings.replay->inputs[static_cast<size_t>(frames) - 1];
        }
    } else {
        input = bot.Decide();
        if (const std::optional<FrameInput> tap = tapper.Decide()) {
            input.tap = true;
            input.tapX = tap->tapX;
            input.tapY = tap->tapY;
        }
    }
    if (settings.record) {
        settings.record->inputs.push_back(input);
    }
    feeder.Apply(input);
}

// The balance plan's level and mode: the wanted level is loaded in the lobby
// (after the result screen's button has gone on) and the mode is forced for
// the tap on play that follows.
bool AutoplayRun::Steer() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->GameStateController()->currentState) {
        return false;
    }
    const GameState state = gm->GameStateController()->CurrentGameState();
    const float now = engine::Time::time();
    LevelManager* level = gm->LoadedLevelManager();
    if (!stateKnown || static_cast<int>(state) != lastState || stateLevel.get() != level) {
        stateKnown = true;
        lastState = static_cast<int>(state);
        stateLevel = level;
        stateSince = now;
        loadAsked = false;
    }
    if (loadAsked) {
        return true;
    }
    if (planIndex >= plan.size()) {
        return false;
    }
    if (state == GameState::LOBBY) {
        // A level played only hiding has no seek matches to report.
        while (planIndex < plan.size() && level && gm->CurrentLevel == plan[planIndex].level &&
               plan[planIndex].mode == GameMode::SEEK && level->IsSpecialLevel()) {
            ++planIndex;
        }
        if (planIndex >= plan.size()) {
            return false;
        }
        if (level && gm->CurrentLevel != plan[planIndex].level && loadsOfPlanned >= 2) {
            // The game played another level in its place: it does not load.
            engine::Log::Error(engine::Format("Balance: level {0} does not load; its matches are left out",
                                              plan[planIndex].level));
            const int skipped = plan[planIndex].level;
            while (planIndex < plan.size() && plan[planIndex].level == skipped) {
                ++planIndex;
            }
            loadsOfPlanned = 0;
            return planIndex < plan.size();
        }
        if (!level || gm->CurrentLevel != plan[planIndex].level) {
            loadAsked = level != nullptr;
            if (level) {
                ++loadsOfPlanned;
                gm->LoadLevelScene(plan[planIndex].level);
            }
            return true;
        }
        loadsOfPlanned = 0;
        gm->forcedGameMode = plan[planIndex].mode;
        // Each planned match draws from its own random sequence, made from the
        // run's seed, its level, mode and number, so that tuning one level's
        // file leaves the other levels' rows of the table as they were.
        const uint64_t match = (static_cast<uint64_t>(plan[planIndex].level) << 32) |
                               (static_cast<uint64_t>(plan[planIndex].mode) << 24) |
                               static_cast<uint64_t>(playedOfPlanned + 1);
        if (match != seededMatch) {
            seededMatch = match;
            uint64_t mixed = settings.seed ^ (match * 0x9E3779B97F4A7C15ull);
            mixed = (mixed ^ (mixed >> 31)) * 0xBF58476D1CE4E5B9ull;
            engine::Random::InitState(mixed ^ (mixed >> 29));
        }
    }
    return false;
}
