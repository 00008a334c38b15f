// The HUD on the real boot scene: the role reveal, the 3-2-1 countdown, the
// match clock, the hider tally and the top bar's gold and keys.
#include "engine/input/Joystick.h"
#include "engine/math/Mathf.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/Helper.h"
#include "game/data/Profile.h"
#include "game/flow/Constants.h"
#include "game/services/SoundManager.h"
#include "game/ui/TutHand.h"
#include "game/ui/UiController.h"
#include "tests/game/flow/BootedGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The text goes only into SCOPED_TRACE, so a failed check inside a two-mode loop says which mode
// it was in; a value other than HIDE reads as "seek".
const char* ModeName(GameMode mode) {
    return mode == GameMode::HIDE ? "hide" : "seek";
}

// Taps play and forces the drawn mode before the level is populated.
void TapPlay(BootedGame& game, GameMode mode) {
    // The start call comes first because the mode is drawn during it; assigned earlier, the forced
    // value would be overwritten by the draw. A screen that read the mode while opening has
    // therefore seen the drawn one and needs its Init run again.
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = mode;
}

// Reads a label as a number so that a running count can be compared with bounds. std::stoi throws
// when the text does not begin with a number, so an empty label ends the test with an exception
// and does not pass as 0.
int Shown(const engine::Text& text) {
    return std::stoi(text.text);
}

} // namespace

TEST(Hud, TheRoleRevealShowsTheDecorationsOfTheDrawnRoleOnly) {
    for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
        SCOPED_TRACE(ModeName(mode));
        BootedGame game;
        TapPlay(game, mode);
        std::vector<std::string>& sounds = SoundManager::Instance()->calls;
        // Opening the screen may already have played the sound of the mode that was drawn.
        // Clearing the list here leaves just what the Init below plays, which is why the
        // comparison can ask for exactly one entry.
        sounds.clear();
        game.ui().UiShowRole->Init(); // the mode was forced after the screen opened
        EXPECT_EQ(sounds, std::vector<std::string>{mode == GameMode::HIDE ? "PlaySoundStartCrewmate"
                                                                          : "PlaySoundStartImpostor"});
        const UiShowRole& role = *game.ui().UiShowRole;
        ASSERT_TRUE(role.IsShow());
        ASSERT_FALSE(role.listObjCrew.empty());
        // One index walks both lists below, so unequal lengths have to stop the test before the
        // loop reads past the shorter one.
        ASSERT_EQ(role.listObjCrew.size(), role.listObjImposter.size());
        for (size_t i = 0; i < role.listObjCrew.size(); ++i) {
            EXPECT_EQ(role.listObjCrew[i]->activeSelf(), mode == GameMode::HIDE) << i;
            EXPECT_EQ(role.listObjImposter[i]->activeSelf(), mode == GameMode::SEEK) << i;
        }
    }
}

