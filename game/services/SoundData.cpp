/*
 * Loads the sound clips and maps pickup sound kinds to their names and back. One name table drives
 * the parsing, the printing and the collect clips' file names, so the three stay in step.
 */
#include "game/services/SoundData.h"

#include "game/services/SoundManager.h"

#include <array>
#include <string>

namespace {
// A name's position is its enum value; reordering one without the other would give wrong kinds.
constexpr std::array<std::string_view, 3> kSoundNames = {"NONE", "PICK_COIN", "COLLECT_SPEED"};
} // namespace

std::optional<TypeSoundIngame> ParseTypeSoundIngame(std::string_view name) {
    for (size_t i = 0; i < kSoundNames.size(); ++i) {
        if (kSoundNames[i] == name) {
            return static_cast<TypeSoundIngame>(i);
        }
    }
    return std::nullopt;
}

std::string_view ToString(TypeSoundIngame type) {
    // A negative value wraps to a huge index, so it fails the range test just as 3 does and gives
    // "?".
    const auto index = static_cast<size_t>(type);
    return index < kSoundNames.size() ? kSoundNames[index] : "?";
}

SoundData* SoundData::Instance() {
    // The template has to be registered before the base lookup, which may need to build the object
    // from it.
    if (!Instantiated()) {
        SoundManager::RegisterTemplate(engine::World::Current());
    }
    return Singleton<SoundData>::Instance();
}

void SoundData::LoadClips() {
    using engine::AudioClip;
    AudioClickBtn = AudioClip::Load("AudioClickBtn");
    AudioFootStep = AudioClip::Load("AudioFootStep");
    AudioRevive = AudioClip::Load("AudioRevive");
    AudioReward = AudioClip::Load("AudioReward");
    AudioSpinWheel = AudioClip::Load("AudioSpinWheel");
    AudioStartCrewmate = AudioClip::Load("AudioStartCrewmate");
    AudioStartImpostor = AudioClip::Load("AudioStartImpostor");
    AudioWinCrewamate = AudioClip::Load("AudioWinCrewamate");
    AudioWinImposter = AudioClip::Load("AudioWinImposter");
    AudioBg = AudioClip::Load("AudioBg");
    AudioBite = AudioClip::Load("AudioBite");
    AudioOverTime = AudioClip::Load("AudioOverTime");
    // Without this a second load would append duplicates.
    ListAudioCollects.clear();
    // Starts at 1 to skip NONE: PICK_COIN (1) lands at index 0 and COLLECT_SPEED (2) at index 1.
    for (size_t i = 1; i < kSoundNames.size(); ++i) {
        ListAudioCollects.push_back(AudioClip::Load("ListAudioCollects_" + std::string(kSoundNames[i])));
    }
}
