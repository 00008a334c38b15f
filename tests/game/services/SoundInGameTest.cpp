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
        EXPECT_EQ(Device(game).PlaysOf("AudioBg").size(), 1u);
        EXPECT_EQ(Device(game).PlayingClips(), std::vector<std::string>{"AudioBg"});
    }
}

TEST(SoundInGame, ThePlayersStepsStartTheFootstepLoopOnceStandingAndTheEndOfTheMatchStopIt) {
    BootedGame game;
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = GameMode::HIDE;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    SoundManager& sound = *SoundManager::Instance();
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
    game.level().EndGame(LevelResult::Win);
    EXPECT_FALSE(sound.fxSoundFootStep.get()->isPlaying());
    EXPECT_FALSE(sound.isPlayFootStep);
    Movement().SetAxes(0, 0);
}
