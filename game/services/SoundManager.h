#pragma once
// The game's music and sound effects, through three audio sources on the one
// sound manager's object: the looping background music, one-shot effects,
// and the player's footstep loop. The stored music and sound switches
// (PlayerDataManager) become volumes: music 0.1 or 0, effects 1 or 0, so a
// switched-off sound keeps playing silently rather than stopping.
//
// One instance for the run: found in the boot scene, or made on first use from
// the "SoundManager" template (registered here when the world has none), and
// kept across scene loads. The object holds the SoundData clips too.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/Singleton.h"
#include "game/services/SoundData.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
class World;
} // namespace engine

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr SingletonAttribute kSingleton{"SoundManager", true};
    /// Music volume while the music switch is on.
    static constexpr float kMusicVolume = 0.1f;
    /// Effects volume (both effect sources) while the sound switch is on.
    static constexpr float kFxVolume = 1.0f;
    /// How many of the latest operations `calls` keeps.
    static constexpr size_t kCallHistory = 64;

    /// The one instance, made from the "SoundManager" template on first use.
    static SoundManager* Instance();
    /// Registers the "SoundManager" template in `world` unless it has one.
    static void RegisterTemplate(engine::World& world);
    /// Builds a sound manager object (clips, the three sources under it) in
    /// `scene` (nullptr: the active scene). What the template makes.
    static SoundManager* Create(engine::Scene* scene = nullptr);

    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> fxSound;
    /// Its clip and looping come with the template.
    engine::Ref<engine::AudioSource> fxSoundFootStep;
    /// The footstep loop was started and not stopped since.
    bool isPlayFootStep = false;
    /// Where the switches are read; when empty, the world's data manager is used.
    engine::Ref<PlayerDataManager> playerDataManager;
    /// The latest operations asked of the manager by name ("PlayFootStep"),
    /// oldest first, at most kCallHistory of them.
    std::vector<std::string> calls;

    /// Volume of both effect sources: kFxVolume when on, else 0.
    void SettingFxSound(bool isOn);
    /// Volume of the music: kMusicVolume when on, else 0 (it plays on silently).
    void SettingMusic(bool isOn);
    /// Plays `clip` on the music source from its start.
    void PlayMusic(const engine::AudioClipPtr& clip, bool isLoop);
    /// Plays `clip` once on the effects source.
    void PlayFxSound(const engine::AudioClipPtr& clip);
    /// Plays `clip` once at a world position on its own temporary source, at
    /// the effects volume. Returns that source (nullptr without a clip).
    engine::AudioSource* PlayFxSoundAt(const engine::AudioClipPtr& clip, engine::Vector3 position);
    /// The stored "OnVibration" switch (default on; on only when exactly 1).
    bool IsOnVibration() const;

    void PlaySoundButton();
    void PlaySoundSpin();
    void PlaySoundRevive();
    void PlaySoundReward();
    void PlaySoundStartCrewmate();
    void PlaySoundStartImpostor();
    void PlaySoundWinCrewamate();
    void PlaySoundWinImposter();
    void PlaySoundOverTime();
    /// A pickup's collect sound; NONE plays nothing, a kind without a clip
    /// is logged and plays nothing.
    void PlaySoundCollectible(TypeSoundIngame typeSound);
    /// The same by the kind's name ("PICK_COIN"); an unknown name is logged.
    void PlaySoundCollectible(std::string_view typeSound);
    /// The bite where a seeker catches.
    void PlaySoundBite(engine::Vector3 position);
    /// Starts the footstep loop; nothing while it already plays (the player's
    /// mover asks every step it moves). Each start is reported to analytics.
    void PlayFootStep();
    void StopFootStep();

protected:
    /// Applies the stored switches to the volumes.
    void OnAwake() override;
    /// Starts the looping music.
    void Start() override;

private:
    void Record(const char* call);
    PlayerDataManager* Data();
};
