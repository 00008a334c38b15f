/*
 * Checks the sound manager alone in a small world, without booting the game. A scene helper stores
 * the switches, creates the manager and runs one frame; the tests then call the manager and read
 * what the null audio device recorded. Three sources are told apart by instance id: the music, the
 * one-shot effects and the footstep loop, while the bite gets a source of its own in the world.
 * Switches that are off show as plays at volume 0, not as missing plays.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/collectibles/Collectible.h"
#include "game/data/Helper.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/Analytics.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using engine::AudioEvent;
using engine::AudioEventKind;

namespace {
// A world whose store holds the given switches (nothing: never stored), with
// its data manager and the sound manager after its first frame.
struct SoundScene {
    engine::World world;
    SoundManager* sound = nullptr;

    // The order matters: the switches and the data manager must be there before the manager's
    // first frame, which starts the music and sets the volumes. A switch passed as nullopt is left
    // unwritten, which stands for a first run.
    explicit SoundScene(std::optional<int> music = std::nullopt, std::optional<int> effects = std::nullopt,
                        bool withData = true) {
        if (music) {
            engine::PlayerPrefs::SetInt(Helper::MusicSetting, *music);
        }
        if (effects) {
            engine::PlayerPrefs::SetInt(Helper::SoundSetting, *effects);
        }
        if (withData) {
            engine::GameObject::Create("PlayerDataManager")->AddComponent<PlayerDataManager>();
        }
        // Nothing was placed in this world, so asking for the instance is what creates the
        // manager.
        sound = SoundManager::Instance();
        world.Step(0.02f);
    }
    engine::NullAudioDevice& device() { return *world.Service<engine::AudioService>().nullDevice(); }
    /// The Play lines since the last ClearEvents.
    std::vector<AudioEvent> Plays() {
        std::vector<AudioEvent> plays;
        for (const AudioEvent& e : device().Events()) {
            if (e.kind == AudioEventKind::Play) {
                plays.push_back(e);
            }
        }
        return plays;
    }
    // Matches both kind and clip, so it can count stops as well as plays and is not disturbed by
    // the music's own play.
    int Count(AudioEventKind kind, const std::string& clip) {
        const auto& events = device().Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AudioEvent& e) {
            return e.kind == kind && e.clip == clip;
        }));
    }
    // Recorded events name their source by instance id, so this is what ties an event to one of
    // the manager's sources.
    static uint64_t Id(const engine::Ref<engine::AudioSource>& source) {
        return source.get()->GetInstanceID();
    }
};

// Compares the whole recorded call, so a call that also carries arguments in its text would not be
// counted.
int Logged(const std::string& call) {
    const auto& calls = Analytics::Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
} // namespace

// The footstep source follows the sound switch just as the effects source does, and the music has
// its own switch.
TEST(SoundManager, StartsTheLoopingMusicAndSetsTheVolumesFromTheStoredSwitches) {
    struct Case {
        const char* name;
        std::optional<int> music;
        std::optional<int> effects;
        bool withData;
        float musicVolume;
        float fxVolume;
    };
    // A switch that was never stored counts as on, and a stored one is on only when it is exactly
    // 1, so 2 gives volume 0. Without a data manager the stored values are not used: 0 and 0 still
    // give 0.1 and 1.
    const std::vector<Case> cases = {
        {"first run: both on", std::nullopt, std::nullopt, true, 0.1f, 1.0f},
        {"music off", 0, 1, true, 0.0f, 1.0f},
        {"sound off", 1, 0, true, 0.1f, 0.0f},
        {"a stored 2 is not on", 2, 2, true, 0.0f, 0.0f},
        {"no data manager: both on", 0, 0, false, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the scene is built, because the warning about the absent data manager
        // comes during the manager's start.
        engine::LogCapture log;
        SoundScene s(c.music, c.effects, c.withData);
        const std::vector<AudioEvent> plays = s.Plays();
        ASSERT_EQ(plays.size(), 1u) << "only the music plays at start";
        EXPECT_EQ(plays[0].clip, "AudioBg");
        EXPECT_EQ(plays[0].sourceId, SoundScene::Id(s.sound->bgMusic));
        EXPECT_TRUE(plays[0].loop);
        EXPECT_FLOAT_EQ(plays[0].volume, c.musicVolume) << "music off still plays, silently";
        EXPECT_FLOAT_EQ(s.sound->fxSound.get()->volume, c.fxVolume);
        EXPECT_FLOAT_EQ(s.sound->fxSoundFootStep.get()->volume, c.fxVolume);
        EXPECT_FALSE(s.sound->isPlayFootStep);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "no PlayerDataManager"), !c.withData);
    }
}

// The switch changes the volume of a voice that keeps running, so turning the music on again
// continues it and does not begin the clip anew.
TEST(SoundManager, SwitchingTheMusicOffSilencesItWithoutStoppingIt) {
    SoundScene s;
    s.sound->SettingMusic(false);
    s.world.Step(0.02f);
    EXPECT_EQ(s.device().PlayingClips(), std::vector<std::string>{"AudioBg"});
    // The voice number is kept from the first play; reading the gain of that same voice later
    // shows that it is still the original one.
    const int voice = s.device().PlaysOf("AudioBg").front().voice;
    EXPECT_FLOAT_EQ(s.device().CurrentGain(voice).second, 0.0f);
    s.sound->SettingMusic(true);
    // A frame runs after each switch before the gain is read from the device.
    s.world.Step(0.02f);
    EXPECT_FLOAT_EQ(s.device().CurrentGain(voice).first, 0.1f);
    EXPECT_EQ(s.Count(AudioEventKind::Play, "AudioBg"), 1) << "never restarted";
}

// Goes through the manager's public calls one by one. The table pairs each call with its clip, so
// two effects with swapped clips would fail by name.
TEST(SoundManager, EachNamedEffectIsAOneShotOfItsClipOnTheEffectsSourceAtTheSoundVolume) {
    struct Effect {
        std::function<void(SoundManager&)> play;
        const char* clip;
    };
    const std::vector<Effect> effects = {
        {[](SoundManager& m) { m.PlaySoundButton(); }, "AudioClickBtn"},
        {[](SoundManager& m) { m.PlaySoundSpin(); }, "AudioSpinWheel"},
        {[](SoundManager& m) { m.PlaySoundRevive(); }, "AudioRevive"},
        {[](SoundManager& m) { m.PlaySoundReward(); }, "AudioReward"},
        {[](SoundManager& m) { m.PlaySoundStartCrewmate(); }, "AudioStartCrewmate"},
        {[](SoundManager& m) { m.PlaySoundStartImpostor(); }, "AudioStartImpostor"},
        {[](SoundManager& m) { m.PlaySoundWinCrewamate(); }, "AudioWinCrewamate"},
        {[](SoundManager& m) { m.PlaySoundWinImposter(); }, "AudioWinImposter"},
        {[](SoundManager& m) { m.PlaySoundOverTime(); }, "AudioOverTime"},
        {[](SoundManager& m) { m.PlaySoundCollectible(TypeSoundIngame::PICK_COIN); },
         "ListAudioCollects_PICK_COIN"},
        {[](SoundManager& m) { m.PlaySoundCollectible(TypeSoundIngame::COLLECT_SPEED); },
         "ListAudioCollects_COLLECT_SPEED"},
    };
    // The stored value is read at start, so each setting needs its own scene; the effects then
    // share it.
    for (int stored : {1, 0}) {
        SoundScene s(1, stored);
        for (const Effect& e : effects) {
            SCOPED_TRACE(std::string(e.clip) + (stored ? " sound on" : " sound off"));
            // Drops the music's start and the previous effect, which would otherwise break the
            // check for exactly one play.
            s.device().ClearEvents();
            e.play(*s.sound);
            const std::vector<AudioEvent> plays = s.Plays();
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].clip, e.clip);
            EXPECT_EQ(plays[0].sourceId, SoundScene::Id(s.sound->fxSound));
            EXPECT_TRUE(plays[0].oneShot);
            EXPECT_FLOAT_EQ(plays[0].volume, stored ? 1.0f : 0.0f);
        }
    }
}

// Pickups reach the manager by two ways: a text name sent through the collectible's event, and the
// kind passed directly. An unknown name and a kind without a clip each log an error, while NONE is
// a valid kind that stays silent without one.
TEST(SoundManager, APickupSoundPlaysByItsKindAndABadKindIsLoggedAndPlaysNothing) {
    struct Case {
        std::function<void(SoundManager&)> play;
        const char* clip; // nullptr: nothing plays
        const char* error;
    };
    const std::vector<Case> cases = {
        {[](SoundManager&) { Collectible::OnPlayCollectSound.Invoke("PICK_COIN"); },
         "ListAudioCollects_PICK_COIN", nullptr},
        {[](SoundManager&) { Collectible::OnPlayCollectSound.Invoke("COLLECT_SPEED"); },
         "ListAudioCollects_COLLECT_SPEED", nullptr},
        {[](SoundManager& m) { m.PlaySoundCollectible(TypeSoundIngame::NONE); }, nullptr, nullptr},
        {[](SoundManager&) { Collectible::OnPlayCollectSound.Invoke("BOOM"); }, nullptr,
         "Unknown pickup sound 'BOOM'"},
        {[](SoundManager& m) { m.PlaySoundCollectible(static_cast<TypeSoundIngame>(3)); }, nullptr,
         "No collect sound for the pickup sound kind 3"},
    };
    // One scene serves all the cases, so the log capture and the event list are started afresh
    // inside the loop. It also shows that a bad kind leaves the manager usable.
    SoundScene s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip ? c.clip : c.error ? c.error : "NONE");
        engine::LogCapture log;
        s.device().ClearEvents();
        c.play(*s.sound);
        const std::vector<AudioEvent> plays = s.Plays();
        ASSERT_EQ(plays.size(), c.clip ? 1u : 0u);
        if (c.clip) {
            EXPECT_EQ(plays[0].clip, c.clip);
        }
        // An exact count, so a bad pickup must log one error and a good one none.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        }
    }
}

// The player's steps ask for the loop again and again, so a repeated call while it runs must
// neither restart the sound nor report another start.
TEST(SoundManager, TheFootstepLoopStartsOncePerStartAndEachStartIsReported) {
    SoundScene s;
    SoundManager& m = *s.sound;
    m.PlayFootStep();
    m.PlayFootStep();
    EXPECT_TRUE(m.isPlayFootStep);
    EXPECT_EQ(s.Count(AudioEventKind::Play, "AudioFootStep"), 1);
    // Two calls but one report: the report belongs to the start of the loop and not to the call.
    EXPECT_EQ(Logged("LogFirstLogJoystick"), 1);
    const AudioEvent start = s.device().PlaysOf("AudioFootStep").front();
    EXPECT_EQ(start.sourceId, SoundScene::Id(m.fxSoundFootStep));
    EXPECT_TRUE(start.loop);
    // A one-shot could not be stopped through the source's own clip, so the footsteps must be a
    // normal looping play.
    EXPECT_FALSE(start.oneShot);

    s.world.Step(2.0f); // longer than the loop: it plays on
    EXPECT_TRUE(m.fxSoundFootStep.get()->isPlaying());

    m.StopFootStep();
    EXPECT_FALSE(m.isPlayFootStep);
    EXPECT_FALSE(m.fxSoundFootStep.get()->isPlaying());
    // The stop must reach the device as an event, not only clear the flag.
    EXPECT_EQ(s.Count(AudioEventKind::Stop, "AudioFootStep"), 1);

    m.PlayFootStep();
    EXPECT_EQ(s.Count(AudioEventKind::Play, "AudioFootStep"), 2) << "a stop lets the loop start again";
    EXPECT_EQ(Logged("LogFirstLogJoystick"), 2) << "the analytics side decides whether to send";
    EXPECT_EQ(s.Count(AudioEventKind::Play, "AudioBg"), 1) << "the music is untouched";
}

// The bite is heard from a place in the world, so it does not use the shared effects source, but
// it must still follow the sound switch.
TEST(SoundManager, TheBitePlaysOnceAtTheCatchOnItsOwnSourceAtTheSoundVolume) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored ? "sound on" : "sound off");
        SoundScene s(1, stored);
        const engine::Vector3 at{4, 0.5f, -7};
        s.sound->PlaySoundBite(at);
        const std::vector<AudioEvent> plays = s.device().PlaysOf("AudioBite");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].sourceName, "One shot audio");
        EXPECT_FLOAT_EQ(plays[0].volume, stored ? 1.0f : 0.0f);
        // Each pass of the loop has its own world, so this cannot find the object left by the
        // previous bite.
        const engine::GameObject* one = s.world.Find("One shot audio");
        ASSERT_NE(one, nullptr);
        // Ties the recorded play to the object found by name, so the position checked next is that
        // of the source that really played.
        EXPECT_EQ(one->GetComponent<engine::AudioSource>()->GetInstanceID(), plays[0].sourceId);
        EXPECT_EQ(one->transform()->position(), at);
    }
}

// The manager and its clips sit on one object in the scene that is not destroyed on loads, so the
// clips last as long as the manager that plays them.
TEST(SoundManager, OneManagerForTheRunHoldsTheClipsAndIsKeptAcrossSceneLoads) {
    SoundScene s;
    EXPECT_EQ(SoundManager::Instance(), s.sound);
    EXPECT_EQ(s.sound->gameObject()->scene(), s.world.dontDestroyScene());
    SoundData* data = SoundData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->gameObject(), s.sound->gameObject());
    // Pairs each field with the name its clip must carry, which catches a clip loaded into the
    // wrong field as well as one not loaded at all.
    const std::vector<std::pair<const char*, engine::AudioClipPtr>> clips = {
        {"AudioClickBtn", data->AudioClickBtn},
        {"AudioFootStep", data->AudioFootStep},
        {"AudioRevive", data->AudioRevive},
        {"AudioReward", data->AudioReward},
        {"AudioSpinWheel", data->AudioSpinWheel},
        {"AudioStartCrewmate", data->AudioStartCrewmate},
        {"AudioStartImpostor", data->AudioStartImpostor},
        {"AudioWinCrewamate", data->AudioWinCrewamate},
        {"AudioWinImposter", data->AudioWinImposter},
        {"AudioBg", data->AudioBg},
        {"AudioBite", data->AudioBite},
        {"AudioOverTime", data->AudioOverTime},
    };
    for (const auto& [name, clip] : clips) {
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
    }
    ASSERT_EQ(data->ListAudioCollects.size(), 2u) << "one clip per pickup sound kind above NONE";
    EXPECT_EQ(s.sound->fxSoundFootStep.get()->clip, data->AudioFootStep);
}

// The manager is created before the first use of the instance. The instance must then be that one,
// and the count of 1 shows that no second manager was made beside it.
TEST(SoundManager, AManagerBuiltIntoTheBootSceneIsTheOneUsed) {
    engine::World world;
    SoundManager* placed = SoundManager::Create();
    EXPECT_EQ(SoundManager::Instance(), placed);
    EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 1u);
}
