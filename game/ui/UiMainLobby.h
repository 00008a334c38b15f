#pragma once
// The lobby, shown between levels over the level's overview: the level
// number, the keys held towards the next key chest, play, and the lucky
// wheel and character shop buttons. Every opening refreshes the caption and
// the keys. It stays closed while the key chest popup is up; that popup
// brings it back when it closes.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UICanvas.h"

#include <vector>

class UiController;

class UiMainLobby : public UICanvas {
public:
    static constexpr const char* LevelCaption = "关卡 {0}";

    engine::Ref<engine::Button> btnHide;
    engine::Ref<engine::Button> btnLuckySpin;
    engine::Ref<engine::Button> btnSkin;
    /// Optional: the settings button of the lobby (the top bar's opens the settings popup).
    engine::Ref<engine::Button> btnSetting;
    std::vector<engine::Ref<engine::Image>> listImgKeys;
    engine::Ref<engine::Text> txtCurentLevel;
    engine::Ref<UiController> uiController;

    UiMainLobby() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void Init();
    void SetLayoutKey();
    void Show(bool _isShown, bool isHideMain) override;
    /// Opens the lobby (when the lobby camera move ends), unless the key chest
    /// is up or the game has left the lobby meanwhile.
    void ActiveMainLobby();
    void OnClickBtnHide();
    void OnClickBtnImposter() { OnClickBtnHide(); }
    void ShowAniHide() { Show(false, true); }
    void OnClickBtnSpin();
    void OnClickShopSkin();
    void OnClickBtnSetting();

protected:
    void OnEnable() override;

private:
    bool wired = false;
};
