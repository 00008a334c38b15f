/*
 * Runs the win screen from payout to next level. Init takes the level's gold, resets the buttons,
 * advances the reward bar by one win and starts the sound and effect; the buttons then lead to the
 * next level or to a rewarded video that pays triple gold once. Bar progress lives in the player
 * data and survives between wins, while _gold and x3Paid belong to the current win. Delayed steps
 * and the video callback hold Refs and check them before use, since their targets may be gone by
 * then.
 */
#include "game/ui/UiWin.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/SoundManager.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/ScreenFlow.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiController.h"

#include <algorithm>
#include <cmath>

namespace {
SoundManager* Sound() {
    return SoundManager::Instance();
}

// A call after `seconds` of game time, tied to `owner`'s lifetime.
void After(engine::GameObject* owner, float seconds, std::function<void()> fn) {
    engine::Tweens::NewSequence().AppendInterval(seconds).AppendCallback(std::move(fn)).SetLink(owner);
}
} // namespace

void UiWin::OnEnable() {
    // OnEnable runs again whenever the object is re-enabled; without the flag each reopening would
    // add another handler and one tap would act several times.
    if (wired) {
        return;
    }
    wired = true;
    ui::OnClick(btnNoThank.get(), this, [this] { OnClickBtnNoThank(); });
    ui::OnClick(btnX3Coin.get(), this, [this] { OnClickBtnX3Coin(); });
}

void UiWin::Show(bool _isShown, bool isHideMain) {
    // Taken before the base call changes isShow, so the end-of-game ad step runs only on a change
    // from shown to closed, not on a repeated close.
    const bool wasShown = isShow;
    UICanvas::Show(_isShown, isHideMain);
    if (wasShown && !isShow) {
        ScreenFlow::Run(&ScreenFlow::showInterAdsEndGame, std::string("end_game_win"));
    }
}

void UiWin::Init(int gold) {
    _gold = gold;
    x3Paid = false;
    if (objFx) {
        objFx->SetActive(false);
    }
    if (txtCoin) {
        txtCoin->text = ui::Plus(gold);
    }
    if (btnX3Coin) {
        btnX3Coin->gameObject()->SetActive(true);
    }
    // Must come before SetupRewardEndGame, which hides this button again when the bar fills.
    if (btnNoThank) {
        btnNoThank->gameObject()->SetActive(true);
    }
    SetupRewardEndGame();
    if (SoundManager* sound = Sound()) {
        if (MatchContext::CurrentMode() == GameMode::HIDE) {
            sound->PlaySoundWinCrewamate();
        } else {
            sound->PlaySoundWinImposter();
        }
    }
    const engine::Ref<engine::GameObject> fx = objFx;
    After(gameObject(), 0.5f, [fx] {
        if (engine::GameObject* o = fx.get()) {
            o->SetActive(true);
        }
    });
}

