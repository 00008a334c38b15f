/*
 * Opens screens on request and routes the pause and back keys. Each request is recorded as text
 * before its screen is looked up, so the history holds it even when the screen is not set. Screens
 * that take data are shown first and given the data afterwards. Update acts on at most one key
 * press a frame, with the settings popup ahead of the others.
 */
#include "game/ui/UiController.h"

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "game/data/TypeEquipment.h"
#include "game/flow/Constants.h"

namespace {
void Open(UICanvas* screen) {
    if (screen) {
        screen->Show(true, true);
    }
}
void SetActive(engine::GameObject* go, bool active) {
    if (go) {
        go->SetActive(active);
    }
}
} // namespace

void UiController::Init() {
    Record("Init");
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Disable();
}

void UiController::OpenUiLose() {
    Record("OpenUiLose");
    Open(UiLose.get());
}

void UiController::OpenUiWin(int gold) {
    Record("OpenUiWin " + std::to_string(gold));
    Open(UiWin.get());
    if (UiWin) {
        UiWin->Init(gold);
    }
}

void UiController::OpenShopCharacter() {
    Record("OpenShopCharacter");
    Open(ShopCharater.get());
}

void UiController::OpenPopupReward(const RewardEndGame& reward, TypeDialogReward type) {
    Record("OpenPopupReward " + std::string(ToString(reward.Type)) + " " + std::to_string(reward.Id) +
           (type == TypeDialogReward::END_GAME ? " END_GAME" : " LUCKY_WHEEL"));
    // While a reward popup is up, a second request is recorded but dropped, so the reward on show
    // is not replaced.
    if (!PopupRewardEndGame || PopupRewardEndGame->IsShow()) {
        return;
    }
    PopupRewardEndGame->Show(true, true);
    PopupRewardEndGame->Init(reward, type);
}

void UiController::OpenLuckyWheel() {
    Record("OpenLuckyWheel");
    Open(LuckeyWheel.get());
}

void UiController::OpenUiShowRole() {
    Record("OpenUiShowRole");
    Open(UiShowRole.get());
}

void UiController::OpenPopupChestKey(const RewardEndGame& reward) {
    Record("OpenPopupChestKey " + std::string(ToString(reward.Type)) + " " + std::to_string(reward.Id));
    Open(PopupChestKey.get());
    if (PopupChestKey) {
        PopupChestKey->Init(reward);
    }
}

void UiController::OpenLoading(bool isLoading) {
    Record(isLoading ? "OpenLoading true" : "OpenLoading false");
    if (isLoading && UiKillCounter) {
        UiKillCounter->Clear(); // the markers of the level that goes
    }
    if (engine::GameObject* loading = Loading.get()) {
        loading->SetActive(isLoading);
        // The last sibling is drawn on top, above screens raised before it.
        loading->transform()->SetAsLastSibling();
    }
}

void UiController::ActiveTutHand(bool isActive) {
    Record(isActive ? "ActiveTutHand true" : "ActiveTutHand false");
    SetActive(ObjTutHand.get(), isActive);
}

void UiController::Update() {
    ::UISetting* setting = UISetting.get();
    // Pause is handled before back and ends the frame's work; if both were pressed together, the
    // settings could otherwise open and close again at once.
    if (engine::Input::PausePressed() && setting) {
        if (setting->IsShow()) {
            setting->Close();
        } else {
            setting->Open();
        }
        return;
    }
    if (!engine::Input::BackPressed()) {
        return;
    }
    if (setting && setting->IsShow()) {
        // Close rather than OnBackPressed, because Close also resumes the game.
        setting->Close();
        return;
    }
    // The wheel is asked before the shop, and one press closes only the first that is open.
    for (UICanvas* popup : {LuckeyWheel.get(), ShopCharater.get()}) {
        if (popup && popup->IsShow()) {
            popup->OnBackPressed();
            return;
        }
    }
}

void UiController::Record(std::string call) {
    // The oldest call makes room for the new one, so the history stays within kCallHistory.
    if (calls.size() >= kCallHistory) {
        calls.erase(calls.begin());
    }
    calls.push_back(std::move(call));
}
