/*
 * Runs the lobby between levels: it refreshes the level caption and key slots, starts the level
 * and opens the wheel or the shop. Init does the refresh and runs both on the first enable and at
 * each Show that leaves the screen open. ActiveMainLobby is the guarded way in, while Show itself
 * checks nothing. The popups are reached through uiController, and with that unset their buttons
 * just click.
 */
#include "game/ui/UiMainLobby.h"

#include "engine/core/Format.h"
#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenFlow.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiController.h"
#include "game/ui/UiTop.h"

#include <algorithm>

namespace {
void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}
} // namespace

void UiMainLobby::OnEnable() {
    // Closing disables the object, so this can run again; the flag keeps each button from getting
    // a second handler.
    if (wired) {
        return;
    }
    wired = true;
    ui::OnClick(btnHide.get(), this, [this] { OnClickBtnHide(); });
    ui::OnClick(btnLuckySpin.get(), this, [this] { OnClickBtnSpin(); });
    ui::OnClick(btnSkin.get(), this, [this] { OnClickShopSkin(); });
    ui::OnClick(btnSetting.get(), this, [this] { OnClickBtnSetting(); });
    Init();
}

void UiMainLobby::Init() {
    SetLayoutKey();
    int display = 1;
    if (PlayerDataManager* data = MatchContext::CurrentPlayerData()) {
        display = data->GetDataLevel().DisplayLevel();
    }
    if (txtCurentLevel) {
        txtCurentLevel->text = engine::Format(LevelCaption, display);
    }
}

void UiMainLobby::SetLayoutKey() {
    // Every slot is emptied first, so keys spent since the last opening go dark.
    for (const auto& key : listImgKeys) {
        if (engine::Image* image = key.get()) {
            image->color = UiTop::KeyEmpty;
        }
    }
    const Profile* profile = MatchContext::CurrentProfile();
    // No profile counts as no keys, and 5 held keys are cut to 3. The loop also stops at the
    // list's end.
    const int held = std::min(profile ? profile->GetKey() : 0, 3);
    for (int i = 0; i < held && i < static_cast<int>(listImgKeys.size()); ++i) {
        if (engine::Image* image = listImgKeys[static_cast<size_t>(i)].get()) {
            image->color = UiTop::KeyHeld;
        }
    }
}

void UiMainLobby::Show(bool _isShown, bool isHideMain) {
    (void)isHideMain;
    // Passes false whatever the caller asked for, so ActiveMainLobby's Show(true, true) hides
    // nothing either.
    UICanvas::Show(_isShown, false);
    if (isShow) {
        Init();
    }
}

void UiMainLobby::ActiveMainLobby() {
    const UiController* ui = uiController.get();
    if (ui && ui->PopupChestKey && ui->PopupChestKey->IsShow()) {
        return; // the chest popup opens the lobby when it closes
    }
    // Without a flow, or with inLobby unset, the lobby opens.
    if (const ScreenFlow* flow = ScreenFlow::Find(); flow && flow->inLobby && !flow->inLobby()) {
        return; // the match started before the lobby's view had glided in
    }
    Show(true, true);
}

void UiMainLobby::OnClickBtnHide() {
    if (!isShow) {
        return; // a tap that lands while the lobby closes
    }
    ScreenFlow::Run(&ScreenFlow::startCurrentLevel);
    Show(false, true);
    ClickSound();
}

void UiMainLobby::OnClickBtnSpin() {
    if (UiController* ui = uiController.get(); ui && ui->LuckeyWheel) {
        ui->LuckeyWheel->Show(true, true);
    }
    ClickSound();
}

void UiMainLobby::OnClickShopSkin() {
    if (UiController* ui = uiController.get(); ui && ui->ShopCharater) {
        ui->ShopCharater->Show(true, true);
    }
    ClickSound();
}

void UiMainLobby::OnClickBtnSetting() {
    ClickSound();
}