// Each call counts as one win and saves the new progress, so call it once per win; calling it just
// to refresh the screen would move the bar. With NumberWin 3, successive wins show 33%, 66% and
// 100%, and the third also resets the saved progress and schedules the reward popup. Without a
// reward table it leaves progress and bar alone.
void UiWin::SetupRewardEndGame() {
    if (txtCoinReward) {
        txtCoinReward->gameObject()->SetActive(false);
    }
    PlayerDataManager* data = MatchContext::CurrentPlayerData();
    if (!data || !data->DataRewardEndGame || data->DataRewardEndGame->Datas.empty()) {
        engine::Log::Warning("The reward bar cannot move: the end-of-level reward table is empty");
        return;
    }
    const auto& rewards = data->DataRewardEndGame->Datas;
    int index = data->GetCurrentIndexRewardEndGame();
    if (index < 0 || index >= static_cast<int>(rewards.size())) {
        index = 0; // the list starts over after its last reward
        data->SetCurrentIndexRewardEndGame(0);
    }
    const RewardEndGame reward = rewards[static_cast<size_t>(index)];
    const bool owned = data->GetUnlockSkin(reward.Type, reward.Id);
    ui::ShowRewardIcon(iconReward.get(), txtIconReward.get(), reward, owned);
    if (owned && txtCoinReward) {
        txtCoinReward->text = ui::Plus(reward.NumberCoinReplace);
        txtCoinReward->gameObject()->SetActive(true);
    }
    // At least 1, which keeps the division below valid; a reward with NumberWin 0 fills the bar on
    // the first win.
    const int needed = std::max(reward.NumberWin, 1);
    const int count = data->GetProcessReceiveRewardEndGame() + 1;
    data->SetProcessReceiveRewardEndGame(count);
    if (count < needed) {
        const int rateFrom = ui::RemoteInt("config_show_rate_game", 1000);
        // The stored showRate flag keeps the rating popup from being scheduled again in later
        // sessions. It is considered only on wins that do not fill the bar, so it does not compete
        // with the reward popup.
        if (engine::PlayerPrefs::GetInt("showRate", 0) == 0 &&
            data->GetDataLevel().DisplayLevel() >= rateFrom) {
            engine::PlayerPrefs::SetInt("showRate", 1);
            After(uiController ? uiController->gameObject() : gameObject(), 0.5f, [] {
                if (PopupRateGame* rate = PopupRateGame::Instance()) {
                    rate->Show();
                }
            });
        }
    } else {
        // Only the saved progress restarts here; the local count keeps its value, so the bar below
        // still runs up to full.
        data->SetProcessReceiveRewardEndGame(0);
        // The way on waits for the reward popup, so a quick tap does not lose the reward.
        if (btnNoThank) {
            btnNoThank->gameObject()->SetActive(false);
        }
        const engine::Ref<UiController> ui = uiController;
        const engine::Ref<engine::Button> next = btnNoThank;
        // The reward is captured by copy because this runs a second after the function has
        // returned. The button comes back even when the controller is gone, so the player is not
        // left without a way on.
        After(gameObject(), 1.0f, [ui, next, reward] {
            if (UiController* controller = ui.get()) {
                controller->OpenPopupReward(reward, TypeDialogReward::END_GAME);
            }
            if (engine::Button* button = next.get()) {
                button->gameObject()->SetActive(true);
            }
        });
    }
    const float fraction = std::min(static_cast<float>(count) / static_cast<float>(needed), 1.0f);
    if (engine::Image* bar = imgProcessReward.get()) {
        bar->fillAmount = 0.0f;
        // Stops the previous win's fill, which would otherwise keep writing fillAmount alongside
        // the new one.
        tweenBar.Kill();
        tweenBar = engine::Tweens::To<float>(
            bar->gameObject(), [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; },
            fraction, 1.0f);
    }
    const int percent = static_cast<int>(fraction * 100.0f);
    // Set before the call below, because the text tween's completion handler writes percentReward
    // as the final number.
    percentReward = percent;
    SetPercentReward(percent);
}

void UiWin::SetPercentReward(int percent) {
    if (!txtProcessReward) {
        return;
    }
    // The tween is built once and kept by SetAutoKill(false); later calls restart it from
    // tmpPercent, the last number shown. After a win at 33% the text counts from 33 to 66, and
    // after a full bar it counts down from 100.
    if (!tweenCoin.IsActive()) {
        tweenCoin = engine::Tweens::To<int>(
                        txtProcessReward->gameObject(), [this] { return tmpPercent; },
                        [this](int v) {
                            tmpPercent = v;
                            txtProcessReward->text = std::to_string(v) + "%";
                        },
                        percent, 1.0f)
                        .SetAutoKill(false)
                        .OnComplete([this] {
                            tmpPercent = percentReward;
                            txtProcessReward->text = std::to_string(tmpPercent) + "%";
                        });
        return;
    }
    tweenCoin.ChangeValues<int>(tmpPercent, percent).Restart();
}

void UiWin::OnClickBtnNoThank() {
    // Taps that arrive once the screen is closed are ignored, so they do not load the level again.
    if (!isShow) {
        return;
    }
    OnBackPressed();
    ScreenFlow::Run(&ScreenFlow::loadLevel);
    if (SoundManager* sound = Sound()) {
        sound->PlaySoundButton();
    }
}

void UiWin::OnClickBtnX3Coin() {
    if (!isShow || x3Paid) {
        return;
    }
    const engine::Ref<UiWin> self(this);
    ui::ShowRewardedVideo("video_x3_gold_end_game", [self](int x) {
        if (UiWin* win = self.get()) {
            win->OnRewardVideo(x);
        }
    });
}

void UiWin::OnRewardVideo(int x) {
    if (x3Paid || !(x > 0 || isShow)) {
        return;
    }
    // Set before the gold is added, so a second callback for the same win pays nothing; Init
    // clears it for the next win. With _gold at 50, 150 is added to the profile and the label
    // shows 150.
    x3Paid = true;
    if (btnX3Coin) {
        btnX3Coin->gameObject()->SetActive(false);
    }
    if (Profile* profile = MatchContext::CurrentProfile()) {
        profile->AddGold(_gold * 3, "video_reward_end_game");
    }
    if (txtCoin) {
        txtCoin->text = ui::Plus(_gold * 3);
    }
    if (SoundManager* sound = Sound()) {
        sound->PlaySoundReward();
    }
}
