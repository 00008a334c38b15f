// A character in a running match: a catch by a Seeker ends the level, and
// picked-up gold and keys reach the player's profile; on a real level the
// computer characters walk, and all stop when the level ends.
#include "engine/core/Transform.h"
#include "game/data/Profile.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "tests/game/flow/BootedGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// The catch is not called directly: the seeker is only placed, and the running game has to see the
// player, kill it and move on to END_GAME by itself.
TEST(CaughtInPlay, ASeekerThatSeesThePlayerInHideModeEndsTheLevelAsLost) {
    BootedGame game;
    Character* seeker = game.AddCharacter(Role::Seeker);
    seeker->transform()->SetPosition({0, 0.5f, -40}); // out of sight until the match runs
    game.gm().StartCurrentLevel();
    // In hide mode the player is on the hiders' side, so a seeker's catch counts as a loss.
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    Character* player = game.level().Player();
    ASSERT_TRUE(player && player->IsAlive());

    const engine::Vector3 at = player->transform()->position();
    // Three units behind the player along Z, with a yaw of 0, puts the player straight ahead and
    // well within the default view distance of 7.
    seeker->transform()->SetPosition(at + engine::Vector3{0, 0, -3});
    seeker->transform()->SetEulerAngles({0, 0, 0}); // facing +Z, toward the player
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 120);
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(game.level().Result, LevelResult::Lose);
    const auto& calls = SoundManager::Instance()->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopFootStep"), calls.end());
}

// Amounts are rounded to the nearest whole number and halves go to the even one: 2.5 pays 2 gold,
// 3.5 pays 4 and 4.4 pays 4. Speed never touches the profile, and neither does anything a computer
// hider picks up.
TEST(InPlay, GoldAndKeysReachThePlayersProfileRoundedToEvenAndNothingElseDoes) {
    BootedGame game;
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    Character* player = game.level().Player();
    Character* hider = game.AddCharacter(Role::Hider);
    Profile& profile = *game.gm().Profile();
    struct Case {
        Character* who;
        CollectibleType type;
        float amount;
        int gold, keys; // change in the profile
    };
    const Case cases[] = {
        {player, CollectibleType::Gold, 2.5f, 2, 0},  {player, CollectibleType::Gold, 3.5f, 4, 0},
        {player, CollectibleType::Gold, 4.4f, 4, 0},  {player, CollectibleType::Key, 1.0f, 0, 1},
        {player, CollectibleType::Speed, 5.0f, 0, 0}, {hider, CollectibleType::Gold, 10.0f, 0, 0},
        {hider, CollectibleType::Key, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        // The profile keeps its totals from case to case, so each case compares the change and not
        // the balance.
        const int gold = profile.GetGold(), keys = profile.GetKey();
        Analytics::Calls().clear();
        c.who->InstantUseResource(c.type, c.amount);
        EXPECT_EQ(profile.GetGold() - gold, c.gold) << static_cast<int>(c.type) << " " << c.amount;
        EXPECT_EQ(profile.GetKey() - keys, c.keys) << static_cast<int>(c.type) << " " << c.amount;
        // The player's key is reported with the level it was found on.
        const std::string level = std::to_string(game.gm().CurrentLevel);
        // One key is reported by two entries, both carrying the current level. In the other cases
        // the expected list is empty, so gold, speed and the hider's key must report nothing at
        // all.
        const std::vector<std::string> reported =
            c.keys ? std::vector<std::string>{"LogLevelCollectKeyTheFirst " + level,
                                              "LogLevelCollectKeyTheSecond " + level}
                   : std::vector<std::string>{};
        EXPECT_EQ(Analytics::Calls(), reported);
    }
}

TEST(InPlay, OnTheFirstLevelComputerCharactersWalkAndAllStopWhenTheLevelEnds) {
    BootedGame game({}, GameBootOptions{});
    // Unlike the tests above, this one boots with default options and waits for the level manager
    // to exist and then for the lobby before it starts the level.
    game.StepUntil([&] { return GameManager::Instance->CurrentLevelManager() != nullptr; }, 600);
    game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 600);
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 600);
    // The player's body out of the rays: no catch ends this match early.
    game.level().Player()->GetCharacterController()->SetEnabled(false);
    // Pairs each computer character with its position before the walk. Empty references and the
    // player are skipped.
    std::vector<std::pair<Character*, engine::Vector3>> cast;
    for (const engine::Ref<Character>& c : game.level().Characters()) {
        if (c && !c->IsPlayer()) {
            cast.emplace_back(c.get(), c->transform()->position());
        }
    }
    ASSERT_FALSE(cast.empty());
    game.Step(120);
    bool seekerMoved = false, hiderMoved = false;
    for (const auto& [c, from] : cast) {
        // A character counts as moved when it ends more than one unit from its start. One walker
        // per role is enough, since the flags are combined with or.
        const bool moved = (c->transform()->position() - from).magnitude() > 1.0f;
        (c->GetRole() == Role::Seeker ? seekerMoved : hiderMoved) |= moved;
    }
    EXPECT_TRUE(seekerMoved);
    EXPECT_TRUE(hiderMoved || game.level().Hiders().size() == 1); // the player may be the only hider

    // The match is ended by hand, as the player can no longer be caught.
    game.level().EndGame(LevelResult::Win);
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 300);
    // The loop takes the pairs by reference because it overwrites the stored start with the place
    // where each character stopped. The last loop measures from there.
    for (auto& [c, at] : cast) {
        EXPECT_TRUE(c->GetNavMeshAgent()->isStopped) << c->gameObject()->name();
        at = c->transform()->position();
    }
    // A stopped agent alone does not prove that the body rests, so more frames run and each
    // character must stay within a thousandth of a unit.
    game.Step(60);
    for (const auto& [c, at] : cast) {
        EXPECT_LT((c->transform()->position() - at).magnitude(), 1e-3f) << c->gameObject()->name();
    }
}
