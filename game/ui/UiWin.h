#pragma once
// The win screen: the gold earned in the level, triple gold for a rewarded
// video, the end-of-level reward bar (one step per win towards the next skin,
// hat or pet; coins instead of an item already owned), the reward popup when
// the bar fills, the rating popup offered once, and the next level.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RewardEndGame.h"
#include "game/ui/UICanvas.h"

class UiController;

class UiWin : public UICanvas {
public:
    engine::Ref<engine::Button> btnNoThank;
    engine::Ref<engine::Button> btnX3Coin;
    engine::Ref<engine::Image> iconReward;
    engine::Ref<engine::Text> txtIconReward; ///< the icon's caption (the item's kind and id)
    engine::Ref<engine::Image> imgProcessReward;
    engine::Ref<engine::Text> txtProcessReward;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::Text> txtCoinReward;
    engine::Ref<engine::GameObject> objFx;
    engine::Ref<UiController> uiController;
    int percentReward = 0;

    UiWin() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void Show(bool _isShown, bool isHideMain) override;
    /// `gold`: the level's gold with the win bonus, all of it already credited.
    void Init(int gold);
    void SetupRewardEndGame();
    void SetPercentReward(int percent);
    void OnClickBtnNoThank();
    void OnClickBtnX3Coin();
    /// The triple-gold video paid: three times the level's gold added, once per win.
    void OnRewardVideo(int x);
    int Gold() const { return _gold; }

protected:
    void OnEnable() override;

private:
    int _gold = 0;
    int tmpPercent = 0;
    bool x3Paid = false;
    bool wired = false;
    engine::TweenHandle tweenCoin;
    engine::TweenHandle tweenBar;
};
