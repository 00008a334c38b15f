/*
 * Turns a request for a rewarded video into what the player sees. Start raises the waiting overlay
 * and hands Run to the owner as a coroutine, and Run asks the ad manager again and again until it
 * gets a status other than NoVideoNoInterstitialReward or its time is up. TryOnce asks once,
 * without the overlay. In both, a missing ad manager counts as no video.
 */
#include "game/ui/ActionWatchVideo.h"

#include "engine/time/Time.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/WaitingCanvas.h"

using BriskoTeam::Sdk::Services::Ads::AdManager;
using BriskoTeam::Sdk::Services::Ads::RewardAdStatus;

namespace {
// Frame times summed as floats drift by a little; a person counts 30 frames of
// 1/60 s as half a second, not more.
constexpr float kTolerance = 1e-4f;

void HideWaiting() {
    if (WaitingCanvas* waiting = WaitingCanvas::Instance()) {
        waiting->Hide();
    }
}
void ShowDialog(const char* text) {
    if (PopupDialogCanvas* dialog = PopupDialogCanvas::Instance()) {
        dialog->Show(text);
    }
}
} // namespace

engine::CoroutineHandle ActionWatchVideo::Start(engine::Component& owner, const std::string& placement,
                                                OnRewarded onRewarded) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
    if (WaitingCanvas* waiting = WaitingCanvas::Instance()) {
        // The time-out bounds the overlay when the owner's coroutine stops before Run reaches
        // HideWaiting.
        waiting->Show("", nullptr, kWaitingTimeout);
    }
    return owner.StartCoroutine(Run(placement, std::move(onRewarded)));
}

// The parameters are taken by value because the coroutine outlives the call that started it.
engine::Coroutine ActionWatchVideo::Run(std::string placement, OnRewarded onRewarded) {
    float elapsed = 0.0f;
    float sinceLastTry = 1.0f; // the first try happens at once
    RewardAdStatus status = RewardAdStatus::NoVideoNoInterstitialReward;
    while (true) {
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        sinceLastTry += dt;
        // At a steady 60 frames a second the tries fall on passes 1, 32, 63 and 94, and the loop
        // ends after pass 120.
        if (sinceLastTry > kTryEvery + kTolerance) {
            sinceLastTry = 0.0f;
            AdManager* ads = AdManager::Instance.get();
            // Run passes false and logs its own events below; TryOnce passes true and leaves the
            // logging to the manager.
            status = ads ? ads->ShowAdsReward(onRewarded, placement, false)
                         : RewardAdStatus::NoVideoNoInterstitialReward;
        }
        // Between tries the status stays NoVideoNoInterstitialReward, so this branch is entered
        // only on the pass of a try.
        if (status != RewardAdStatus::NoVideoNoInterstitialReward) {
            HideWaiting();
            if (status == RewardAdStatus::NoInternet) {
                ShowDialog(PopupDialogCanvas::NoInternet);
                Analytics::LogEventByName("Monetize_reward_no_internet");
                Analytics::LogEventByName("Monetize_interstitial_no_internet");
            }
            co_return;
        }
        co_await engine::NextFrame{};
        if (elapsed >= kGiveUpAfter - kTolerance) {
            break;
        }
    }
    HideWaiting();
    ShowDialog(PopupDialogCanvas::NoVideo);
    Analytics::LogEventByName("Monetize_no_reward");
    Analytics::LogEventByName("Monetize_no_reward_no_interstitial");
}

RewardAdStatus ActionWatchVideo::TryOnce(const std::string& placement, const OnRewarded& onRewarded) {
    AdManager* ads = AdManager::Instance.get();
    const RewardAdStatus status =
        ads ? ads->ShowAdsReward(onRewarded, placement, true) : RewardAdStatus::NoVideoNoInterstitialReward;
    if (status == RewardAdStatus::NoVideoNoInterstitialReward) {
        ShowDialog(PopupDialogCanvas::NoVideo);
    } else if (status == RewardAdStatus::NoInternet) {
        ShowDialog(PopupDialogCanvas::NoInternet);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
    return status;
}
