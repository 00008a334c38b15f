// The game manager's own rules: next level, interstitial pacing, pause and
// resume, the end-of-level wait, the win effect.
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Joystick.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/data/Profile.h"
#include "game/flow/Constants.h"
#include "game/services/AdManager.h"
#include "tests/game/flow/BootedGame.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using BriskoTeam::Sdk::Services::Ads::AdManager;

namespace {
// Looked up on each call and not stored, since the tests here boot a game of their own.
engine::Joystick& Movement() {
    return *engine::Joystick::Get(Constants::MAIN_JOINSTICK);
}
// Matches the start of each recorded call, because the entries go on with the placement and a
// number, as in "ShowInterstitial end_game_win 1".
int InterstitialsShown() {
    int n = 0;
    for (const std::string& call : AdManager::Instance->calls) {
        n += call.rfind("ShowInterstitial", 0) == 0 ? 1 : 0;
    }
    return n;
}
} // namespace

// The boot registers five level scenes: build scenes 1..5, scene count 6.
TEST(GameManager, NextLevelFollowsOnUntilEveryLevelWasReachedThenDrawsAValidLevel) {
    struct Case {
        const char* name;
        int maxReached;
        int loopLevelMin;
        std::vector<int> exceptions;
        std::set<int> allowed;
    };
    // The game boots at level 1. While the highest level reached is below 5, the next level is
    // simply 2, and the loop settings play no part. From 5 on, the level is drawn from
    // loopLevelMin to 5 without the exceptions, so a minimum of 2 with 2 and 4 excluded leaves 3
    // and 5. If every level is excluded, the loop minimum itself is used, and a minimum of 9 comes
    // down to 5.
    const std::vector<Case> cases = {
        {"not every level reached", 4, 5, {}, {2}},
        {"every level reached", 5, 2, {}, {2, 3, 4, 5}},
        {"exceptions avoided", 5, 2, {2, 4}, {3, 5}},
        // Most draws excluded: the next level that is not, wrapped inside the range.
        {"all but one of the range excluded", 5, 2, {2, 3, 5}, {4}},
        // Nothing left in the range: the nearest level below it that is not excluded.
        {"whole range excluded", 5, 5, {5}, {4}},
        {"whole range of three excluded", 5, 3, {3, 4, 5}, {2}},
        {"every level excluded", 5, 3, {1, 2, 3, 4, 5}, {3}},
        {"lowest loop level beyond the scenes", 5, 9, {}, {5}},
        {"highest level at the top of the int range", INT_MAX, 3, {}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value has to be in place before scene 0 loads, so it is written in the hook
        // that runs ahead of the boot.
        BootedGame game([&] { engine::PlayerPrefs::SetInt("DataMaxLevelReached", c.maxReached); });
        game.gm().loopLevelMin = c.loopLevelMin;
        game.gm().loopExceptionLevels = c.exceptions;
        // Fixed seeds make the draws repeatable. Each result has to be allowed, but the test does
        // not ask that every allowed level turns up.
        for (int seed = 0; seed < 20; ++seed) {
            engine::Random::InitState(static_cast<uint64_t>(seed));
            const int next = game.gm().GetNextLevel();
            EXPECT_TRUE(c.allowed.contains(next)) << "got " << next;
        }
    }
}

TEST(GameManager, WinningTheLastLevelDrawsTheNextAndStillCountsTheDisplayLevel) {
    BootedGame game([] {
        engine::PlayerPrefs::SetString("DataLevel", R"({"level":5,"isKeyCollected":true,"displayLevel":9})");
        engine::PlayerPrefs::SetInt("DataMaxLevelReached", 5);
    });
    game.gm().loopLevelMin = 2;
    // With a minimum of 2 and level 5 excluded, the draw can give 2, 3 or 4, which is the range
    // checked below.
    game.gm().loopExceptionLevels = {5};
    ASSERT_EQ(game.gm().CurrentLevel, 5);
    game.gm().StartCurrentLevel();
    // The states before play run on timers, so the game is stepped until play begins, for at most
    // 400 frames or about 6.7 s.
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    LevelResult seen = LevelResult::NotDecided;
    GameManager::OnLevelEnd += [&](LevelResult r) { seen = r; };
    game.level().EndGame(LevelResult::Win);
    // Checked without a step in between, so the listeners must be told within the EndGame call.
    EXPECT_EQ(seen, LevelResult::Win);
    const DataLevel record = game.gm().PlayerDataManager()->GetDataLevel();
    EXPECT_GE(record.Level(), 2);
    EXPECT_LE(record.Level(), 4);
    // The display level counts on from 9 to 10 although the drawn level is lower than 5, and the
    // key flag starts again for the new level.
    EXPECT_EQ(record.DisplayLevel(), 10);
    EXPECT_FALSE(record.IsKeyCollected());
    // The store already holds the new record here, before any scene change has been asked for.
    EXPECT_EQ(engine::PlayerPrefs::GetString("DataLevel"), record.ToJson());
    // The next scene loads only when the win screen asks; then the old one goes.
    game.gm().LoadLevel();
    game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 30);
    // Two scenes are the boot scene and one level, so the old level's scene must be gone. A
    // level's number is also its build index.
    EXPECT_EQ(game.world.sceneCount(), 2);
    EXPECT_EQ(game.world.GetSceneAt(1)->buildIndex(), record.Level());
}

