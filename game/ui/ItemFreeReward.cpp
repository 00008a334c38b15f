/*
 * Draws one milestone marker and grants its item when it is due. Init settles ownership first,
 * then derives the tick, background, icon and position from it and from the reward data.
 */
#include "game/ui/ItemFreeReward.h"

#include "engine/ui/RectTransform.h"
#include "game/characters/MatchContext.h"
#include "game/data/DebugCustom.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiController.h"

#include <string>

void ItemFreeReward::Init(const RewardEndGame& data) {
    if (txtNumberSpin) {
        txtNumberSpin->text = std::to_string(data.NumberWin);
    }
    PlayerDataManager* store = MatchContext::CurrentPlayerData();
    bool owned = store && store->GetUnlockSkin(data.Type, data.Id);
    // An owned item fails this test, so setting the marker up again does not grant it twice.
    if (store && !owned && store->GetNumberWatchVideoSpin() >= data.NumberWin) {
        DebugCustom::Log("Year nhan thuowng");
        RewardEndGame granted;
        granted.Type = data.Type;
        granted.Id = data.Id;
        // Opened before the unlock, so it shows the item rather than its coins.
        if (UiController* ui = uiController.get()) {
            ui->OpenPopupReward(granted, TypeDialogReward::LUCKY_WHEEL);
        }
        store->SetUnlockSkin(data.Type, data.Id);
        // Lets the same call draw the marker as ticked.
        owned = true;
    }
    if (ObjTick) {
        ObjTick->SetActive(owned);
    }
    if (imgBg) {
        imgBg->color = owned ? BgOwned : BgToReach;
    }
    ui::ShowRewardIcon(icon.get(), txtIcon.get(), data, false);
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // A milestone of 5 spins on an 800-unit bar lands at 800 * 5 / 20 = 200.
        rect->SetAnchoredPosition({WidthBar * static_cast<float>(data.NumberWin) / 20.0f, 10.0f});
    }
}
