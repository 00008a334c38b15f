// The game states' timers and the order of their steps, on the real boot scene.
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/time/Time.h"
#include "game/collectibles/Collectible.h"
#include "game/data/Profile.h"
#include "game/flow/CameraController.h"
#include "game/flow/Constants.h"
#include "game/services/SoundManager.h"
#include "tests/game/flow/BootedGame.h"

#include <gtest/gtest.h>

namespace {
// Boots a whole game in each test and drives it frame by frame, checking when one game state hands
// over to the next. A test usually taps play, steps past the role screen and the countdown, then
// reads the state machine, the level and the recorded call lists of the UI, sound and analytics.
// The player is fetched from the level only after pre-start has been reached, because that is when
// the level is populated. Timer tests step by 0.25 s, which a float adds up without rounding, so a
// limit such as 2.0 s is hit exactly.
engine::Joystick& Movement() {
    return *engine::Joystick::Get(Constants::MAIN_JOINSTICK);
}

// Compares whole entries, arguments included, so "OpenUiWin" would not match a recorded "OpenUiWin
// 137".
bool Called(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A present pickup that counts the steps the game states give it.
struct CountingPickup : Collectible {
    void OnUpdate() override { ++updateCount; }
    int updateCount = 0;
};

// Taps play and forces the drawn mode before the pre-start state populates the level.
void TapPlay(BootedGame& game, GameMode mode) {
    game.gm().StartCurrentLevel();
    // Set after the start call so that it replaces the mode drawn there. No frame runs between the
    // two lines, so the level is still unpopulated when the mode changes.
    game.gm().CurrentGameMode = mode;
}
} // namespace

TEST(GameStates, FirstBootLoadsLevelOneAndOpensTheLobbyAfterTheCameraMove) {
    BootedGame game;
    EXPECT_EQ(game.state(), GameState::LOBBY);
    EXPECT_EQ(game.gm().CurrentLevel, 1);
    EXPECT_EQ(game.world.sceneCount(), 2); // boot scene + level 1, nothing unloaded
    EXPECT_EQ(game.gm().PlayerDataManager()->GetDataLevel(), DataLevel(1, 1, false));
    EXPECT_EQ(game.ui().calls.front(), "OpenLoading true");
    EXPECT_TRUE(Called(game.ui().calls, "OpenLoading false"));
    EXPECT_FALSE(Movement().IsEnabled());
    EXPECT_FALSE(game.ui().UiMainLobby->IsShow());
    // The state is already LOBBY while its panel is still hidden; 65 frames of 1/60 s come to
    // about 1.08 s, just past the move.
    game.Step(65); // the lobby camera move takes 1 s
    EXPECT_TRUE(game.ui().UiMainLobby->IsShow());
}

TEST(GameStates, ChangeStateIgnoresValuesOutsideTheEnumeration) {
    BootedGame game;
    // -1 checks below the first state, 6 and 42 above the last. The valid change after the loop
    // shows that the machine still accepts requests.
    for (int value : {-1, 6, 42}) {
        game.fsm().ChangeState(static_cast<GameState>(value));
        EXPECT_EQ(game.state(), GameState::LOBBY) << value;
    }
    game.fsm().ChangeState(GameState::END_GAME);
    EXPECT_EQ(game.state(), GameState::END_GAME);
}

TEST(GameStates, TheRoleScreenStaysUntilMoreThanTwoSecondsHavePassed) {
    BootedGame game;
    TapPlay(game, GameMode::HIDE);
    EXPECT_EQ(game.state(), GameState::SHOW_ROLE);
    EXPECT_TRUE(game.ui().UiShowRole->IsShow());
    // The limit is compared strictly: after 8 x 0.25 = 2.0 s the screen is still up, and the ninth
    // step, at 2.25 s, closes it and starts the level once.
    game.Step(8, 0.25f); // exactly 2.0 s: not yet
    EXPECT_EQ(game.state(), GameState::SHOW_ROLE);
    game.Step(1, 0.25f);
    EXPECT_EQ(game.state(), GameState::PRE_START_GAME);
    EXPECT_FALSE(game.ui().UiShowRole->IsShow());
    EXPECT_EQ(game.level().startLevelCount, 1);
}

TEST(GameStates, TheCountdownAtExactlyZeroWaitsOneMoreFrameAndHidersStillAct) {
    for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
        SCOPED_TRACE(mode == GameMode::HIDE ? "hide" : "seek");
        BootedGame game;
        Character* hider = game.AddCharacter(Role::Hider);
        Character* seeker = game.AddCharacter(Role::Seeker);
        auto* pickup = engine::GameObject::Create("Pickup")->AddComponent<CountingPickup>();
        pickup->model = engine::GameObject::Create("Model", pickup->transform());
        pickup->transform()->SetPosition({20, 0, 20}); // out of the player's reach
        game.level().AddCollectible(pickup);
        TapPlay(game, mode);
        // The ninth step leaves the role screen, so the countdown begins here and the action
        // counts below start with the next step.
        game.Step(9, 0.25f);
        ASSERT_EQ(game.state(), GameState::PRE_START_GAME);
        EXPECT_TRUE(Movement().IsEnabled());
        EXPECT_TRUE(seeker->suspiciousIndicator->IsShown());
        EXPECT_TRUE(seeker->suspiciousIndicator->InSequence());
        Character* player = game.level().Player();
        const int playerActsBefore = player->roleActionCount;
        game.Step(12, 0.25f); // 3.0 s: the remaining time is exactly 0
        EXPECT_EQ(game.state(), GameState::PRE_START_GAME);
        game.Step(1, 0.25f);
        EXPECT_EQ(game.state(), GameState::IN_GAME);
        // 12 steps down to exactly zero plus the one that changes the state make 13; a hider that
        // skipped the frame of the change would show 12.
        EXPECT_EQ(hider->roleActionCount, 13); // also in the frame of the change
        EXPECT_EQ(pickup->updateCount, 13);
        EXPECT_EQ(seeker->roleActionCount, 0); // seekers wait for the match
        // In seek mode the player is the seeker and waits too; in hide mode it is a hider.
        EXPECT_EQ(player->roleActionCount - playerActsBefore, mode == GameMode::SEEK ? 0 : 13);
    }
}

