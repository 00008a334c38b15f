#pragma once
// The lose screen: retry the level, or revive for a rewarded video.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/UICanvas.h"

class UiLose : public UICanvas {
public:
    engine::Ref<engine::Button> btnRetry;
    /// Revives for a rewarded video.
    engine::Ref<engine::Button> btnSkipLevel;

    UiLose() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void Show(bool _isShown, bool isHideMain) override;
    void OnClickBtnRetry();
    void OnClickBtnRevive();
    /// The revive video paid: the player is revived and the screen closes (once per opening).
    void OnReward(int x);

protected:
    void OnEnable() override;

private:
    bool wired = false;
    bool revived = false;
};
