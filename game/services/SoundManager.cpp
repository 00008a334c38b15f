/*
 * Builds the game's sound object and plays music, effects and footsteps through three separate
 * audio sources. Create wires the sources and the clips before activation; OnAwake then applies
 * the saved settings and listens for pickups, and Start begins the background music. The named
 * sound methods note the call in a history, take their clip from SoundData and pass it to the
 * effects source. A missing source is reported once on waking, and the play and volume methods
 * then pass over it.
 */
#include "game/services/SoundManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/collectibles/Collectible.h"
#include "game/services/Analytics.h"

namespace {
const std::string kVibrationKey = "OnVibration";

// Puts the source on a child object of its own, so volume, clip and loop can be set per channel.
engine::AudioSource* MakeSource(engine::GameObject* parent, const char* name) {
    engine::GameObject* holder = engine::GameObject::Create(name, parent->transform());
    return holder->AddComponent<engine::AudioSource>();
}
} // namespace

SoundManager* SoundManager::Instance() {
    if (!Instantiated()) {
        RegisterTemplate(engine::World::Current());
    }
    return Singleton<SoundManager>::Instance();
}

void SoundManager::RegisterTemplate(engine::World& world) {
    const std::string path(kSingleton.Name);
    // SoundData::Instance registers through here too, under the same name, so whichever comes
    // first registers the template and the other changes nothing.
    if (!world.HasTemplate(path)) {
        world.RegisterTemplate(path, [] { return Create()->gameObject(); });
    }
}

SoundManager* SoundManager::Create(engine::Scene* scene) {
    // Built inactive so that everything wakes together once wired.
    engine::GameObject* root = engine::GameObject::Create("SoundManager", scene, false);
    engine::AudioSource* music = MakeSource(root, "bgMusic");
    engine::AudioSource* effects = MakeSource(root, "fxSound");
    engine::AudioSource* footsteps = MakeSource(root, "fxSoundFootStep");
    auto* data = root->AddComponent<SoundData>();
    // Must come before the footstep source takes its clip below, or that clip would still be
    // empty.
    data->LoadClips();
    music->loop = true;
    footsteps->clip = data->AudioFootStep;
    footsteps->loop = true;
    auto* manager = root->AddComponent<SoundManager>();
    manager->bgMusic = music;
    manager->fxSound = effects;
    manager->fxSoundFootStep = footsteps;
    // Waking runs OnAwake, which reads the three source fields; activated any earlier, it would
    // report them missing and set no volumes.
    root->SetActive(true);
    return manager;
}

void SoundManager::OnAwake() {
    calls.reserve(kCallHistory);
    for (const auto& [source, name] : {std::pair{&bgMusic, "bgMusic"}, std::pair{&fxSound, "fxSound"},
                                       std::pair{&fxSoundFootStep, "fxSoundFootStep"}}) {
        if (!*source) {
            engine::Log::Error(engine::Format(
                "SoundManager has no {0} audio source; its sounds are not played", std::string(name)));
        }
    }
    PlayerDataManager* data = Data();
    // With no player data, both sound and music default to on.
    SettingFxSound(data ? data->GetSoundSetting() : true);
    SettingMusic(data ? data->GetMusicSetting() : true);
    isPlayFootStep = false;
    // A pickup the player takes asks for its sound by name.
    Collectible::OnPlayCollectSound.Subscribe(
        this, [this](const std::string& typeSound) { PlaySoundCollectible(std::string_view(typeSound)); });
}

void SoundManager::Start() {
    if (SoundData* data = SoundData::Instance()) {
        PlayMusic(data->AudioBg, true);
    }
}

// Keeps the object once found. While there is none, each call searches again and repeats the
// warning.
PlayerDataManager* SoundManager::Data() {
    if (!playerDataManager) {
        playerDataManager = engine::FindObjectOfType<PlayerDataManager>(true);
        if (!playerDataManager) {
            engine::Log::Warning("SoundManager found no PlayerDataManager; music and sound stay on");
        }
    }
    return playerDataManager.get();
}

void SoundManager::Record(const char* call) {
    // Drops the oldest call to make room, so the history keeps the latest ones in order.
    if (calls.size() >= kCallHistory) {
        calls.erase(calls.begin());
    }
    calls.emplace_back(call);
}

// One setting governs both effects and footsteps.
void SoundManager::SettingFxSound(bool isOn) {
    const float volume = isOn ? kFxVolume : 0.0f;
    for (engine::AudioSource* source : {fxSound.get(), fxSoundFootStep.get()}) {
        if (source) {
            source->volume = volume;
        }
    }
}

// Changes the volume alone: music that is switched off keeps playing silently, so switching it on
// needs no restart.
void SoundManager::SettingMusic(bool isOn) {
    if (engine::AudioSource* music = bgMusic.get()) {
        music->volume = isOn ? kMusicVolume : 0.0f;
    }
}

