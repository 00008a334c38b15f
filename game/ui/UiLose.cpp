/*
 * Runs the lose screen from its opening to a retry or a paid revive. OnEnable wires the two
 * buttons, a retry closes the screen and reloads the level through ScreenFlow, and a revive waits
 * for the video's callback to reach OnReward. isShow gates both taps and the reward, and Show
 * rearms the revive at each opening.
 */
#include "game/ui/UiLose.h"

#include "game/characters/MatchContext.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenFlow.h"
#include "game/ui/UiButtons.h"

void UiLose::OnEnable() {
    if (wired) {
        return;
    }
    wired = true;
    ui::OnClick(btnRetry.get(), this, [this] { OnClickBtnRetry(); });
    ui::OnClick(btnSkipLevel.get(), this, [this] { OnClickBtnRevive(); });
}

void UiLose::Show(bool _isShown, bool isHideMain) {
    const bool wasShown = isShow;
    UICanvas::Show(_isShown, isHideMain);
    // Only a change from closed to open counts, so a repeated Show(true) neither replays the sound
    // nor allows a second revive.
    if (isShow && !wasShown) {
        revived = false;
        if (SoundManager* sound = SoundManager::Instance()) {
            if (MatchContext::CurrentMode() == GameMode::HIDE) {
                sound->PlaySoundWinImposter();
            } else {
                sound->PlaySoundWinCrewamate();
            }
        }
    }
}

void UiLose::OnClickBtnRetry() {
    if (!isShow) {
        return;
    }
    Show(false, true);
    ScreenFlow::Run(&ScreenFlow::showInterAdsEndGame, std::string("end_game_lose"));
    ScreenFlow::Run(&ScreenFlow::reloadCurrentLevel);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}

void UiLose::OnClickBtnRevive() {
    if (!isShow) {
        return;
    }
    // The callback may outlive the screen, so it holds a Ref and checks it.
    const engine::Ref<UiLose> self(this);
    ui::ShowRewardedVideo("video_reward_revive", [self](int x) {
        if (UiLose* lose = self.get()) {
            lose->OnReward(x);
        }
    });
}

void UiLose::OnReward(int x) {
    // Once per opening, and only while the loss stands (a video that pays after a retry revives nothing).
    if (revived || !isShow || x <= 0) {
        return;
    }
    revived = true;
    ScreenFlow::Run(&ScreenFlow::revive);
    Show(false, true);
}
