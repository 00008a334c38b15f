#pragma once
// The bridge between the ad manager and the ad-mediation SDK: it starts the
// SDK, answers availability questions, asks the SDK to show or load ads,
// keeps an interstitial on its way (a 10-second real-time re-request while
// none is ready and the device is online), forwards the application pause,
// and turns the SDK's events into calls of the ad manager's listener slots,
// deciding there whether a closed rewarded video pays.
//
// A rewarded view pays once: when it closes after "ended" or "rewarded" was
// reported for it. A view closed before either, a failed show, a close
// reported again, or an "ended" or "rewarded" that comes after the view's
// close (and before the next view opens) pays nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/AdMediation.h"

#include <string>

namespace BriskoTeam::Sdk::Services::Ads {
class AdManager;
}

class MediationController : public engine::Component {
public:
    /// Seconds of real time between interstitial re-requests.
    static constexpr float kInterstitialRetry = 10.0f;

    engine::Ref<BriskoTeam::Sdk::Services::Ads::AdManager> adsManager;
    /// The rewarded video now on screen has earned its reward.
    bool isRewarded = false;
    /// The mediation SDK's app key (its settings).
    std::string appKey;

    /// Binds the SDK: a component of the scene that implements the mediation interface.
    template <typename Sdk>
    void Bind(Sdk* component) {
        sdkObject = component;
        sdk = component;
    }
    sdk::ads::IAdMediation* Sdk() const { return sdkObject.get() ? sdk : nullptr; }

    /// Starts the SDK with the app key, the device id as user id and the three ad
    /// units; subscribes the event handlers; starts the pause forwarding and the
    /// interstitial timer. Once.
    void Init();
    bool IsRewardedAdsLoaded() const;
    bool ShowRewardedVideoAd(const std::string& _placement);
    bool LoadBannerAds();
    bool ShowBannerAd();
    void DestroyBanner();
    bool IsInitInterstitial() const;
    /// Asks for an interstitial when none is ready and the device is online; whether one is ready.
    bool IsLoaded();
    /// Asks for an interstitial when none is ready and the device is online.
    void RequestInterstitial();
    bool ShowInterstitialAd(int rewardValue, const std::string& _placement);
    bool isRewardedVideoPlacementCapped(const std::string& _placeMent) const;
    bool isInterstitialPlacementCapped(const std::string& _placeMent) const;

    // The SDK's events.
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const sdk::ads::AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const sdk::ads::AdError& error);
    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const sdk::ads::AdError& error);
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const sdk::ads::AdError&) {}
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent() {}

    bool initialized() const { return started; }

private:
    engine::Ref<engine::Component> sdkObject;
    sdk::ads::IAdMediation* sdk = nullptr;
    bool started = false;
    bool settled = false; // the current view has closed; set again by opened or started
};
