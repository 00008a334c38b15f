#pragma once
// The screens' sounds: the button click, the last-seconds tick and the role
// reveal's start sounds, played through the sound manager. Each plays once the
// sound manager offers that operation and does nothing before.
#include "game/services/SoundManager.h"

namespace ui_sounds {

template <typename S = SoundManager>
void Button() {
    if constexpr (requires(S & s) { s.PlaySoundButton(); }) {
        if (S* sound = S::Instance()) {
            sound->PlaySoundButton();
        }
    }
}

template <typename S = SoundManager>
void OverTime() {
    if constexpr (requires(S & s) { s.PlaySoundOverTime(); }) {
        if (S* sound = S::Instance()) {
            sound->PlaySoundOverTime();
        }
    }
}

/// The reveal of a hider (crewmate) or of a seeker.
template <typename S = SoundManager>
void StartRole(bool hider) {
    if constexpr (requires(S & s) {
                      s.PlaySoundStartCrewmate();
                      s.PlaySoundStartImpostor();
                  }) {
        if (S* sound = S::Instance()) {
            hider ? sound->PlaySoundStartCrewmate() : sound->PlaySoundStartImpostor();
        }
    }
}

} // namespace ui_sounds
