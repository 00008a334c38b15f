#pragma once
// The reward popup: an end-of-level reward earned by wins, taken by watching
// a rewarded video or let go; or a lucky wheel milestone already granted,
// with a single claim button. An item already owned shows as its coins.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RewardEndGame.h"
#include "game/ui/UICanvas.h"

enum class TypeDialogReward { LUCKY_WHEEL = 0, END_GAME = 1 };

class PopupRewardEndGame : public UICanvas {
public:
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> txtIcon; ///< the icon's caption
    engine::Ref<engine::Button> btnVideo;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Button> btnClaim;
    engine::Ref<engine::Text> txtCoinReplace;
    engine::Ref<engine::GameObject> objParentRewards;

    PopupRewardEndGame() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void Init(const RewardEndGame& reward, TypeDialogReward type);
    void OnClickBtnVideo();
    /// The video paid: the item (worn at once) or its coins, once per opening; then the next reward.
    void OnRewardedVideo(int x);
    void OnClickBtnClose();
    /// The next end-of-level reward becomes the target, from zero wins.
    static void SetupNextReward();
    void ActiveReward();
    const RewardEndGame& Reward() const { return _reward; }

protected:
    void OnEnable() override;

private:
    RewardEndGame _reward;
    bool paid = false;
    bool videoAsked = false;
    bool wired = false;
};
