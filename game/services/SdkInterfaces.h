/*
 * Declares the contracts between the game's ad code and the service registry. A service is handed
 * to the registry as a plain IVarnService pointer with a ServiceType, and the registry finds the
 * matching interface from the two. The three ad interfaces inherit the marker virtually, so one
 * object that implements several of them still has a single IVarnService base and converts to it
 * without ambiguity. Results come back in two ways: at once as a return value, or later through
 * the callbacks.
 */
#pragma once
// The service SDK's interfaces, their operations in slot order. Callbacks
// without arguments are plain notifications; reward callbacks take the
// reward amount.
#include "game/services/AdEnums.h"
#include "game/services/RewardAdStatus.h"

#include <functional>
#include <string>

namespace BriskoTeam::Sdk::Services::Interfaces {

using Callback = std::function<void()>;
using RewardCallback = std::function<void(int)>;
using FailCallback = std::function<void(int, const std::string&)>;

/// Marker of a service of the SDK.
class IVarnService {
public:
    // Being virtual, it makes the type polymorphic, which the registry's dynamic_cast relies on. A
    // static_cast could not go down from a virtual base.
    virtual ~IVarnService() = default;
};

class IServiceManager {
public:
    virtual ~IServiceManager() = default;
    // The type and the object must agree: SdkManager casts the service to the interface of that
    // type, and a mismatch leaves the slot as it was. It keeps the bare pointer and does not own
    // the service.
    virtual void RegisterService(ServiceType serviceType, IVarnService* service) = 0;
    virtual void UnregisterService(ServiceType serviceType, IVarnService* service) = 0;
};

class IAdsManager : public virtual IVarnService {
public:
    virtual void RegisterInterstitialListener(Callback onOpened, Callback onClosed,
                                              Callback onLeavingApplication, RewardCallback onGetReward) = 0;
    virtual void LoadInterstitial(int adsId, bool isRefresh) = 0;
    virtual bool ShowInterstitial(const std::string& _placement, int adsId) = 0;
    // Takes the same four callbacks as RegisterInterstitialListener, handed over with the show
    // request itself.
    virtual bool ShowInterstitial(const std::string& _placement, int adsId, Callback onOpened,
                                  Callback onClosed, Callback onLeavingApplication,
                                  RewardCallback onGetReward) = 0;
    virtual bool HideInterstitial(int adsId) = 0;
    virtual bool IsInterstitialLoaded(int adsId) = 0;
    virtual bool OnBack() = 0;
    // The status names the branch taken, so ShowVideoReward is no proof that a reward was earned;
    // that is told by OnRewarded.
    virtual Ads::RewardAdStatus ShowAdsReward(const RewardCallback& OnRewarded, const std::string& _placement,
                                              bool isAutoLog) = 0;
    virtual void RegisterBannerListener(Callback onOpened, Callback onClosed,
                                        Callback onLeavingApplication) = 0;
    virtual bool ShowBanner(int bannerId) = 0;
    virtual bool HideBanner(int bannerId) = 0;
    virtual int GetBannerWidth() = 0;
    virtual int GetBannerHeight() = 0;
};

/// Bubble ads; the game has no implementation.
class IBubbleAdManager : public virtual IVarnService {
public:
    virtual void RegisterListener(Callback onLoaded, FailCallback onFailedToLoad, Callback onOpened,
                                  Callback onClosed, Callback onLeavingApplication) = 0;
    virtual void LoadBubbleAd(bool isRefresh) = 0;
    virtual bool ShowBubbleAd() = 0;
    virtual bool HideBubbleAd() = 0;
    virtual bool IsBubbleAdShowing() = 0;
    virtual bool IsBubbleAdLoading() = 0;
    virtual bool OnBack() = 0;
};

/// More-games pages; the game has no implementation.
class IMoreGamesManager : public virtual IVarnService {
public:
    virtual void RegisterListener(Callback onLoaded, FailCallback onFailedToLoad, Callback onOpened,
                                  Callback onClosed, Callback onLeavingApplication,
                                  RewardCallback onGetReward) = 0;
    virtual void LoadMoreGames(int offset, int limit, bool isRefresh) = 0;
    virtual bool ShowMoreGames() = 0;
    virtual bool HideMoreGames() = 0;
    virtual bool IsMoreGamesShowing() = 0;
    virtual bool IsMoreGamesLoading() = 0;
    virtual bool OnBack() = 0;
};

} // namespace BriskoTeam::Sdk::Services::Interfaces