TEST(Hud, TheCountdownShowsThreeTwoOneUnderTheModesTitleThenHides) {
    struct Case {
        GameMode mode;
        const char* title;
    };
    for (const Case c : {Case{GameMode::HIDE, "藏起来的时间"}, Case{GameMode::SEEK, "距离开始"}}) {
        SCOPED_TRACE(ModeName(c.mode));
        BootedGame game;
        TapPlay(game, c.mode);
        game.StepUntil([&] { return game.state() == GameState::PRE_START_GAME; }, 300);
        const UiTimeCountdown& countdown = *game.ui().UiTimeCountdown;
        ASSERT_TRUE(countdown.gameObject()->activeSelf());
        EXPECT_EQ(countdown.txtTitle->text, c.title);
        // The list starts with the text on display before any frame runs, so "3" is recorded even
        // if it changes on the next frame, and seen.back() below has an element to read.
        std::vector<std::string> seen{countdown.txtTime->text};
        int frames = 0;
        // The 400-frame cap ends the loop if the countdown stays open; the upper bound on frames
        // below then reports it.
        while (countdown.gameObject()->activeSelf() && frames < 400) {
            game.Step();
            ++frames;
            // The activity is checked again after the step, so whatever text the label holds on
            // the frame it hides is not recorded as a fourth entry.
            if (countdown.gameObject()->activeSelf() && countdown.txtTime->text != seen.back()) {
                seen.push_back(countdown.txtTime->text);
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
        // Three numbers of one second each take 3 * 60 = 180 frames; the bounds accept 181 to 189,
        // which leaves room for the frame on which the panel closes.
        EXPECT_GT(frames, 180); // a little over three seconds of 1/60 s frames
        EXPECT_LT(frames, 190);
        // The index is read after the countdown has run out, when one step too many would have
        // taken it below zero.
        EXPECT_GE(countdown.IndexTime(), 0);
    }
}

TEST(Hud, InPlayTheClockShowsTheTimeLeftAndTheTallyCrossesOutCaughtHidersFromTheLast) {
    BootedGame game;
    std::vector<Character*> hiders;
    // The three hiders are added before play is tapped, so they belong to the level by the time
    // the tally is filled. The level may hold more of its own, which is why the count is read from
    // it later and checked as at least 3.
    for (int i = 0; i < 3; ++i) {
        hiders.push_back(game.AddCharacter(Role::Hider));
    }
    Character* seeker = game.AddCharacter(Role::Seeker);
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    // 90 frames are 1.5 s of play, enough to move the clock off its full time; the check that the
    // bar is above zero depends on it.
    game.Step(90);

    const UiRemainTimeToPlay& clock = *game.ui().UiRemainTimeToPlay;
    const LevelManager& level = game.level();
    ASSERT_TRUE(clock.gameObject()->activeSelf());
    // The remaining time is rounded to whole seconds before it is split, so minutes and seconds
    // come from the same number: 64.8 becomes 65, then 1 and 5, shown as 01:05.
    const int left = engine::Mathf::RoundToInt(level.TimeRemainToPlay());
    EXPECT_EQ(clock.txtTime->text, Helper::FormatTime(left / 60, left % 60, false));
    // Shown in steps of 1/512 of the bar.
    EXPECT_NEAR(clock.imgTimeRunner->fillAmount, 1.0f - level.TimeRemainToPlay() / level.TimeToPlay(),
                1.0f / 1024.0f);
    EXPECT_GT(clock.imgTimeRunner->fillAmount, 0.0f);

    const UIKillCounter& tally = *game.ui().UiKillCounter;
    const int count = static_cast<int>(level.Hiders().size());
    ASSERT_GE(count, 3);
    ASSERT_EQ(tally.KillCount(), count);
    // The death event is raised by hand, which drives the tally without playing out a catch. The
    // seeker's event comes first, so a tally that counted every death would end one lower than
    // expected.
    Character::OnDie.Invoke(seeker); // not a hider: no change
    Character::OnDie.Invoke(hiders[0]);
    Character::OnDie.Invoke(hiders[1]);
    EXPECT_EQ(tally.KillCount(), count - 2);
    // The markers are a count, not portraits. With three hiders, the deaths of hiders 0 and 1
    // cross out markers 2 and 1, and marker 0 stays alive although hider 0 is gone.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(tally.Items()[static_cast<size_t>(i)]->IsAlive(), i < count - 2) << i;
    }
}

TEST(Hud, TheTallyOfASmallerLevelHidesTheExtraMarkersAndResetsTheCrossedOnes) {
    BootedGame game;
    for (int i = 0; i < 8; ++i) {
        game.AddCharacter(Role::Hider);
    }
    UIKillCounter& tally = *game.ui().UiKillCounter;
    // Init is called directly, with no match started, and fills the tally from the hiders the
    // level holds at that moment. The three deaths below bring it from 8 to 5 by crossing out
    // markers 7, 6 and 5.
    tally.Init();
    for (int i = 0; i < 3; ++i) {
        Character::OnDie.Invoke(game.level().Hiders()[static_cast<size_t>(i)].get());
    }
    ASSERT_EQ(tally.KillCount(), 5);

    game.gm().LoadLevelScene(2);
    // No frame has run since the load was requested, so this checks that the markers are hidden at
    // once and not when the next level arrives.
    for (const auto& item : tally.Items()) {
        EXPECT_FALSE(item->gameObject()->activeSelf()) << "the tally goes with its level";
    }
    game.StepUntil(
        [&] {
            // The level manager can be null while scenes change, and the one found may still
            // belong to the old level; the build index tells the two apart. Adding hiders before
            // this holds could put them into the level that is going away.
            const LevelManager* level = game.gm().CurrentLevelManager();
            return level && level->gameObject()->scene()->buildIndex() == 2 &&
                   game.state() == GameState::LOBBY;
        },
        120);
    for (int i = 0; i < 6; ++i) {
        game.AddCharacter(Role::Hider);
    }
    tally.Init();
    EXPECT_EQ(tally.KillCount(), 6);
    ASSERT_EQ(tally.Items().size(), 8u) << "markers are kept, not made again";
    // Eight markers exist and six are needed: 0 to 5 are shown, 6 and 7 hidden. Marker 5 was
    // crossed out on the first level, so its IsAlive check is the one that proves Init resets
    // reused markers.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(tally.Items()[i]->gameObject()->activeSelf(), i < 6) << i;
        if (i < 6) {
            EXPECT_TRUE(tally.Items()[i]->IsAlive()) << i;
        }
    }
}

