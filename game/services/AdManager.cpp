/*
 * Offers the game's ad requests on top of the mediation bridge. A rewarded request in
 * ShowAdsReward checks the network, then tries a rewarded video, then an interstitial, and reports
 * which branch it reached. Showing an ad first places the requester's callbacks in the listener
 * slots, then checks that the ad is loaded, then calls the bridge. The slots are shared by all
 * requests, so a new registration replaces the earlier one.
 */
#include "game/services/AdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/data/DebugCustom.h"
#include "game/services/Analytics.h"
#include "game/services/MediationController.h"
#include "game/services/SdkManager.h"
#include "sdk/net/InternetReachability.h"

#include <exception>
#include <stdexcept>

namespace BriskoTeam::Sdk::Services::Ads {

using Interfaces::AdEnums;
using Interfaces::ServiceType;
using Manager::SdkManager;

void AdManager::Awake() {
    // The first manager to wake takes Instance, registers as the advertisement service and keeps
    // its object across scene loads.
    if (!Instance.get()) {
        SdkManager::Instance().RegisterService(ServiceType::ADVERTISEMENT, this);
        Instance = this;
        engine::World::Current().DontDestroyOnLoad(gameObject());
    } else if (Instance.get() != this) {
        // A second copy removes itself.
        engine::Object::Destroy(gameObject());
    }
}

void AdManager::OnDestroy() {
    SdkManager::Instance().UnregisterService(ServiceType::ADVERTISEMENT, this);
}

void AdManager::Record(std::string call) {
    // Trims in bulk: at 256 entries the oldest 128 go and the new one makes 129, so the costly
    // erase at the front happens once in many calls.
    if (calls.size() >= kCallHistory) {
        calls.erase(calls.begin(), calls.begin() + kCallHistory / 2);
    }
    calls.push_back(std::move(call));
}

void AdManager::Init() {
    Record("Init");
    if (MediationController* bridge = mediationController.get()) {
        bridge->Init();
    }
}

bool AdManager::ShowBanner(int bannerId) {
    Record("ShowBanner " + std::to_string(bannerId));
    // A missing bridge and any standard exception from loading end the same way, as a logged
    // message and false, so callers need no handler.
    try {
        MediationController* bridge = mediationController.get();
        if (!bridge) {
            throw std::runtime_error("the ad manager has no mediation bridge");
        }
        return bridge->LoadBannerAds();
    } catch (const std::exception& e) {
        DebugCustom::Log(e.what());
        return false;
    }
}

bool AdManager::HideBanner(int) {
    if (MediationController* bridge = mediationController.get()) {
        bridge->DestroyBanner();
    }
    // True even with no bridge, since there is then no banner to remove.
    return true;
}

int AdManager::GetBannerWidth() {
    throw std::logic_error("AdManager::GetBannerWidth is not implemented");
}

int AdManager::GetBannerHeight() {
    throw std::logic_error("AdManager::GetBannerHeight is not implemented");
}

void AdManager::LoadInterstitial(int, bool) {
    throw std::logic_error("AdManager::LoadInterstitial is not implemented");
}

bool AdManager::OnBack() {
    throw std::logic_error("AdManager::OnBack is not implemented");
}

void AdManager::RegisterInterstitialListener(Callback onOpened, Callback onClosedFn, Callback onLeaving,
                                             OnRewarded onReward) {
    // All four slots are overwritten together, so a null argument clears the earlier listener;
    // onLoaded and onFailedToLoad keep theirs.
    onOpening = std::move(onOpened);
    onClosed = std::move(onClosedFn);
    onLeavingApplication = std::move(onLeaving);
    onGetReward = std::move(onReward);
}

// More than a query: asking for an interstitial that is not there requests one, and asking for
// NO_AD calls onClosed. BANNER and unknown ids give false.
bool AdManager::IsInterstitialLoaded(int id) {
    MediationController* bridge = mediationController.get();
    switch (static_cast<AdEnums::ShowType>(id)) {
    case AdEnums::ShowType::VIDEO_REWARD:
        return bridge && bridge->IsRewardedAdsLoaded();
    case AdEnums::ShowType::INTERSTITIAL:
        if (bridge && bridge->IsInitInterstitial()) {
            return true;
        }
        if (bridge) {
            bridge->RequestInterstitial();
        }
        return false;
    case AdEnums::ShowType::NO_AD:
        if (onClosed) {
            onClosed();
        }
        return true;
    default:
        return false;
    }
}

bool AdManager::ShowInterstitial(const std::string& _placement, int id) {
    // Recorded before the loaded check, so refused requests appear in the history too.
    Record("ShowInterstitial " + _placement + " " + std::to_string(id));
    if (!IsInterstitialLoaded(id)) {
        return false;
    }
    // Needs no null check below: for both kinds that use the bridge, the loaded check passes only
    // when there is one.
    MediationController* bridge = mediationController.get();
    switch (static_cast<AdEnums::ShowType>(id)) {
    case AdEnums::ShowType::VIDEO_REWARD:
        bridge->ShowRewardedVideoAd(_placement);
        return true;
    case AdEnums::ShowType::INTERSTITIAL:
        bridge->ShowInterstitialAd(0, _placement);
        return true;
    // Reached by NO_AD, whose onClosed was already called in the loaded check; nothing is shown
    // and the request counts as done.
    default:
        return true;
    }
}

bool AdManager::ShowInterstitial(const std::string& _placement, int id, Callback onOpened,
                                 Callback onClosedFn, Callback onLeaving, OnRewarded onReward) {
    // Registration goes to the manager held by SdkManager, while the show runs on this object. It
    // comes first so that the ad's events find the new callbacks, which stay in place even if the
    // show then returns false.
    if (Interfaces::IAdsManager* registered = SdkManager::Instance().AdsManager) {
        registered->RegisterInterstitialListener(std::move(onOpened), std::move(onClosedFn),
                                                 std::move(onLeaving), std::move(onReward));
    }
    return ShowInterstitial(_placement, id);
}

// Speaks for rewarded video alone: false may still mean that an interstitial is ready, which
// ShowAdsReward tests next through IsLoaded.
bool AdManager::IsReady() {
    MediationController* bridge = mediationController.get();
    if (bridge && bridge->IsRewardedAdsLoaded()) {
        return true;
    }
    if (bridge) {
        bridge->RequestInterstitial(); // the fall-back on its way
    }
    return false;
}

RewardAdStatus AdManager::ShowAdsReward(const OnRewarded& onRewarded, const std::string& _placement,
                                        bool isAutoLog) {
    Record("ShowAdsReward " + _placement + (isAutoLog ? " log" : ""));
    // Copies the callback, because the reward comes after this call has returned and the caller's
    // reference may be gone by then; an empty callback is accepted and ignored.
    const OnRewarded forward = [onRewarded](int amount) {
        if (onRewarded) {
            onRewarded(amount);
        }
    };
    const auto log = [isAutoLog](const char* name) {
        if (isAutoLog) {
            Analytics::LogEventByName(name);
        }
    };
    // Tested before anything touches the bridge, so an offline request asks for no ad and leaves
    // the listener slots alone.
    if (!sdk::net::Internet::IsReachable()) {
        log("Monetize_reward_no_internet");
        log("Monetize_interstitial_no_internet");
        return RewardAdStatus::NoInternet;
    }
    MediationController* bridge = mediationController.get();
    // A true result also proves that bridge is not null, which the next line relies on.
    if (IsReady()) {
        // The status names the branch, not a shown ad: a capped placement shows nothing and
        // registers no callback, yet still returns ShowVideoReward. The interstitial branch below
        // works the same way.
        if (!bridge->isRewardedVideoPlacementCapped(_placement)) {
            ShowInterstitial(_placement, static_cast<int>(AdEnums::ShowType::VIDEO_REWARD), nullptr, nullptr,
                             nullptr, forward);
        } else {
            log("Monetize_reward_capped");
        }
        return RewardAdStatus::ShowVideoReward;
    }
    // Reached only after IsReady has failed and, given a bridge, requested an interstitial.
    if (bridge && bridge->IsLoaded()) {
        log("Monetize_no_reward");
        if (!bridge->isInterstitialPlacementCapped(_placement)) {
            ShowInterstitial(_placement, static_cast<int>(AdEnums::ShowType::INTERSTITIAL), nullptr, nullptr,
                             nullptr, forward);
        } else {
            log("Monetize_interstitial_capped");
        }
        return RewardAdStatus::ShowInterstitialReward;
    }
    // Neither kind was available, so each lack is logged separately and then both together.
    log("Monetize_no_reward");
    log("Monetize_no_interstitial");
    log("Monetize_no_reward_no_interstitial");
    return RewardAdStatus::NoVideoNoInterstitialReward;
}

} // namespace BriskoTeam::Sdk::Services::Ads
