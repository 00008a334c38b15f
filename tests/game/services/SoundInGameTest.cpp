/*
 * Checks the sounds of the fully booted game by reading the play events that the null audio device
 * records, so nothing has to be audible. Each test boots its own game, with the stored switches
 * set beforehand where they matter, then drives it through level loads, the joystick or a catch.
 * The device's log is not cleared along the way, so the counts cover the whole run since boot and
 * a restarted loop shows as one more play.
 */
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/input/Joystick.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/Helper.h"
#include "game/flow/Constants.h"
#include "game/services/SoundManager.h"
#include "tests/game/flow/BootedGame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
engine::NullAudioDevice& Device(BootedGame& game) {
    return *game.world.Service<engine::AudioService>().nullDevice();
}
engine::Joystick& Movement() {
    return *engine::Joystick::Get(Constants::MAIN_JOINSTICK);
}
} // namespace

// The switch is written in the callback given to the booted game, because the music's volume is
// set from the store at start. Music that is off is still played, at volume 0, so both cases
// expect one play.
TEST(SoundInGame, TheBootSceneStartsTheMusicOnceByTheStoredSwitchAndKeepsItThroughLevelLoads) {
    for (int music : {1, 0}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        BootedGame game([music] { engine::PlayerPrefs::SetInt(Helper::MusicSetting, music); });
        const std::vector<engine::AudioEvent> plays = Device(game).PlaysOf("AudioBg");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_TRUE(plays[0].loop);
        EXPECT_FLOAT_EQ(plays[0].volume, music ? 0.1f : 0.0f);

        game.gm().LoadLevelScene(2);
        game.StepUntil([&] { return game.gm().CurrentLevel == 2 && game.state() == GameState::LOBBY; }, 400);
        // Still one play since boot, so loading level 2 neither restarted the music nor added a
        // second copy of it.
        EXPECT_EQ(Device(game).PlaysOf("AudioBg").size(), 1u);
        EXPECT_EQ(Device(game).PlayingClips(), std::vector<std::string>{"AudioBg"});
    }
}

// Covers the two ways the loop ends: the stick returning to the centre and the match finishing.
TEST(SoundInGame, ThePlayersStepsStartTheFootstepLoopOnceStandingAndTheEndOfTheMatchStopIt) {
    BootedGame game;
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    SoundManager& sound = *SoundManager::Instance();
    // Counts starts since boot and does not go down on a stop, so the second walk makes it 2.
    auto footsteps = [&] { return Device(game).PlaysOf("AudioFootStep").size(); };

    Movement().SetAxes(1, 0);
    game.Step(20);
    EXPECT_EQ(footsteps(), 1u) << "twenty steps, one loop";
    EXPECT_TRUE(sound.fxSoundFootStep.get()->isPlaying());
    Movement().SetAxes(0, 0);
    game.Step(2);
    EXPECT_FALSE(sound.fxSoundFootStep.get()->isPlaying());

    Movement().SetAxes(0, 1);
    game.Step(5);
    EXPECT_EQ(footsteps(), 2u);
    // The stick is still pushed and no frame runs before the checks, so it is the end of the match
    // itself that stops the loop.
    game.level().EndGame(LevelResult::Win);
    EXPECT_FALSE(sound.fxSoundFootStep.get()->isPlaying());
    EXPECT_FALSE(sound.isPlayFootStep);
    Movement().SetAxes(0, 0);
}

// With the sound switch off the bite and the chime are still recorded as plays, so place, count
// and source can be checked in a silent game.
TEST(SoundInGame, ACatchBitesWhereTheSeekerStandsAndARevivePlaysTheReviveChime) {
    BootedGame game([] { engine::PlayerPrefs::SetInt(Helper::SoundSetting, 0); });
    Character* seeker = game.AddCharacter(Role::Seeker);
    seeker->transform()->SetPosition({0, 0.5f, -40}); // out of sight until the match runs
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    // Three units from the player along -Z; with zero rotation the seeker then looks straight at
    // the player.
    const engine::Vector3 at = game.level().Player()->transform()->position() + engine::Vector3{0, 0, -3};
    seeker->transform()->SetPosition(at);
    seeker->transform()->SetEulerAngles({0, 0, 0}); // facing +Z, toward the player
    game.StepUntil([&] { return !Device(game).PlaysOf("AudioBite").empty(); }, 120);
    const engine::GameObject* bite = game.world.Find("One shot audio");
    ASSERT_NE(bite, nullptr);
    EXPECT_LT((bite->transform()->position() - at).magnitude(), 0.5f);
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 240);
    const std::vector<engine::AudioEvent> bites = Device(game).PlaysOf("AudioBite");
    // Asked again after the match has ended, so a bite repeated during the end sequence would be
    // found.
    ASSERT_EQ(bites.size(), 1u);
    EXPECT_FLOAT_EQ(bites[0].volume, 0.0f) << "the sound switch is off";

    game.gm().Revive();
    const std::vector<engine::AudioEvent> chimes = Device(game).PlaysOf("AudioRevive");
    ASSERT_EQ(chimes.size(), 1u);
    EXPECT_EQ(chimes[0].sourceName, "fxSound");
    EXPECT_TRUE(chimes[0].oneShot);
}