TEST(Hud, ARevivedPlayerHiderGetsTheLastCrossedMarkerBackButNotInSeekMode) {
    for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
        SCOPED_TRACE(ModeName(mode));
        BootedGame game;
        for (int i = 0; i < 4; ++i) {
            game.AddCharacter(Role::Hider);
        }
        game.gm().CurrentGameMode = mode;
        UIKillCounter& tally = *game.ui().UiKillCounter;
        tally.Init();
        Character::OnDie.Invoke(game.level().Hiders()[0].get());
        Character::OnDie.Invoke(game.level().Hiders()[1].get());
        // The event carries no argument, so the current mode decides whether the player who came
        // back is a hider. Two deaths leave 2 of 4; in HIDE the revive makes it 3 and marker 2 is
        // alive again, in SEEK the count stays at 2.
        GameManager::OnRevive.Invoke();
        const int expected = mode == GameMode::HIDE ? 3 : 2;
        EXPECT_EQ(tally.KillCount(), expected);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tally.Items()[static_cast<size_t>(i)]->IsAlive(), i < expected) << i;
        }
    }
}

TEST(Hud, TheClockRoundsHalvesToEvenAndFlashesOncePerNewSecondUnderFive) {
    BootedGame game;
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    UiRemainTimeToPlay& clock = *game.ui().UiRemainTimeToPlay;
    const float full = game.level().TimeToPlay();
    // The steps below start at 6.2 s left, which has to lie inside the match for the values to be
    // ones the clock could meet.
    ASSERT_GT(full, 6.0f);

    clock.SetLayout(full);
    EXPECT_FLOAT_EQ(clock.imgTimeRunner->fillAmount, 0.0f);
    clock.SetLayout(65.0f);
    EXPECT_EQ(clock.txtTime->text, "01:05");

    struct Step {
        float time;
        const char* text;
        int flashes; // flashes so far
    };
    // Flashes are counted as a difference from here, so any that happened before the table starts
    // do not matter; the sound list is cleared for the same reason.
    const int before = clock.FxOverTimeCount();
    std::vector<std::string>& sounds = SoundManager::Instance()->calls;
    sounds.clear();
    // A flash needs a new rounded second below five. 4.9 is under five but still shows 5, so it
    // adds none; 4.4 shows 4 and gives the first. 3.5 rounds to the even 4 and adds none, while
    // 2.5 rounds to the even 2 and does. The jump from 2 to 0 adds one flash, not two.
    const std::vector<Step> steps = {{6.2f, "00:06", 0}, {5.4f, "00:05", 0}, {4.9f, "00:05", 0},
                                     {4.4f, "00:04", 1}, {4.1f, "00:04", 1}, {3.5f, "00:04", 1},
                                     {3.4f, "00:03", 2}, {2.5f, "00:02", 3}, {-0.3f, "00:00", 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        clock.SetLayout(s.time);
        EXPECT_EQ(clock.txtTime->text, s.text);
        EXPECT_EQ(clock.FxOverTimeCount() - before, s.flashes);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "PlaySoundOverTime"), s.flashes);
    }
    // The last step passed -0.3; the stored time is held at 0 and the bar at 1, so an overrun
    // shows neither a negative time nor an overfull bar.
    EXPECT_FLOAT_EQ(clock.TimeRemain(), 0.0f);
    EXPECT_FLOAT_EQ(clock.imgTimeRunner->fillAmount, 1.0f);
    EXPECT_EQ(clock.txtTime->color, engine::Color::red());
    // Showing the clock again has to undo the red of the last seconds, or the next match would
    // begin with a red clock.
    clock.ActiveUI(true);
    EXPECT_EQ(clock.txtTime->color, engine::Color::white());
}

