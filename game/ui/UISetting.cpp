/*
 * Shows and flips the music and sound switches and ties the popup to the game's pause state. The
 * captions follow the player data, with both switches taken as on when there is none. A toggle
 * changes the caption, passes the new value through the screen flow hook and then gives it to the
 * sound manager. Open and Close pair pause with resume, each guarded by isShow so that a repeated
 * call does nothing.
 */
#include "game/ui/UISetting.h"

#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenFlow.h"
#include "game/ui/StorePage.h"
#include "game/ui/UiButtons.h"

namespace {
void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}
bool MusicOn() {
    const PlayerDataManager* data = MatchContext::CurrentPlayerData();
    return data ? data->GetMusicSetting() : true;
}
bool SoundOn() {
    const PlayerDataManager* data = MatchContext::CurrentPlayerData();
    return data ? data->GetSoundSetting() : true;
}
} // namespace

void UISetting::Awake() {
    UICanvas::Awake();
    RestoreSettings();
}

void UISetting::OnEnable() {
    // The object is enabled again at later openings, so the flag limits the wiring to the first
    // one.
    if (!wired) {
        wired = true;
        ui::OnClick(btnMusic.get(), this, [this] { ToggleMusic(); });
        ui::OnClick(btnSound.get(), this, [this] { ToggleSound(); });
        ui::OnClick(btnRateUs.get(), this, [this] { Rate(); });
        ui::OnClick(btnClose.get(), this, [this] { Close(); });
    }
    RestoreSettings();
}

void UISetting::RestoreSettings() {
    if (txtMusic) {
        txtMusic->text = MusicOn() ? On : Off;
    }
    if (txtSound) {
        txtSound->text = SoundOn() ? On : Off;
    }
}

void UISetting::ToggleMusic() {
    // Read once before the hook runs: the hook may store the new value, and reading again
    // afterwards would then undo the switch.
    const bool current = MusicOn();
    if (txtMusic) {
        txtMusic->text = current ? Off : On;
    }
    ScreenFlow::Run(&ScreenFlow::toggleMusic, !current);
    ClickSound();
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->SettingMusic(!current);
    }
}

void UISetting::ToggleSound() {
    const bool current = SoundOn();
    if (txtSound) {
        txtSound->text = current ? Off : On;
    }
    ScreenFlow::Run(&ScreenFlow::toggleSound, !current);
    ClickSound(); // at the old volume
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->SettingFxSound(!current);
    }
}

void UISetting::Rate() {
    StorePage::Current().Open();
}

void UISetting::Open() {
    if (isShow) {
        return;
    }
    Show(true, true);
    ScreenFlow::Run(&ScreenFlow::pause);
    ClickSound();
}

void UISetting::Close() {
    if (!isShow) {
        return;
    }
    Show(false, true);
    ScreenFlow::Run(&ScreenFlow::resume);
    ClickSound();
}
