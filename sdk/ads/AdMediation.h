#pragma once
// The ad-mediation SDK as the game sees it: init with an app key and ad
// units, rewarded videos, interstitials and a banner by placement, the
// placements' capping, the application-pause notification and the SDK's
// events. A phone build binds this interface to the real mediation SDK; the
// desktop build binds it to the local test network (TestAdNetwork).
//
// Events are raised on the main thread, in the frame, in the order the SDK
// sends them: a rewarded video opened, started, (ended, rewarded,) closed;
// an interstitial opened, show succeeded, closed; loads ready or load failed.
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace sdk::ads {

/// Ad unit names given to Init.
inline constexpr const char* kUnitInterstitial = "interstitial";
inline constexpr const char* kUnitRewardedVideo = "rewardedvideo";
inline constexpr const char* kUnitBanner = "banner";

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string description;
};

/// The placement a rewarded video paid for, with its reward.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

enum class BannerSize { Standard };
enum class BannerPosition { Top, Bottom };

/// The SDK's events; handlers subscribe with Subscribe(owner, fn).
struct AdMediationEvents {
    engine::Event<> rewardedVideoAdOpened;
    engine::Event<> rewardedVideoAdClosed;
    engine::Event<bool> rewardedVideoAvailabilityChanged;
    engine::Event<> rewardedVideoAdStarted;
    engine::Event<> rewardedVideoAdEnded;
    engine::Event<const AdPlacement&> rewardedVideoAdRewarded;
    engine::Event<const AdError&> rewardedVideoAdShowFailed;
    engine::Event<> interstitialAdReady;
    engine::Event<const AdError&> interstitialAdLoadFailed;
    engine::Event<> interstitialAdShowSucceeded;
    engine::Event<const AdError&> interstitialAdShowFailed;
    engine::Event<> interstitialAdClicked;
    engine::Event<> interstitialAdOpened;
    engine::Event<> interstitialAdClosed;
};

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    /// The id the network knows this user by (the attribution SDK's device id).
    virtual void SetUserId(const std::string& userId) = 0;
    /// Starts the SDK for the given ad units (kUnit…); rewarded videos start loading.
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual bool IsRewardedVideoPlacementCapped(const std::string& placement) const = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual bool IsInterstitialPlacementCapped(const std::string& placement) const = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void DestroyBanner() = 0;

    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) = 0;

    virtual AdMediationEvents& Events() = 0;
};

} // namespace sdk::ads
