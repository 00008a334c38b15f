/*
 * Presents one reward and settles how the player leaves it. Init stores the reward, clears the
 * payment flags and picks the buttons by type: END_GAME offers the video and close, other types
 * only claim. A paid video grants the reward, moves on to the next one and closes the popup. Close
 * and claim share a handler that grants nothing itself.
 */
#include "game/ui/PopupRewardEndGame.h"

#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiButtons.h"

namespace {
void SetActive(const engine::Ref<engine::Button>& button, bool active) {
    if (engine::Button* b = button.get()) {
        b->gameObject()->SetActive(active);
    }
}
} // namespace

void PopupRewardEndGame::OnEnable() {
    if (wired) {
        return;
    }
    wired = true;
    ui::OnClick(btnClose.get(), this, [this] { OnClickBtnClose(); });
    ui::OnClick(btnVideo.get(), this, [this] { OnClickBtnVideo(); });
    ui::OnClick(btnClaim.get(), this, [this] { OnClickBtnClose(); });
}

void PopupRewardEndGame::Init(const RewardEndGame& reward, TypeDialogReward type) {
    _reward = reward;
    paid = false;
    videoAsked = false;
    if (objParentRewards) {
        // Hidden while the contents are filled in; ActiveReward shows it again at the end of Init.
        objParentRewards->SetActive(false);
    }
    if (txtCoinReplace) {
        txtCoinReplace->gameObject()->SetActive(false);
    }
    const PlayerDataManager* data = MatchContext::CurrentPlayerData();
    const bool owned = data && data->GetUnlockSkin(reward.Type, reward.Id);
    ui::ShowRewardIcon(imgIcon.get(), txtIcon.get(), reward, owned);
    if (owned && txtCoinReplace) {
        txtCoinReplace->text = ui::Plus(reward.NumberCoinReplace);
        txtCoinReplace->gameObject()->SetActive(true);
    }
    const bool endGame = type == TypeDialogReward::END_GAME;
    SetActive(btnClaim, !endGame);
    SetActive(btnVideo, endGame);
    SetActive(btnClose, endGame);
    // Has to come after the owned case above, which may have shown the coin text; only END_GAME
    // keeps it.
    if (!endGame && txtCoinReplace) {
        txtCoinReplace->gameObject()->SetActive(false);
    }
    ActiveReward();
}

void PopupRewardEndGame::OnClickBtnVideo() {
    if (!isShow || paid) {
        return;
    }
    // Init clears this flag, so a late callback from an earlier opening pays nothing unless a
    // video is asked for again.
    videoAsked = true;
    const engine::Ref<PopupRewardEndGame> self(this);
    ui::ShowRewardedVideo("video_reward_end_game", [self](int x) {
        if (PopupRewardEndGame* popup = self.get()) {
            popup->OnRewardedVideo(x);
        }
    });
}

void PopupRewardEndGame::OnRewardedVideo(int x) {
    if (paid || !videoAsked || !(x > 0 || isShow)) {
        return; // paid once, and only for a video asked for at this opening
    }
    // Set before anything is granted, so a second callback for the same opening returns at the
    // check above.
    paid = true;
    PlayerDataManager* data = MatchContext::CurrentPlayerData();
    // Ownership is read anew at payment: an item already owned becomes NumberCoinReplace gold, a
    // new one is unlocked and equipped.
    if (data && data->GetUnlockSkin(_reward.Type, _reward.Id)) {
        if (Profile* profile = MatchContext::CurrentProfile()) {
            profile->AddGold(_reward.NumberCoinReplace, "reward_end_game");
        }
    } else if (data) {
        data->SetUnlockSkin(_reward.Type, _reward.Id);
        data->SetIdEquipSkin(_reward.Type, _reward.Id);
    }
    SetupNextReward();
    OnBackPressed();
}

void PopupRewardEndGame::OnClickBtnClose() {
    if (!isShow) {
        return;
    }
    // With the remote switch off, which is the default, closing leaves the reward index and
    // progress as they were.
    if (ui::RemoteBool("next_reward_end_game_user_lose_it", false)) {
        SetupNextReward();
    }
    Show(false, true);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}

// Restarts the progress at 0 and raises the stored index by one, for example from 4 to 5.
void PopupRewardEndGame::SetupNextReward() {
    if (PlayerDataManager* data = MatchContext::CurrentPlayerData()) {
        data->SetProcessReceiveRewardEndGame(0);
        data->SetCurrentIndexRewardEndGame(data->GetCurrentIndexRewardEndGame() + 1);
    }
}

// Shown with the popup's opening: the reward comes into view with its sound.
void PopupRewardEndGame::ActiveReward() {
    if (objParentRewards) {
        objParentRewards->SetActive(true);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundReward();
    }
}
