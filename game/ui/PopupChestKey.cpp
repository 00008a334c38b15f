/*
 * Runs a visit to the chest room on the profile's key count. PopupChestKey::Init resets the visit
 * and gives each chest its popup and reward, without which a chest ignores clicks. A click on a
 * chest pays out, spends a key and calls SetLayoutKey, which repaints the keys and picks the
 * buttons. NumberWatchVideo and IsOpenPrize, kept on the popup and read by the chests, decide
 * whether a chest holds coins or the prize.
 */
#include "game/ui/PopupChestKey.h"

#include "game/characters/MatchContext.h"
#include "game/data/Helper.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiTop.h"

namespace {
void SetActive(engine::Component* c, bool active) {
    if (c) {
        c->gameObject()->SetActive(active);
    }
}
void PlaySound(void (SoundManager::*play)()) {
    if (SoundManager* sound = SoundManager::Instance()) {
        (sound->*play)();
    }
}
// Without player data the reward counts as not owned.
bool Owned(const RewardEndGame& reward) {
    const PlayerDataManager* data = MatchContext::CurrentPlayerData();
    return data && data->GetUnlockSkin(reward.Type, reward.Id);
}
int Keys() {
    const Profile* profile = MatchContext::CurrentProfile();
    return profile ? profile->GetKey() : 0;
}
} // namespace

void ItemChest::OnEnable() {
    // OnEnable runs at every activation, so the flag keeps one click from being subscribed, and
    // handled, twice.
    if (!wired) {
        wired = true;
        ui::OnClick(btnChest.get(), this, [this] { OnClickBtnChest(); });
    }
}

void ItemChest::Init(PopupChestKey* _popupChestKey, const RewardEndGame& reward) {
    popupChestKey = _popupChestKey;
    _reward = reward;
    // Showing the button also closes the chest again, as IsOpened reads this object's active
    // state.
    SetActive(btnChest.get(), true);
    if (objRewardCoin) {
        objRewardCoin->SetActive(false);
    }
    SetActive(txtAmountCoin.get(), false);
    SetActive(imgIconReward.get(), false);
    if (_popupChestKey) {
        _popupChestKey->IsOpenPrize = false;
    }
}

void ItemChest::OnClickBtnChest() {
    PopupChestKey* popup = popupChestKey.get();
    Profile* profile = MatchContext::CurrentProfile();
    if (!popup || !profile || !popup->IsShow() || IsOpened() || profile->GetKey() <= 0) {
        return;
    }
    PlaySound(&SoundManager::PlaySoundReward);
    // Hiding the button marks the chest as opened, so a further click stops at the check above.
    SetActive(btnChest.get(), false);
    // Before the first video NumberWatchVideo is 0 and each chest gives coins. After it the count
    // is 1 with IsOpenPrize still false, so the next chest gives the prize and sets the flag, and
    // later ones give coins again until Init clears it.
    if (popup->NumberWatchVideo <= 0 || popup->IsOpenPrize) {
        const int amount = Helper::GetRandomGoldReward();
        if (objRewardCoin) {
            objRewardCoin->SetActive(true);
        }
        if (txtAmountCoin) {
            txtAmountCoin->text = ui::Plus(amount);
            SetActive(txtAmountCoin.get(), true);
        }
        SetActive(imgIconReward.get(), false);
        profile->AddGold(amount, "chest_key");
    } else {
        if (objRewardCoin) {
            objRewardCoin->SetActive(false);
        }
        popup->IsOpenPrize = true;
        PlayerDataManager* data = MatchContext::CurrentPlayerData();
        // Read before the unlock below, so the icon and the payout agree on whether the item is
        // new or replaced by coins.
        const bool owned = Owned(_reward);
        ui::ShowRewardIcon(imgIconReward.get(), txtIconReward.get(), _reward, owned);
        if (owned) {
            if (txtAmountCoin) {
                txtAmountCoin->text = ui::Plus(_reward.NumberCoinReplace);
                SetActive(txtAmountCoin.get(), true);
            }
            profile->AddGold(_reward.NumberCoinReplace, "chest_key");
        } else {
            SetActive(txtAmountCoin.get(), false);
            if (data) {
                data->SetUnlockSkin(_reward.Type, _reward.Id);
            }
        }
        SetActive(imgIconReward.get(), true);
        if (data) {
            // Moves on to the next end-of-level reward, using the same stored index as
            // PopupRewardEndGame.
            data->SetCurrentIndexRewardEndGame(data->GetCurrentIndexRewardEndGame() + 1);
        }
    }
    // The key is spent before the layout call, which reads the new count: opening a chest with the
    // last key brings up the video button at once.
    profile->AddKey(-1, "chest_key");
    popup->SetLayoutKey();
}