void SoundManager::PlayMusic(const engine::AudioClipPtr& clip, bool isLoop) {
    if (engine::AudioSource* music = bgMusic.get()) {
        music->loop = isLoop;
        music->clip = clip;
        music->Play();
    }
}

void SoundManager::PlayFxSound(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* effects = fxSound.get()) {
        effects->PlayOneShot(clip);
    }
}

// Plays at a point in the world and not through the effects source, so it copies that source's
// volume to obey the sound setting: with sound off it passes 0. Without the source it falls back
// to kFxVolume.
engine::AudioSource* SoundManager::PlayFxSoundAt(const engine::AudioClipPtr& clip, engine::Vector3 position) {
    const engine::AudioSource* effects = fxSound.get();
    return engine::AudioSource::PlayClipAtPoint(clip, position, effects ? effects->volume : kFxVolume);
}

// A setting that was never saved counts as on, and a stored value other than 1 as off.
bool SoundManager::IsOnVibration() const {
    return engine::PlayerPrefs::GetInt(kVibrationKey, 1) == 1;
}

void SoundManager::PlaySoundButton() {
    // Recorded before playing, here and in the methods below, so the history shows the request
    // even when no effects source exists.
    Record("PlaySoundButton");
    PlayFxSound(SoundData::Instance()->AudioClickBtn);
}

void SoundManager::PlaySoundSpin() {
    Record("PlaySoundSpin");
    PlayFxSound(SoundData::Instance()->AudioSpinWheel);
}

void SoundManager::PlaySoundRevive() {
    Record("PlaySoundRevive");
    PlayFxSound(SoundData::Instance()->AudioRevive);
}

void SoundManager::PlaySoundReward() {
    Record("PlaySoundReward");
    PlayFxSound(SoundData::Instance()->AudioReward);
}

void SoundManager::PlaySoundStartCrewmate() {
    Record("PlaySoundStartCrewmate");
    PlayFxSound(SoundData::Instance()->AudioStartCrewmate);
}

void SoundManager::PlaySoundStartImpostor() {
    Record("PlaySoundStartImpostor");
    PlayFxSound(SoundData::Instance()->AudioStartImpostor);
}

void SoundManager::PlaySoundWinCrewamate() {
    Record("PlaySoundWinCrewamate");
    PlayFxSound(SoundData::Instance()->AudioWinCrewamate);
}

void SoundManager::PlaySoundWinImposter() {
    Record("PlaySoundWinImposter");
    PlayFxSound(SoundData::Instance()->AudioWinImposter);
}

void SoundManager::PlaySoundOverTime() {
    Record("PlaySoundOverTime");
    PlayFxSound(SoundData::Instance()->AudioOverTime);
}

void SoundManager::PlaySoundCollectible(TypeSoundIngame typeSound) {
    Record("PlaySoundCollectible");
    // Has to return before the subtraction below, where 0 - 1 would wrap to a huge index and be
    // logged as an error.
    if (typeSound == TypeSoundIngame::NONE) {
        return;
    }
    const std::vector<engine::AudioClipPtr>& clips = SoundData::Instance()->ListAudioCollects;
    // COLLECT_SPEED (2) gives index 1. With two clips loaded, a kind of 3 gives index 2, which is
    // out of range, so it is logged and nothing plays.
    const auto index = static_cast<size_t>(typeSound) - 1;
    if (index >= clips.size()) {
        engine::Log::Error(
            engine::Format("No collect sound for the pickup sound kind {0}", static_cast<int>(typeSound)));
        return;
    }
    PlayFxSound(clips[index]);
}

// Turns the name into a kind and leaves the rest to the other overload. An unknown name is logged
// but not added to the call history, while "NONE" is a known name and is recorded without a sound.
void SoundManager::PlaySoundCollectible(std::string_view typeSound) {
    if (const std::optional<TypeSoundIngame> kind = ParseTypeSoundIngame(typeSound)) {
        PlaySoundCollectible(*kind);
        return;
    }
    engine::Log::Error(engine::Format("Unknown pickup sound '{0}'", std::string(typeSound)));
}

void SoundManager::PlaySoundBite(engine::Vector3 position) {
    Record("PlaySoundBite");
    PlayFxSoundAt(SoundData::Instance()->AudioBite, position);
}

// Can be called repeatedly while the player moves: until StopFootStep clears the flag, further
// calls do nothing. One walk therefore gives one record, one Play and one analytics event.
void SoundManager::PlayFootStep() {
    if (isPlayFootStep) {
        return;
    }
    Record("PlayFootStep");
    isPlayFootStep = true;
    if (engine::AudioSource* footsteps = fxSoundFootStep.get()) {
        footsteps->Play();
    }
    Analytics::LogFirstLogJoystick();
}

// Has no such guard, so a stop is recorded even when no loop was running. Clearing the flag is
// what lets the next PlayFootStep start the loop again.
void SoundManager::StopFootStep() {
    Record("StopFootStep");
    if (engine::AudioSource* footsteps = fxSoundFootStep.get()) {
        footsteps->Stop();
    }
    isPlayFootStep = false;
}