TEST(Hud, TheGoldCountRunsUpAndDownAndTheCoinPops) {
    BootedGame game;
    game.Step(2);
    const UiTop& top = *game.ui().UiTop;
    EXPECT_EQ(top.txtGold->text, "0");
    game.gm().Profile()->AddGold(50, "test");
    // Four frames are about 0.07 s, early enough to catch the coin enlarged; by the end of the
    // count it has to be back at scale 1.
    game.Step(4);
    EXPECT_GT(top.transCoin->transform()->localScale().x, 1.2f);
    game.Step(5); // 0.15 s
    EXPECT_GT(Shown(*top.txtGold), 0);
    EXPECT_LT(Shown(*top.txtGold), 50);
    // 21 frames, 0.35 s, have now passed since the gold was added; the run has to be over and to
    // have landed exactly on 50.
    game.Step(12);
    EXPECT_EQ(top.txtGold->text, "50");
    EXPECT_FLOAT_EQ(top.transCoin->transform()->localScale().x, 1.0f);

    game.gm().Profile()->AddGold(-30, "test");
    // Nine frames are again 0.15 s, so the count is caught partway down, strictly between the new
    // 20 and the old 50.
    game.Step(9);
    EXPECT_GT(Shown(*top.txtGold), 20);
    EXPECT_LT(Shown(*top.txtGold), 50);
    game.Step(12);
    EXPECT_EQ(top.txtGold->text, "20");
}

TEST(Hud, TheKeySlotsShowUpToThreeHeldKeysAndASingleKeyDropsThePanelIn) {
    for (int keys : {0, 2, 5}) {
        SCOPED_TRACE(keys);
        // The keys are stored through the constructor's callback so that the booted game reads
        // them as saved keys; this covers the first fill of the slots, apart from the change made
        // by AddKey further down.
        BootedGame game([&] { engine::PlayerPrefs::SetInt("KEY", keys); });
        game.Step(2);
        const UiTop& top = *game.ui().UiTop;
        ASSERT_EQ(top.listImgKeys.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // With 2 keys slots 0 and 1 are held and slot 2 is empty; with 5 the minimum caps the
            // comparison at the three slots that exist.
            EXPECT_EQ(top.listImgKeys[static_cast<size_t>(i)]->color,
                      i < std::min(keys, 3) ? UiTop::KeyHeld : UiTop::KeyEmpty)
                << i;
        }
    }
    BootedGame game;
    game.Step(2);
    const UiTop& top = *game.ui().UiTop;
    // The resting height is taken before the key is added, so the last line can show that the
    // panel goes back to where it began.
    const float hidden = top.objKey->anchoredPosition().y;
    game.gm().Profile()->AddKey(1, "test");
    EXPECT_EQ(top.listImgKeys[0]->color, UiTop::KeyHeld);
    // 62 frames are just over a second, when the panel is down at -50. The 125 frames after that
    // bring the total to about 3.1 s, by which time it has returned to 135.
    game.Step(62);
    EXPECT_NEAR(top.objKey->anchoredPosition().y, -50.0f, 0.5f);
    game.Step(125);
    EXPECT_NEAR(top.objKey->anchoredPosition().y, 135.0f, 0.5f);
    EXPECT_FLOAT_EQ(hidden, 135.0f);
}

TEST(Hud, TheJoystickHintTracesItsDragUntilTheJoystickMoves) {
    BootedGame game;
    TapPlay(game, GameMode::HIDE);
    game.StepUntil([&] { return game.state() == GameState::PRE_START_GAME; }, 300);
    engine::GameObject& hint = *game.ui().ObjTutHand;
    ASSERT_TRUE(hint.activeSelf());
    const TutHand& hand = *hint.GetComponent<TutHand>();
    // The position is copied before any frame runs; half a second later the hand must be more than
    // 20 units away, which shows that the hint is animated and not just visible.
    const engine::Vector3 start = hand.transHands->transform()->position();
    game.Step(30);
    EXPECT_GT((hand.transHands->transform()->position() - start).magnitude(), 20.0f);
    EXPECT_TRUE(hint.activeSelf());
    // Half a push on one axis is enough, and one frame later the hint is gone. The hint has been
    // checked as still visible just before, so it is the input and not the passing time that hides
    // it.
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->SetAxes(0.0f, 0.5f);
    game.Step(1);
    EXPECT_FALSE(hint.activeSelf());
}