TEST(GameManager, AWinAtTheTopDisplayLevelStaysThere) {
    BootedGame game([] {
        engine::PlayerPrefs::SetString("DataLevel",
                                       R"({"level":1,"isKeyCollected":false,"displayLevel":2147483647})");
    });
    game.gm().StartCurrentLevel();
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    game.level().EndGame(LevelResult::Win);
    // The stored value is the greatest int, so counting one further would overflow; it has to stay
    // as it is.
    EXPECT_EQ(game.gm().PlayerDataManager()->GetDataLevel().DisplayLevel(), INT_MAX);
}

TEST(GameManager, ALossStoresNothing) {
    BootedGame game;
    game.gm().StartCurrentLevel();
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    // Taken just before the end of the level, so that anything the start of play may have stored
    // does not count as a change.
    const std::string before = engine::PlayerPrefs::GetString("DataLevel");
    game.level().EndGame(LevelResult::Lose);
    EXPECT_EQ(game.state(), GameState::END_GAME);
    EXPECT_EQ(engine::PlayerPrefs::GetString("DataLevel"), before);
    EXPECT_EQ(game.gm().CurrentLevel, 1);
}

TEST(GameManager, InterstitialsBetweenLevelsFollowTheRemotePattern) {
    BootedGame game;
    Profile& profile = *game.gm().Profile();
    struct Step {
        int level;
        int shownAfter;
        int counterAfter;
    };
    // Default pattern {Level 3, Configs [0, 1]}.
    game.gm().CurrentLevel = 3;
    // Level 3 is not above the pattern's Level of 3, so no ad is shown and the counter does not
    // move either.
    game.gm().ShowInterAdsEndGame("end_game_win");
    EXPECT_EQ(InterstitialsShown(), 0);
    EXPECT_EQ(profile.GetNumberPlay(), 0);
    game.gm().CurrentLevel = 4;
    // Starting from counter 0: index 0 holds 0, so no ad, and the counter goes to 1. Index 1 holds
    // 1, so an ad, and 2. Counter 2 is past the end, so index 0 is used again: no ad, counter 1.
    // The fourth call shows the second ad.
    for (const Step& s : std::vector<Step>{{4, 0, 1}, {4, 1, 2}, {4, 1, 1}, {4, 2, 2}}) {
        game.gm().ShowInterAdsEndGame("end_game_win");
        EXPECT_EQ(InterstitialsShown(), s.shownAfter);
        EXPECT_EQ(profile.GetNumberPlay(), s.counterAfter);
    }
    EXPECT_EQ(AdManager::Instance->calls.back(), "ShowInterstitial end_game_win 1");
    // A stored counter beyond the pattern restarts at index 0.
    profile.SetNumberPlay(7);
    game.gm().ShowInterAdsEndGame("end_game_lose");
    // Index 0 of the pattern holds 0, so the restart from 7 shows nothing and the total stays at
    // 2, with the counter at 1.
    EXPECT_EQ(InterstitialsShown(), 2);
    EXPECT_EQ(profile.GetNumberPlay(), 1);
}

