#pragma once
// The key chest room, opened in the lobby with three or more keys: a grid of
// closed chests, each opened for one key and holding 100 to 249 coins, and
// the current end-of-level reward as the grand prize. A rewarded video gives
// three keys, and the first chest opened after it holds the grand prize. At
// most two videos a visit; closing throws the remaining keys away, done
// keeps them.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RewardEndGame.h"
#include "game/ui/UICanvas.h"

#include <vector>

class PopupChestKey;
class UiMainLobby;

class ItemChest : public engine::Component {
public:
    engine::Ref<engine::Button> btnChest;
    engine::Ref<engine::Image> imgIconReward;
    engine::Ref<engine::Text> txtIconReward; ///< the item's caption
    engine::Ref<engine::GameObject> objRewardCoin;
    engine::Ref<engine::Text> txtAmountCoin;

    void Init(PopupChestKey* _popupChestKey, const RewardEndGame& reward);
    void OnClickBtnChest();
    /// The chest was opened this visit.
    bool IsOpened() const { return btnChest && !btnChest->gameObject()->activeSelf(); }

protected:
    void OnEnable() override;

private:
    engine::Ref<PopupChestKey> popupChestKey;
    RewardEndGame _reward;
    bool wired = false;
};

class PopupChestKey : public UICanvas {
public:
    std::vector<engine::Ref<engine::Image>> listImageKeys;
    std::vector<engine::Ref<ItemChest>> listChest;
    engine::Ref<engine::Image> imgIconReward;
    engine::Ref<engine::Text> txtIconReward;
    engine::Ref<engine::Button> btnVideo;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Button> btnDone;
    engine::Ref<UiMainLobby> uiMainLobby;
    RewardEndGame reward;
    int NumberWatchVideo = 0;
    bool IsOpenPrize = false;

    PopupChestKey() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void Show(bool _isShown, bool isHideMain) override;
    void Init(const RewardEndGame& _reward);
    void SetLayoutKey();
    void OnClickBtnVideo();
    /// The video paid: three keys (two videos a visit at most).
    void OnRewardedVideo(int x);
    void OnClickBtnClose();
    void OnClickBtnDone();

protected:
    void OnEnable() override;

private:
    bool wired = false;
};
