// Plays every shipped level in both modes, one after another in one run (as a
// player going from level to level would), with a fixed seed, from the lobby
// to a decided result: the level file's spawn points are populated, the match
// ends by its own rules, nothing logs an error, and the pools stay bounded:
// characters and pickups are reused between levels, never made again.
#include "engine/core/Log.h"
#include "engine/time/Random.h"
#include "game/collectibles/Collectible.h"
#include "game/content/LevelScenes.h"
#include "game/data/DataLevel.h"
#include "tests/game/flow/BootedGame.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

std::string Errors(const engine::LogCapture& log) {
    std::string all;
    for (const std::string& m : log.Messages(engine::LogLevel::Error)) {
        all += m + "\n";
    }
    return all;
}

// Objects of a kind, by a key, counted over every object the world holds (pooled ones included).
// `skip` leaves out objects that are not the pool's (the rainbow pickup's body is a Character with no role).
template <class T, class Key>
std::map<Key, size_t> CountAll(Key (*key)(const T&), bool (*skip)(const T&) = nullptr) {
    std::map<Key, size_t> counts;
    for (const T* object : engine::FindObjectsOfType<T>(true)) {
        if (!skip || !skip(*object)) {
            ++counts[key(*object)];
        }
    }
    return counts;
}

int RoleKey(const Character& c) {
    return static_cast<int>(c.GetRole());
}
bool NoRole(const Character& c) {
    return c.GetRole() == Role::NotSet;
}
// Pickups share a pool stack when their parameters are equal.
size_t PickupKey(const Collectible& c) {
    return CollectibleParameterHash{}(c.Parameter());
}

// The most any one match has needed of each key so far.
template <class Key>
void RaiseTo(std::map<Key, size_t>& most, const std::map<Key, size_t>& needed) {
    for (const auto& [k, n] : needed) {
        most[k] = std::max(most[k], n);
    }
}

} // namespace

TEST(EveryLevel, PlaysToADecidedResultInBothModesWithoutAnErrorAndThePoolsStayBounded) {
    const auto files = LevelScenes::ListLevelFiles(std::string(HS_CONTENT_DIR) + "/levels");
    ASSERT_FALSE(files.empty());
    engine::LogCapture log;
    BootedGame game({}, GameBootOptions{}); // the shipped level files
    std::map<int, size_t> charactersNeeded;
    std::map<size_t, size_t> pickupsNeeded;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto data = LevelScenes::LoadLevelFile(files[i]);
        ASSERT_TRUE(data) << data.error().ToString();
        const int levelIndex = static_cast<int>(i) + 1;
        for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
            if (mode == GameMode::SEEK && data->IsSpecialLevel()) {
                continue; // always played hiding
            }
            const bool hide = mode == GameMode::HIDE;
            SCOPED_TRACE(files[i] + (hide ? " hide" : " seek"));
            // The next level, or a retry of this one: wait for its new scene's lobby.
            const LevelManager* before = game.gm().CurrentLevelManager();
            const uint64_t previous = before ? before->GetInstanceID() : 0;
            game.gm().LoadLevelScene(levelIndex);
            game.StepUntil(
                [&] {
                    const LevelManager* now = game.gm().CurrentLevelManager();
                    return game.state() == GameState::LOBBY && now && now->GetInstanceID() != previous;
                },
                600);
            ASSERT_EQ(game.gm().CurrentLevel, levelIndex);
            engine::Random::InitState(11);
            game.gm().StartCurrentLevel();
            game.gm().CurrentGameMode = mode;
            game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);

            LevelManager& level = game.level();
            ASSERT_NE(level.Player(), nullptr);
            ASSERT_TRUE(level.Player()->IsAlive());
            EXPECT_EQ(level.Characters().size(), data->characterPositions.size());
            EXPECT_EQ(level.Hiders().size() + level.Seekers().size(), data->characterPositions.size());
            EXPECT_EQ(level.Seekers().size(), hide ? static_cast<size_t>(data->seekerAmount) : 1u);
            EXPECT_EQ(level.Collectibles().size(), data->collectiblePositions.size());

            // What this match needs; the pools may hold no more than the most any match has needed.
            std::map<int, size_t> characters;
            std::map<size_t, size_t> pickups;
            for (const auto& c : level.Characters()) {
                ++characters[RoleKey(*c)];
            }
            for (const auto& p : level.Collectibles()) {
                if (p) {
                    ++pickups[PickupKey(*p)];
                }
            }
            RaiseTo(charactersNeeded, characters);
            RaiseTo(pickupsNeeded, pickups);
            EXPECT_EQ(CountAll<Character>(&RoleKey, &NoRole), charactersNeeded)
                << "characters made beyond the pool's need";
            // A kind's template is learnt from one copy, kept for that kind: at most one beyond the need.
            for (const auto& [key, n] : CountAll<Collectible>(&PickupKey)) {
                EXPECT_LE(n, std::max<size_t>(pickupsNeeded[key], 1))
                    << "pickups made beyond the pool's need";
            }

            const float playTime = hide ? data->timeToPlayHiderMode : data->timeToPlaySeekerMode;
            const int frames = static_cast<int>((playTime + 5.0f) * 30.0f);
            game.StepUntil([&] { return game.state() == GameState::END_GAME; }, frames, 1.0f / 30.0f);
            EXPECT_NE(level.Result, LevelResult::NotDecided);
            EXPECT_STRNE(level.ResultReason, "");
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
        }
    }
}
