/*
 * Carries the game's ad requests to the bound mediation SDK and turns the SDK's events into calls
 * of the ad manager's slots. An SDK must be bound before Init has any effect; the request methods
 * look it up again on each call and do nothing when it is gone. A rewarded view runs from opened
 * or started, through ended or rewarded, to closed, and those handlers share isRewarded and
 * settled to decide the payout. Interstitials are simpler: they are requested until one is ready,
 * then shown.
 */
#include "game/services/MediationController.h"

#include "engine/core/Log.h"
#include "engine/time/Timers.h"
#include "game/characters/MatchContext.h"
#include "game/data/DebugCustom.h"
#include "game/data/Profile.h"
#include "game/services/AdManager.h"
#include "sdk/device/DeviceId.h"
#include "sdk/net/InternetReachability.h"

using BriskoTeam::Sdk::Services::Ads::AdManager;

namespace {
AdManager* Manager(const engine::Ref<AdManager>& ref) {
    return ref.get();
}
} // namespace

void MediationController::Init() {
    sdk::ads::IAdMediation* mediation = Sdk();
    // With no SDK bound, started stays false, so Init can be called again after Bind. After a
    // successful start the same test keeps the handlers and the timer from being added twice.
    if (started || !mediation) {
        return;
    }
    started = true;
    mediation->SetUserId(sdk::device::DeviceId::Get());
    mediation->Init(appKey,
                    {sdk::ads::kUnitInterstitial, sdk::ads::kUnitRewardedVideo, sdk::ads::kUnitBanner});

    sdk::ads::AdMediationEvents& e = mediation->Events();
    e.rewardedVideoAdOpened.Subscribe(this, [this] { RewardedVideoAdOpenedEvent(); });
    e.rewardedVideoAdClosed.Subscribe(this, [this] { RewardedVideoAdClosedEvent(); });
    e.rewardedVideoAvailabilityChanged.Subscribe(
        this, [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); });
    e.rewardedVideoAdStarted.Subscribe(this, [this] { RewardedVideoAdStartedEvent(); });
    e.rewardedVideoAdEnded.Subscribe(this, [this] { RewardedVideoAdEndedEvent(); });
    e.rewardedVideoAdRewarded.Subscribe(
        this, [this](const sdk::ads::AdPlacement& p) { RewardedVideoAdRewardedEvent(p); });
    e.rewardedVideoAdShowFailed.Subscribe(
        this, [this](const sdk::ads::AdError& x) { RewardedVideoAdShowFailedEvent(x); });
    e.interstitialAdReady.Subscribe(this, [this] { InterstitialAdReadyEvent(); });
    e.interstitialAdLoadFailed.Subscribe(
        this, [this](const sdk::ads::AdError& x) { InterstitialAdLoadFailedEvent(x); });
    e.interstitialAdShowSucceeded.Subscribe(this, [this] { InterstitialAdShowSucceededEvent(); });
    e.interstitialAdShowFailed.Subscribe(
        this, [this](const sdk::ads::AdError& x) { InterstitialAdShowFailedEvent(x); });
    e.interstitialAdClicked.Subscribe(this, [this] { InterstitialAdClickedEvent(); });
    e.interstitialAdOpened.Subscribe(this, [this] { InterstitialAdOpenedEvent(); });
    e.interstitialAdClosed.Subscribe(this, [this] { InterstitialAdClosedEvent(); });

    // The SDK is looked up at each pause instead of being captured, so a component that has gone
    // since Init is skipped.
    engine::ApplicationEvents::OnPause([this](bool paused) {
        if (sdk::ads::IAdMediation* m = Sdk()) {
            m->OnApplicationPause(paused);
        }
    }).AddTo(this);
    // Each tick may be wasted without harm: RequestInterstitial does its own checks for a ready ad
    // and for the network.
    engine::Timers::Interval(kInterstitialRetry, engine::Clock::Real, [this](long) {
        RequestInterstitial();
    }).AddTo(this);
}

bool MediationController::IsRewardedAdsLoaded() const {
    const sdk::ads::IAdMediation* m = Sdk();
    return m && m->IsRewardedVideoAvailable();
}

// The result is true with or without an SDK, so it does not tell whether a video appeared; the
// outcome comes through the rewarded events.
bool MediationController::ShowRewardedVideoAd(const std::string& _placement) {
    if (sdk::ads::IAdMediation* m = Sdk()) {
        m->ShowRewardedVideo(_placement);
    }
    return true;
}

bool MediationController::LoadBannerAds() {
    if (sdk::ads::IAdMediation* m = Sdk()) {
        m->LoadBanner(sdk::ads::BannerSize::Standard, sdk::ads::BannerPosition::Bottom);
    }
    return true;
}