TEST(GameManager, ABadRemoteInterstitialPatternFallsBackToTheBuiltInOne) {
    // Text that is no JSON, an empty Configs, a Level given as text, an array instead of an
    // object, and a Level of 2^64 - 1, which would become -1 if it were cut to a signed number and
    // would then let every level through.
    for (const char* remote : {"not json", R"({"Level":1,"Configs":[]})", R"({"Level":"x","Configs":[1]})",
                               "[1,2]", R"({"Level":18446744073709551615,"Configs":[1]})"}) {
        SCOPED_TRACE(remote);
        BootedGame game;
        // Set after the boot, so the pattern has to be read when an ad is considered and not just
        // once at the start.
        BriskoRemoteConfig::SetValue("config_interstitial_ads", remote);
        engine::LogCapture log;
        game.gm().CurrentLevel = 4;
        // With the counter at 1 the built-in pattern shows an ad, so the fallback can be told
        // apart from showing nothing at all.
        game.gm().Profile()->SetNumberPlay(1);
        game.gm().ShowInterAdsEndGame("end_game_win");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "config_interstitial_ads"));
        EXPECT_EQ(InterstitialsShown(), 1); // the built-in [0, 1] at index 1
        EXPECT_EQ(game.gm().Profile()->GetNumberPlay(), 2);
    }
}

TEST(GameManager, ARemotePatternIsUsedWhenValid) {
    BootedGame game;
    // Level 2 is above the pattern's 1, so the three calls use indexes 0, 1 and 2: ad, ad, none.
    // The counter is left at 3, past the end; going back to index 0 is left to the next call.
    BriskoRemoteConfig::SetValue("config_interstitial_ads", R"({"Level":1,"Configs":[1,1,0]})");
    game.gm().CurrentLevel = 2;
    game.gm().ShowInterAdsEndGame("end_game_win");
    game.gm().ShowInterAdsEndGame("end_game_win");
    game.gm().ShowInterAdsEndGame("end_game_win");
    EXPECT_EQ(InterstitialsShown(), 2);
    EXPECT_EQ(game.gm().Profile()->GetNumberPlay(), 3);
}

TEST(GameManager, ResumeTurnsTheJoystickBackOnOnlyDuringPlay) {
    struct Case {
        GameState state;
        bool joystickAfterResume;
    };
    const std::vector<Case> cases = {{GameState::LOBBY, false},    {GameState::END_GAME, false},
                                     {GameState::IN_GAME, true},   {GameState::PRE_START_GAME, true},
                                     {GameState::SHOW_ROLE, true}, {GameState::REVIVE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.state)));
        BootedGame game;
        // The state is set directly, without playing up to it, so each case depends on nothing but
        // the state at the time of Resume.
        game.fsm().ChangeState(c.state);
        game.gm().Pause();
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_FALSE(Movement().IsEnabled());
        game.gm().Resume();
        // The time scale comes back in each state; the joystick is the part that depends on the
        // state.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(Movement().IsEnabled(), c.joystickAfterResume);
    }
}

TEST(GameManager, PauseStopsTheGameTimers) {
    BootedGame game;
    game.gm().StartCurrentLevel();
    game.gm().Pause();
    // 300 frames are 5 s of frame time, but at a time scale of 0 none of it may reach the timer
    // that ends SHOW_ROLE.
    game.Step(300);
    EXPECT_EQ(game.state(), GameState::SHOW_ROLE);
    game.gm().Resume();
    // 130 frames are about 2.2 s, enough to leave SHOW_ROLE once time runs again, and far fewer
    // than the frames spent in the pause.
    game.Step(130);
    EXPECT_EQ(game.state(), GameState::PRE_START_GAME);
}

TEST(GameManager, TheEndOfALevelWaitsWhileASeekerIsAttacking) {
    BootedGame game;
    Character* seeker = game.AddCharacter(Role::Seeker);
    game.gm().StartCurrentLevel();
    // Set after the start of the level, so it replaces whatever mode the start settled on.
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    // The attack is imitated by writing its time, so the seeker needs no victim and the moment is
    // known exactly.
    seeker->lastAttackTime = engine::Time::time();
    game.Step(30); // decided 0.5 s after the attack
    game.level().EndGame(LevelResult::Lose);
    // Half a second after the attack the result is held back, so the state has not changed yet.
    EXPECT_EQ(game.state(), GameState::IN_GAME);
    double enteredAt = -1.0;
    game.StepUntil(
        [&] {
            // StepUntil calls this condition once more after its loop, so the time is written only
            // while it is still unset, which keeps the first frame in END_GAME.
            if (game.state() == GameState::END_GAME && enteredAt < 0) {
                enteredAt = engine::Time::time();
            }
            return enteredAt >= 0;
        },
        120);
    const double sinceAttack = enteredAt - seeker->lastAttackTime;
    EXPECT_GT(sinceAttack, 1.5);
    // The end may come at most one and a half frames after the 1.5 s wait, that is 0.025 s,
    // because the state can change only on a frame.
    EXPECT_LT(sinceAttack, 1.5 + 1.5 / 60.0);
}

