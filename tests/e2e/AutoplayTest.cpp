// The bot plays the shipped game in-process with fixed seeds, through the
// same taps and joystick a person uses: every level in both modes (the
// balance plan), and a run that goes on from match to match by tapping, as a
// player does. After every match: its result was decided once, nothing
// logged an error, the pools hold no more characters and pickups than the
// biggest level needs and do not grow when a level is played again, and the
// save agrees with the game.
#include "app/EndGameTapInput.h"
#include "app/GameBoot.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/autoplay/AutoplayRun.h"
#include "game/characters/Character.h"
#include "game/collectibles/Collectible.h"
#include "game/content/LevelScenes.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {
// What the levels need at most: idle characters are kept per role, so the
// pool holds at most the most hiders (every point but the player's, seeking),
// the most seekers and one player of each side.
struct Needs {
    size_t characters = 0;
    int levels = 0;
};

Needs LevelNeeds() {
    Needs needs;
    size_t hiders = 0, seekers = 0;
    for (const std::string& file : LevelScenes::ListLevelFiles(std::string(HS_CONTENT_DIR) + "/levels")) {
        const auto data = LevelScenes::LoadLevelFile(file);
        EXPECT_TRUE(data) << file;
        if (!data) {
            continue;
        }
        ++needs.levels;
        hiders = std::max(hiders, data->characterPositions.size() - 1);
        seekers = std::max(seekers, static_cast<size_t>(data->seekerAmount));
    }
    needs.characters = hiders + seekers + 2;
    return needs;
}

std::string Errors(const engine::LogCapture& log) {
    std::string all;
    for (const std::string& m : log.Messages(engine::LogLevel::Error)) {
        all += m + "\n";
    }
    return all;
}

struct Played {
    std::vector<MatchRecord> matches;
    std::set<std::pair<int, int>> levelsAndModes;
};

struct PoolSizes {
    size_t characters = 0;
    size_t pickups = 0;
};

// Boots the shipped game on a fresh in-memory save and lets the bot play it.
Played Autoplay(const AutoplaySettings& settings, unsigned long long seed, int maxFrames) {
    const Needs needs = LevelNeeds();
    engine::LogCapture log;
    engine::World world;
    engine::Random::InitState(seed);
    RegisterGameScenes(world, GameBootOptions{});
    engine::Scene* boot = world.LoadScene(0);
    EXPECT_NE(boot, nullptr);
    if (!boot) {
        return {};
    }
    AddScreenTapInputs(*boot);
    Played played;
    std::map<std::pair<int, int>, PoolSizes> afterFirst; // by level and mode
    AutoplayRun run(settings);
    int wins = 0;
    int maxReached = 1; // before the match that ends
    run.onMatchEnd = [&](const MatchRecord& m) {
        SCOPED_TRACE("match " + std::to_string(m.number) + " level " + std::to_string(m.level) +
                     (m.mode == GameMode::HIDE ? " hide" : " seek"));
        const std::pair<int, int> key{m.level, static_cast<int>(m.mode)};
        played.levelsAndModes.insert(key);
        EXPECT_NE(m.result, LevelResult::NotDecided);
        EXPECT_FALSE(m.reason.empty());
        EXPECT_EQ(m.endings, 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);

        // The rainbow pickup's body is a Character with no role; it is counted with the pickups.
        const auto characters = world.FindObjectsOfType<Character>(true);
        const PoolSizes now{static_cast<size_t>(std::count_if(
                                characters.begin(), characters.end(),
                                [](const Character* c) { return c->GetRole() != Role::NotSet; })),
                            world.FindObjectsOfType<Collectible>(true).size()};
        EXPECT_LE(now.characters, needs.characters);
        if (auto first = afterFirst.find(key); first != afterFirst.end()) {
            EXPECT_LE(now.characters, first->second.characters)
                << "a level played again reuses its characters";
            EXPECT_LE(now.pickups, first->second.pickups) << "a level played again reuses its pickups";
        } else {
            afterFirst[key] = now;
        }

        GameManager& gm = *GameManager::Instance.get();
        wins += m.result == LevelResult::Win ? 1 : 0;
        EXPECT_EQ(gm.Profile()->GetGold(), 100 * wins) << "each win pays 100 gold at the end of the match";
        const auto stored = DataLevel::FromJson(engine::PlayerPrefs::GetString("DataLevel"));
        ASSERT_TRUE(stored) << "the stored level record reads back";
        EXPECT_EQ(stored->Level(), gm.CurrentLevel) << "the level to play next is stored";
        if (m.result == LevelResult::Win && maxReached < needs.levels) {
            EXPECT_EQ(gm.CurrentLevel, m.level + 1)
                << "until every level was reached, a win leads to the next";
        }
        if (m.result == LevelResult::Lose) {
            EXPECT_EQ(gm.CurrentLevel, m.level) << "a loss plays the same level again";
        }
        EXPECT_GE(gm.PlayerDataManager()->GetMaxLevelReached(), m.level);
        maxReached = gm.PlayerDataManager()->GetMaxLevelReached();
    };
    const float frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < maxFrames && !run.Finished(); ++frame) {
        world.Step(frameTime);
        run.AfterFrame(engine::Time::deltaTime());
    }
    EXPECT_TRUE(run.Finished()) << run.Stats().Decided() << " matches decided in " << maxFrames << " frames";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
    played.matches = run.Stats().Matches();
    return played;
}
} // namespace

TEST(Autoplay, PlaysEveryLevelInBothModesToOneDecidedResultEach) {
    AutoplaySettings settings;
    settings.balance = true;
    settings.matches = 2;
    const Needs needs = LevelNeeds();
    const Played played = Autoplay(settings, 3, needs.levels * 2 * 2 * 120 * 60);
    ASSERT_FALSE(played.matches.empty());
    for (int level = 1; level <= needs.levels; ++level) {
        EXPECT_TRUE(played.levelsAndModes.count({level, static_cast<int>(GameMode::HIDE)})) << level;
    }
    EXPECT_GE(played.levelsAndModes.size(), static_cast<size_t>(needs.levels) * 2 - 2)
        << "both modes of every level but the ones always played hiding";
    for (const MatchRecord& m : played.matches) {
        if (m.mode == GameMode::SEEK && m.result == LevelResult::Win) {
            EXPECT_GT(m.catches, 0) << "level " << m.level;
        }
    }
}

TEST(Autoplay, GoesFromMatchToMatchByTappingAsAPlayerDoes) {
    AutoplaySettings settings;
    settings.matches = 6;
    const Played played = Autoplay(settings, 8, 6 * 120 * 60);
    ASSERT_EQ(played.matches.size(), 6u);
    EXPECT_EQ(played.matches.front().level, 1);
    for (size_t i = 1; i < played.matches.size(); ++i) {
        const MatchRecord& before = played.matches[i - 1];
        EXPECT_EQ(played.matches[i].level,
                  before.result == LevelResult::Win ? before.level + 1 : before.level);
    }
}