TEST(GameStates, InGameThePlayerActsPerFrameAndComputerCharactersPerPhysicsStep) {
    BootedGame game;
    Character* seeker = game.AddCharacter(Role::Seeker);
    TapPlay(game, GameMode::HIDE);
    // 400 frames are a ceiling, not a wait: at 1/60 s they allow about 6.6 s, enough for the 2 s
    // role screen and the 3 s countdown.
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    EXPECT_TRUE(game.ui().UiRemainTimeToPlay->gameObject()->activeSelf());
    Character* player = game.level().Player();
    const int playerBefore = player->roleActionCount, seekerBefore = seeker->roleActionCount;
    game.Step(1, 0.1f); // one frame, five physics steps
    EXPECT_EQ(player->roleActionCount - playerBefore, 1);
    EXPECT_EQ(seeker->roleActionCount - seekerBefore, 5);
}

TEST(GameStates, TheKeyChestOpensInTheLobbyFromThreeKeysWithTheRewardIndexKeptInTheList) {
    struct Case {
        int keys;
        int storedIndex;
        std::string expected; // empty: no popup
    };
    // The shipped reward list starts SKIN 12, HAT 1 and ends PET 5.
    const std::vector<Case> cases = {{2, 0, ""},
                                     {3, 0, "OpenPopupChestKey SKIN 12"},
                                     {3, 1, "OpenPopupChestKey HAT 1"},
                                     {5, 999, "OpenPopupChestKey PET 5"},
                                     {3, -4, "OpenPopupChestKey SKIN 12"}};
    // Three keys are enough, and five work as well. The stored index is brought into the list's
    // range: 999 ends at the last entry, PET 5, and -4 at the first, SKIN 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys, index " + std::to_string(c.storedIndex));
        // The prefs are written in the setup callback because the chest is offered during the boot
        // itself: the popups are read straight after construction, without a step.
        BootedGame game([&] {
            engine::PlayerPrefs::SetInt("KEY", c.keys);
            engine::PlayerPrefs::SetInt("CurrentRewardEndGame", c.storedIndex);
        });
        std::vector<std::string> popups;
        for (const std::string& call : game.ui().calls) {
            if (call.rfind("OpenPopupChestKey", 0) == 0) {
                popups.push_back(call);
            }
        }
        EXPECT_EQ(popups,
                  c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    }
}

