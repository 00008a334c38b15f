// A catch in a running match: a Seeker's cone reaches the player, the player
// dies, and the level ends as lost.
#include "engine/core/Transform.h"
#include "game/services/SoundManager.h"
#include "tests/game/flow/BootedGame.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(CaughtInPlay, ASeekerThatSeesThePlayerInHideModeEndsTheLevelAsLost) {
    BootedGame game;
    Character* seeker = game.AddCharacter(Role::Seeker);
    seeker->transform()->SetPosition({0, 0.5f, -40}); // out of sight until the match runs
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    Character* player = game.level().Player();
    ASSERT_TRUE(player && player->IsAlive());

    const engine::Vector3 at = player->transform()->position();
    seeker->transform()->SetPosition(at + engine::Vector3{0, 0, -3});
    seeker->transform()->SetEulerAngles({0, 0, 0}); // facing +Z, toward the player
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 120);
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(game.level().Result, LevelResult::Lose);
    const auto& calls = SoundManager::Instance()->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopFootStep"), calls.end());
}