TEST(GameManager, TheWinEffectIsMadeOnceAndMovedForTheNextWin) {
    BootedGame game;
    auto* player = engine::GameObject::Create("Player");
    player->transform()->SetPosition({1, 0, 2});
    game.gm().SpawnEffWin(player->transform());
    engine::GameObject* fx = game.gm().objFxWin.get();
    ASSERT_NE(fx, nullptr);
    // The effect sits 8 above the player and 8 further along z: from (1, 0, 2) to (1, 8, 10), and
    // after the move from (-3, 1, 0) to (-3, 9, 8).
    EXPECT_EQ(fx->transform()->position(), engine::Vector3(1, 8, 10));
    player->transform()->SetPosition({-3, 1, 0});
    game.gm().SpawnEffWin(player->transform());
    // The same pointer shows that the first effect object was reused and no second one made.
    EXPECT_EQ(game.gm().objFxWin.get(), fx);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->position(), engine::Vector3(-3, 9, 8));
}

TEST(GameManager, ASpecialLevelIsAlwaysPlayedInHideMode) {
    BootedGame game;
    // A level with a single start position counts as special here, and the six positions set
    // further down do not. The counts in between are not tested.
    game.level().characterPositions = {CharacterPosition({0, 0, 0}, Role::Hider)};
    for (int seed = 0; seed < 10; ++seed) {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        EXPECT_EQ(game.gm().GetRandomGameMode(), GameMode::HIDE);
    }
    game.level().characterPositions.assign(6, CharacterPosition({0, 0, 0}, Role::Hider));
    std::set<GameMode> drawn;
    for (int seed = 0; seed < 20; ++seed) {
        drawn.insert(game.gm().GetRandomGameMode());
    }
    // Both modes must turn up within the 20 seeds, which shows that the fixed result above came
    // from the level and not from the draw.
    EXPECT_EQ(drawn, (std::set<GameMode>{GameMode::HIDE, GameMode::SEEK}));
}

TEST(GameManager, CollectingTheKeyIsRememberedInTheLevelRecord) {
    BootedGame game;
    // The record is compared without a step in between, so the flag has to be written to the store
    // within this call. Level and display level keep their first-run value of 1.
    game.gm().OnKeyCollected();
    EXPECT_EQ(engine::PlayerPrefs::GetString("DataLevel"),
              R"({"level":1,"isKeyCollected":true,"displayLevel":1})");
}

