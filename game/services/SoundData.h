#pragma once
// The clips the game's sounds are made of, held by the sound manager's object
// (the "SoundManager" template) and shared by every caller. Loaded once from
// content/sounds under the field's own name; a pickup's collect sounds are
// ListAudioCollects_<kind> ("ListAudioCollects_PICK_COIN").
#include "engine/audio/AudioClip.h"
#include "game/flow/Singleton.h"

#include <optional>
#include <string_view>
#include <vector>

/// The sound a pickup makes when the player takes it; kind k plays
/// `SoundData::ListAudioCollects[k - 1]`.
enum class TypeSoundIngame {
    NONE = 0,
    PICK_COIN = 1,
    COLLECT_SPEED = 2,
};

/// The kind named `name` ("PICK_COIN"); nothing for an unknown name.
std::optional<TypeSoundIngame> ParseTypeSoundIngame(std::string_view name);
/// The kind's name ("PICK_COIN"), "?" for a value outside the enumeration.
std::string_view ToString(TypeSoundIngame type);

class SoundData : public Singleton<SoundData> {
public:
    static constexpr SingletonAttribute kSingleton{"SoundManager", true};

    /// The one holder, made from the "SoundManager" template on first use.
    static SoundData* Instance();

    engine::AudioClipPtr AudioClickBtn;
    engine::AudioClipPtr AudioFootStep;
    engine::AudioClipPtr AudioRevive;
    engine::AudioClipPtr AudioReward;
    engine::AudioClipPtr AudioSpinWheel;
    engine::AudioClipPtr AudioStartCrewmate;
    engine::AudioClipPtr AudioStartImpostor;
    engine::AudioClipPtr AudioWinCrewamate;
    engine::AudioClipPtr AudioWinImposter;
    engine::AudioClipPtr AudioBg;
    engine::AudioClipPtr AudioBite;
    engine::AudioClipPtr AudioOverTime;
    /// One clip per pickup sound kind above NONE, in the kinds' order.
    std::vector<engine::AudioClipPtr> ListAudioCollects;

    /// Fills every clip from content/sounds (a missing file logs and leaves its field empty).
    void LoadClips();
};