void PopupChestKey::OnEnable() {
    if (wired) {
        return;
    }
    wired = true;
    ui::OnClick(btnClose.get(), this, [this] { OnClickBtnClose(); });
    ui::OnClick(btnVideo.get(), this, [this] { OnClickBtnVideo(); });
    ui::OnClick(btnDone.get(), this, [this] { OnClickBtnDone(); });
}

void PopupChestKey::Show(bool _isShown, bool isHideMain) {
    // Taken before the base call changes isShow, so the lobby is brought back only when an open
    // popup closes, not on a repeated hide.
    const bool wasShown = isShow;
    UICanvas::Show(_isShown, isHideMain);
    if (wasShown && !isShow) {
        if (UiMainLobby* lobby = uiMainLobby.get()) {
            lobby->ActiveMainLobby();
        }
    }
}

void PopupChestKey::Init(const RewardEndGame& _reward) {
    PlaySound(&SoundManager::PlaySoundReward);
    IsOpenPrize = false;
    SetActive(btnDone.get(), false);
    reward = _reward;
    NumberWatchVideo = 0;
    SetActive(btnVideo.get(), false);
    for (const auto& key : listImageKeys) {
        if (engine::Image* image = key.get()) {
            image->color = UiTop::KeyHeld;
        }
    }
    ui::ShowRewardIcon(imgIconReward.get(), txtIconReward.get(), reward, Owned(reward));
    for (const auto& chest : listChest) {
        if (ItemChest* c = chest.get()) {
            c->Init(this, reward);
        }
    }
}

// Empties all key icons, then fills one per key held. Keys beyond the number of icons are not
// drawn: 5 keys on 3 icons light all 3.
void PopupChestKey::SetLayoutKey() {
    for (const auto& key : listImageKeys) {
        if (engine::Image* image = key.get()) {
            image->color = UiTop::KeyEmpty;
        }
    }
    const int k = Keys();
    for (int i = 0; i < k && i < static_cast<int>(listImageKeys.size()); ++i) {
        if (engine::Image* image = listImageKeys[static_cast<size_t>(i)].get()) {
            image->color = UiTop::KeyHeld;
        }
    }
    if (k <= 0) {
        SetActive(btnVideo.get(), true);
    }
    // Must follow the zero-key test above, which would otherwise bring the video button back after
    // the second video.
    if (NumberWatchVideo >= 2) {
        SetActive(btnDone.get(), true);
        SetActive(btnVideo.get(), false);
    }
}

void PopupChestKey::OnClickBtnVideo() {
    if (!isShow || NumberWatchVideo >= 2) {
        return;
    }
    // The callback may come after the popup is gone, so it holds a Ref and checks it instead of
    // using this.
    const engine::Ref<PopupChestKey> self(this);
    ui::ShowRewardedVideo("video_reward_chest_key", [self](int x) {
        if (PopupChestKey* popup = self.get()) {
            popup->OnRewardedVideo(x);
        }
    });
}

void PopupChestKey::OnRewardedVideo(int x) {
    // The limit is tested again here because more than one request can be started before the first
    // one pays. A positive x counts even after the popup has closed, other values only while it is
    // shown.
    if (NumberWatchVideo >= 2 || !(x > 0 || isShow)) {
        return; // two videos a visit at most
    }
    if (Profile* profile = MatchContext::CurrentProfile()) {
        profile->AddKey(3, "video_reward_chest_key");
    }
    for (const auto& key : listImageKeys) {
        if (engine::Image* image = key.get()) {
            image->color = UiTop::KeyHeld;
        }
    }
    ++NumberWatchVideo;
    SetActive(btnVideo.get(), false);
}

void PopupChestKey::OnClickBtnClose() {
    if (!isShow) {
        return;
    }
    if (Profile* profile = MatchContext::CurrentProfile()) {
        // Adding the negated count brings the keys to zero: with 2 keys held it adds -2.
        profile->AddKey(-profile->GetKey(), "chest_key_close");
    }
    Show(false, true);
    PlaySound(&SoundManager::PlaySoundButton);
}

void PopupChestKey::OnClickBtnDone() {
    if (!isShow) {
        return;
    }
    Show(false, true);
    PlaySound(&SoundManager::PlaySoundButton);
}