TEST(GameManager, AStoredLevelThatIsNotALevelSceneLoadsLevelOne) {
    struct Case {
        const char* stored;
        const char* warning;
        int displayLevel;
    };
    // A level below 1 makes the record invalid (kept aside, first-run record); a level
    // past the build is replaced by level 1, which starts with its own key state.
    for (const Case& c :
         {Case{R"({"level":0,"isKeyCollected":true,"displayLevel":3})", "level must be between 1 and", 1},
          Case{R"({"level":77,"isKeyCollected":true,"displayLevel":3})", "is not a level scene", 3}}) {
        SCOPED_TRACE(c.stored);
        // Capturing starts before the boot, because the warnings are logged while the stored
        // record is being read.
        engine::LogCapture log;
        BootedGame game([&] { engine::PlayerPrefs::SetString("DataLevel", c.stored); });
        EXPECT_EQ(game.gm().CurrentLevel, 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        // Both records store display level 3. The first is given up as a whole and comes back as
        // 1; in the second just the level is replaced, so 3 survives.
        EXPECT_EQ(game.gm().PlayerDataManager()->GetDataLevel().DisplayLevel(), c.displayLevel);
        EXPECT_FALSE(game.gm().PlayerDataManager()->GetDataLevel().IsKeyCollected());
    }
}

TEST(GameManager, AMissingLevelManagerIsReported) {
    BootedGame game;
    // Destroyed at once and not at the end of the frame, so the next lookup already has to cope
    // with the loss and return null.
    engine::Object::DestroyImmediate(game.level().gameObject());
    engine::LogCapture log;
    EXPECT_EQ(game.gm().CurrentLevelManager(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level 1 does not have a LevelManager!"));
}

TEST(GameManager, LoadingALevelThatIsNotInTheBuildChangesNothing) {
    BootedGame game;
    const std::string stored = engine::PlayerPrefs::GetString("DataLevel");
    // 0 is the boot scene, 6 is one past the last level scene, and -2 is no index at all.
    for (int level : {0, 6, -2}) {
        engine::LogCapture log;
        game.gm().LoadLevelScene(level);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a level scene of this build")) << level;
        // A few frames give a load that was started by mistake the time to show up in the scene
        // count or the state.
        game.Step(3);
        EXPECT_EQ(game.gm().CurrentLevel, 1);
        EXPECT_EQ(game.world.sceneCount(), 2);
        EXPECT_EQ(game.state(), GameState::LOBBY);
        EXPECT_EQ(engine::PlayerPrefs::GetString("DataLevel"), stored);
    }
}

TEST(GameManager, WithThePlayerDataGoneStoringCallsReportItAndGoOn) {
    struct Case {
        const char* name;
        std::function<void(BootedGame&)> act;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"music setting", [](BootedGame& g) { g.gm().ToggleMusic(false); },
         "the music setting is not stored"},
        {"sound setting", [](BootedGame& g) { g.gm().ToggleSound(false); },
         "the sound setting is not stored"},
        {"key collected", [](BootedGame& g) { g.gm().OnKeyCollected(); }, "the collected key is not stored"},
        {"next level", [](BootedGame& g) { EXPECT_EQ(g.gm().GetNextLevel(), 2); },
         "has no PlayerDataManager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootedGame game;
        // Takes the component away while the game manager lives on, which is the situation each
        // case then calls into. Even so, the next level must come out as 2, one after the current
        // level 1.
        engine::Object::DestroyImmediate(game.gm().PlayerDataManager()->gameObject());
        engine::LogCapture log;
        c.act(game);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    }
}

TEST(GameManager, ALevelThatDoesNotLoadFallsBackToTheNearestLevelThatDoesAndStoresIt) {
    namespace fs = std::filesystem;
    const fs::path content = HS_CONTENT_DIR;
    const fs::path dir = fs::path(HS_TEST_BINARY_DIR) / "fallback_content";
    struct Case {
        int stored;
        std::vector<int> broken;
        int expected;
    };
    // Five level files, the broken ones unreadable; the lower level wins a tie.
    const Case cases[] = {{3, {3}, 2}, {1, {1}, 2}, {3, {2, 3, 4}, 1}, {5, {4, 5}, 3}};
    // With level 3 broken, 2 and 4 are equally near and 2 wins. With 2, 3 and 4 broken, 1 and 5
    // are both two away and 1 wins. With 4 and 5 broken, 3 is the nearest left, and with level 1
    // broken the search has to go upwards to 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears the links and files of the case before. Links are removed as links, so the real
        // content they point to is not touched.
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(content)) {
            // Everything except the levels is linked to the real content, so the level files are
            // the one thing that differs between the cases.
            if (entry.path().filename() != "levels") {
                fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
            }
        }
        for (int n = 1; n <= 5; ++n) {
            const std::string name = engine::Format("level_0{0}.level", n);
            if (std::find(c.broken.begin(), c.broken.end(), n) != c.broken.end()) {
                // Nothing exists under this name yet, so this makes a new file in the test folder
                // and does not write through a link into the shipped level.
                std::ofstream(dir / "levels" / name) << "not a level";
            } else {
                fs::create_symlink(content / "levels" / name, dir / "levels" / name);
            }
        }
        // Has to happen before the boot, which already loads the stored level from this folder.
        engine::SetContentDir(dir.string());
        engine::LogCapture log;
        const std::string stored =
            engine::Format(R"({"level":{0},"isKeyCollected":false,"displayLevel":7})", c.stored);
        // The empty options leave out the five level scenes made in code, so the boot has to read
        // the level files prepared above.
        BootedGame game([&] { engine::PlayerPrefs::SetString("DataLevel", stored); }, {});
        // Put back straight after the boot, so that a failed check below does not leave the test
        // folder set for later tests.
        engine::SetContentDir(content.string());
        EXPECT_EQ(game.gm().CurrentLevel, c.expected);
        EXPECT_EQ(game.state(), GameState::LOBBY);
        EXPECT_EQ(game.world.sceneCount(), 2); // the refused levels' empty scenes are gone
        // The level that did load is written back, while the display level stays at 7, so the
        // player's visible progress is kept.
        EXPECT_EQ(engine::PlayerPrefs::GetString("DataLevel"),
                  engine::Format(R"({"level":{0},"isKeyCollected":false,"displayLevel":7})", c.expected));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 engine::Format("Level {0} could not be loaded: ", c.stored)));
        // The first message gives the reason for the failure; this second one tells which level is
        // tried instead.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 engine::Format("Level {0} could not be loaded; loading level", c.stored)));
    }
}