TEST(GameStates, EndOfGameStopsInputAndOpensTheResultScreen) {
    struct Case {
        LevelResult result;
        int collected;
        const char* screen;
        int goldAfter;
    };
    // The win screen is given the collected gold plus a bonus of 100, so 37 becomes 137. The
    // profile holds only the 100 at this point, and nothing after a loss.
    const std::vector<Case> cases = {{LevelResult::Win, 37, "OpenUiWin 137", 100},
                                     {LevelResult::Lose, 37, "OpenUiLose", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        BootedGame game;
        TapPlay(game, GameMode::HIDE);
        game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
        // The extra 0.9 makes the grant 37.9; the screen must still say 137, so the fraction is
        // dropped, not rounded.
        game.level().Player()->collector.Grant(
            {CollectibleType::Gold, static_cast<float>(c.collected) + 0.9f, -1.0f, -1});
        // Cleared so that a StopFootStep found below can only come from the end of the game. The
        // UI list is kept, and its last entry is checked instead.
        SoundManager::Instance()->calls.clear();
        game.level().EndGame(c.result);
        EXPECT_EQ(game.state(), GameState::END_GAME);
        EXPECT_FALSE(Movement().IsEnabled());
        EXPECT_TRUE(Called(SoundManager::Instance()->calls, "StopFootStep"));
        EXPECT_TRUE(Called(game.ui().calls, c.screen));
        EXPECT_EQ(game.ui().calls.back(), c.screen);
        EXPECT_FALSE(game.ui().ObjTutHand->activeSelf());
        EXPECT_EQ(game.gm().Profile()->GetGold(), c.goldAfter);
    }
}

TEST(GameStates, AWinAtLevelOneLogsTheLevelOneEventsWithTheBonusIncluded) {
    BootedGame game;
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    game.level().Player()->collector.Grant({CollectibleType::Gold, 12.0f, -1.0f, -1});
    // Leaves 7.6 s as the time played, which the event reports as 7, cut to whole seconds.
    game.level().SetTimeRemainToPlay(game.level().TimeToPlay() - 7.6f);
    // Earlier events are dropped because the whole list is compared, order included. The win is
    // logged for level 1 although the current level is already 2 when EndGame returns.
    Analytics::Calls().clear();
    game.level().EndGame(LevelResult::Win);
    EXPECT_EQ(
        Analytics::Calls(),
        (std::vector<std::string>{"LogEndGameWin 1 HIDE", "LogCollectCoinLevel1 112", "LogTimeWinLevel1 7"}));
    EXPECT_EQ(game.gm().CurrentLevel, 2); // advanced after the end-of-game state ran
}

TEST(GameStates, RevivingInSeekModeLeavesTheCameraUnfollowedUntilPlayResumes) {
    BootedGame game;
    game.AddCharacter(Role::Hider);
    TapPlay(game, GameMode::SEEK);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    game.Step(60);
    CameraController& camera = *game.gm().MainCamera();
    ASSERT_TRUE(camera.isFollowing);
    // Copied before the loss, since the camera must stand over this spot during the whole revive
    // countdown.
    const engine::Vector3 player = game.level().Player()->transform()->position();
    int revives = 0;
    GameManager::OnRevive += [&] { ++revives; };
    game.level().EndGame(LevelResult::Lose);
    game.gm().Revive();
    EXPECT_EQ(game.state(), GameState::REVIVE);
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(game.level().Result, LevelResult::NotDecided);
    EXPECT_TRUE(Movement().IsEnabled());
    EXPECT_FALSE(camera.isFollowing);
    // The revive countdown has the same edge as the pre-start one: at 12 x 0.25 = 3.0 s it still
    // holds, and the thirteenth step resumes play.
    game.Step(12, 0.25f);
    EXPECT_EQ(game.state(), GameState::REVIVE);
    EXPECT_FALSE(camera.isFollowing);
    // The high pre-start view over the player for the whole countdown.
    const engine::Vector3 prestart = player + camera.positionOffsetPrestart;
    EXPECT_LT((camera.transform()->position() - prestart).magnitude(), 1e-3f);
    EXPECT_NEAR(camera.transform()->eulerAngles().x, 66.0f, 1e-3f);
    game.Step(1, 0.25f);
    EXPECT_EQ(game.state(), GameState::IN_GAME);
    EXPECT_TRUE(camera.moveToPositionTween.IsPlaying()); // flying in again
    game.Step(3, 0.25f);
    EXPECT_TRUE(camera.isFollowing);
    // Over the player where it is now, at the follow's fixed height (the
    // placeholder level has no floor, so the player falls and is put back).
    const engine::Vector3 now = game.level().Player()->transform()->position();
    const engine::Vector3 over{now.x + camera.positionOffsetIngame.x, camera.positionOffsetIngame.y,
                               now.z + camera.positionOffsetIngame.z};
    EXPECT_LT((camera.transform()->position() - over).magnitude(), 1e-3f);
}

TEST(GameStates, ARetryAfterThePlayerWasCaughtStartsWithThePlayerAlive) {
    BootedGame game;
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    Character* caught = game.level().Player();
    caught->Die();
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 10);
    EXPECT_EQ(game.level().Result, LevelResult::Lose);

    game.gm().LoadLevel(); // the lose screen's retry
    game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 60);
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    ASSERT_NE(game.level().Player(), nullptr);
    // The same object comes back, so the death from the earlier match has to be undone on it;
    // otherwise the check for a caught player would lose the new match straight away.
    EXPECT_EQ(game.level().Player(), caught) << "the player's character comes from the pool";
    EXPECT_TRUE(game.level().Player()->IsAlive());
    game.Step(30);
    EXPECT_EQ(game.state(), GameState::IN_GAME) << "the retried match ended at once";
}

TEST(GameStates, TheTraceNamesEachCatchWithItsSeekerAndPlace) {
    engine::LogCapture log;
    BootedGame game({}, {.trace = true, .placeholderLevels = 5});
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    Character* seeker = game.AddCharacter(Role::Seeker);
    seeker->gameObject()->SetName("Seeker 1");
    Character* player = game.level().Player();
    // No frame runs between placing and catching, so the logged place is exactly this one. Only x
    // and z appear, with two decimals: (2.0, 0.5, -3.0) is written as (2.00, -3.00).
    player->transform()->SetPosition({2.0f, 0.5f, -3.0f});
    seeker->Kill(player);
    EXPECT_EQ(player->caughtBy.get(), seeker);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "caught hider=" + player->gameObject()->name() +
                                                         "(player) by=Seeker 1 at=(2.00, -3.00)"));
}
