#pragma once
// Holds every screen of the game and offers the game flow one opening
// operation per screen. Screens live under one root canvas (the 1080x1920
// reference) and are opened with Show(true, true). The operations asked are
// kept in `calls` ("OpenUiWin 100", "OpenLoading true" …), oldest first, so
// the order the flow opened things in can be read back; only the latest
// kCallHistory are kept, so a long run does not grow.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/RewardEndGame.h"
#include "game/ui/PopupChestKey.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIKillCounter.h"
#include "game/ui/UISetting.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiRemainTimeToPlay.h"
#include "game/ui/UiShowRole.h"
#include "game/ui/UiTimeCountdown.h"
#include "game/ui/UiTop.h"
#include "game/ui/UiWin.h"

#include <string>
#include <vector>

class UiController : public engine::Component {
public:
    engine::Ref<::UiMainLobby> UiMainLobby;
    engine::Ref<::UiLose> UiLose;
    engine::Ref<::UiWin> UiWin;
    engine::Ref<::UiTimeCountdown> UiTimeCountdown;
    /// The character shop (a plain popup until the shop is built).
    engine::Ref<UICanvas> ShopCharater;
    engine::Ref<::UiRemainTimeToPlay> UiRemainTimeToPlay;
    engine::Ref<::UiShowRole> UiShowRole;
    engine::Ref<::UiTop> UiTop;
    engine::Ref<UIKillCounter> UiKillCounter;
    engine::Ref<::PopupRewardEndGame> PopupRewardEndGame;
    engine::Ref<::PopupChestKey> PopupChestKey;
    /// The lucky wheel (a plain popup until the wheel is built).
    engine::Ref<UICanvas> LuckeyWheel;
    /// The settings popup, opened by the top bar's settings button.
    engine::Ref<::UISetting> UISetting;
    /// The loading animation.
    engine::Ref<engine::GameObject> Loading;
    /// The joystick hint.
    engine::Ref<engine::GameObject> ObjTutHand;
    engine::Ref<engine::GameObject> ObjJoyStick;

    /// Start-up: disables the joystick "Movement".
    void Init();
    void OpenUiLose();
    void OpenUiWin(int gold);
    void OpenShopCharacter();
    void OpenUiShowRole();
    /// Nothing while the reward popup is open; otherwise opens and fills it.
    void OpenPopupReward(const RewardEndGame& reward, TypeDialogReward type);
    void OpenPopupChestKey(const RewardEndGame& reward);
    void OpenLuckyWheel();
    /// Shows or hides the loading overlay on top; showing it also clears the hider tally.
    void OpenLoading(bool isLoading);
    void ActiveTutHand(bool isActive);

    static constexpr size_t kCallHistory = 256;
    std::vector<std::string> calls;

protected:
    /// The keyboard's and controller's shortcuts: pause (P, Start) opens or
    /// closes the settings popup; back (Esc, B) closes it or a stand-in popup.
    void Update() override;

private:
    void Record(std::string call);
};