bool MediationController::ShowBannerAd() {
    if (sdk::ads::IAdMediation* m = Sdk()) {
        m->DisplayBanner();
    }
    return true;
}

void MediationController::DestroyBanner() {
    if (sdk::ads::IAdMediation* m = Sdk()) {
        m->DestroyBanner();
    }
}

bool MediationController::IsInitInterstitial() const {
    const sdk::ads::IAdMediation* m = Sdk();
    return m && m->IsInterstitialReady();
}

void MediationController::RequestInterstitial() {
    sdk::ads::IAdMediation* m = Sdk();
    if (m && !m->IsInterstitialReady() && sdk::net::Internet::IsReachable()) {
        m->LoadInterstitial();
    }
}

// The request goes out before the question, so a call that starts a load may still answer false
// and a later one true. IsInitInterstitial asks without starting a load.
bool MediationController::IsLoaded() {
    RequestInterstitial();
    return IsInitInterstitial();
}

bool MediationController::ShowInterstitialAd(int, const std::string& _placement) {
    // A refused show still starts a load, so a later attempt can succeed.
    if (!IsInitInterstitial()) {
        RequestInterstitial();
        return false;
    }
    // No null test is needed: IsInitInterstitial answers true only when an SDK is there.
    Sdk()->ShowInterstitial(_placement);
    return true;
}

// Without an SDK the answer is false, which reads as "not capped".
bool MediationController::isRewardedVideoPlacementCapped(const std::string& _placeMent) const {
    const sdk::ads::IAdMediation* m = Sdk();
    return m && m->IsRewardedVideoPlacementCapped(_placeMent);
}

bool MediationController::isInterstitialPlacementCapped(const std::string& _placeMent) const {
    const sdk::ads::IAdMediation* m = Sdk();
    return m && m->IsInterstitialPlacementCapped(_placeMent);
}

void MediationController::RewardedVideoAdOpenedEvent() {
    isRewarded = false;
    settled = false;
    if (AdManager* ads = Manager(adsManager); ads && ads->onOpening) {
        ads->onOpening();
    }
}

// Makes the same reset as the opened event, so either can begin a view. Both must come before the
// view's ended or rewarded event, since a reset after it would drop the earned reward.
void MediationController::RewardedVideoAdStartedEvent() {
    isRewarded = false;
    settled = false;
}

void MediationController::RewardedVideoAdEndedEvent() {
    if (!settled) {
        isRewarded = true;
    }
    DebugCustom::LogError("RewardedVideoAdEndedEvent", true);
}

void MediationController::RewardedVideoAdRewardedEvent(const sdk::ads::AdPlacement&) {
    if (!settled) {
        isRewarded = true;
    }
    DebugCustom::LogError("RewardedVideoAdClosedEvent", true);
}

// Settles one view. Opened, ended, rewarded, closed gives onClosed, then onGetReward(1) once,
// because ended and rewarded set the same flag. Opened, closed gives onClosed alone.
void MediationController::RewardedVideoAdClosedEvent() {
    DebugCustom::LogError("RewardedVideoAdClosedEvent_isRewarded: ", isRewarded);
    if (settled) {
        return; // a repeated close: this view was already settled
    }
    // Set before the slots are called, so a close reported from inside onClosed returns at the
    // test above.
    settled = true;
    const bool paid = isRewarded;
    // Cleared once paid, so a close reported twice cannot pay twice.
    isRewarded = false;
    AdManager* ads = Manager(adsManager);
    if (ads && ads->onClosed) {
        ads->onClosed();
    }
    if (!paid) {
        return;
    }
    // The slot is tested after onClosed has run, so one that onClosed emptied is not called.
    if (ads && ads->onGetReward) {
        ads->onGetReward(1);
    }
    // The next interstitial is paced from the start of the pattern.
    if (Profile* profile = MatchContext::CurrentProfile()) {
        profile->SetNumberPlay(0);
    }
}

// Only a change to available reaches the ad manager; a loss of availability is just logged.
void MediationController::RewardedVideoAvailabilityChangedEvent(bool available) {
    DebugCustom::LogError("RewardedVideoAvailabilityChangedEvent", available);
    AdManager* ads = Manager(adsManager);
    if (available && ads && ads->onLoaded) {
        ads->onLoaded();
    }
}

void MediationController::RewardedVideoAdShowFailedEvent(const sdk::ads::AdError& error) {
    isRewarded = false;
    AdManager* ads = Manager(adsManager);
    if (ads && ads->onFailedToLoad) {
        ads->onFailedToLoad("RewardedVideoAdShowFailedEvent: " + error.description);
    }
}

// Starts no retry itself; the timer set up in Init makes the next request.
void MediationController::InterstitialAdLoadFailedEvent(const sdk::ads::AdError& error) {
    engine::Log::Info("InterstitialAdLoadFailedEvent " + error.description);
}
