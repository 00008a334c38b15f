// Plays every shipped level in both modes in-process, with a fixed seed, from
// the lobby to a decided result: the level file's spawn points are populated,
// the match ends by its own rules and nothing in the run logs an error.
#include "engine/core/Log.h"
#include "engine/time/Random.h"
#include "game/content/LevelScenes.h"
#include "game/data/DataLevel.h"
#include "tests/game/flow/BootedGame.h"

#include <gtest/gtest.h>
#include <string>

TEST(EveryLevel, PlaysToADecidedResultInBothModesWithoutAnError) {
    const auto files = LevelScenes::ListLevelFiles(std::string(HS_CONTENT_DIR) + "/levels");
    ASSERT_FALSE(files.empty());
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
            engine::LogCapture log;
            BootedGame game(
                [&] {
                    engine::PlayerPrefs::SetString("DataLevel", DataLevel(levelIndex, levelIndex).ToJson());
                },
                GameBootOptions{});
            ASSERT_EQ(game.gm().CurrentLevel, levelIndex);
            game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 600);
            engine::Random::InitState(11);
            game.gm().StartCurrentLevel();
            game.gm().CurrentGameMode = mode;
            game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);

            LevelManager& level = game.level();
            ASSERT_NE(level.Player(), nullptr);
            EXPECT_EQ(level.Characters().size(), data->characterPositions.size());
            EXPECT_EQ(level.Hiders().size() + level.Seekers().size(), data->characterPositions.size());
            EXPECT_EQ(level.Seekers().size(), hide ? static_cast<size_t>(data->seekerAmount) : 1u);
            EXPECT_EQ(level.Collectibles().size(), data->collectiblePositions.size());

            const float playTime = hide ? data->timeToPlayHiderMode : data->timeToPlaySeekerMode;
            const int frames = static_cast<int>((playTime + 5.0f) * 30.0f);
            game.StepUntil([&] { return game.state() == GameState::END_GAME; }, frames, 1.0f / 30.0f);
            EXPECT_NE(level.Result, LevelResult::NotDecided);
            EXPECT_STRNE(level.ResultReason, "");
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << [&] {
                std::string all;
                for (const std::string& m : log.Messages(engine::LogLevel::Error)) {
                    all += m + "\n";
                }
                return all;
            }();
        }
    }
}
