#pragma once
// Every advertisement of the game goes through this one service: the banner,
// the interstitials between levels and every rewarded-video request. It
// talks to the ad-mediation SDK only through its bridge (MediationController),
// which turns the SDK's events into calls of the listener slots below.
//
// ShowAdsReward answers at once with the branch it took (RewardAdStatus);
// the reward arrives later through the request's callback, at most once per
// paid view, and only to the latest requester.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/RewardAdStatus.h"
#include "game/services/SdkInterfaces.h"

#include <functional>
#include <string>
#include <vector>

class MediationController;

namespace BriskoTeam::Sdk::Services::Ads {

class AdManager : public engine::Component, public Interfaces::IAdsManager {
public:
    /// Called with the reward amount (1) when a shown video has paid.
    using OnRewarded = Interfaces::RewardCallback;
    using Callback = Interfaces::Callback;

    /// The one live ad manager.
    static inline engine::Ref<AdManager> Instance;

    engine::Ref<MediationController> mediationController;

    // Listener slots, told by the bridge.
    Callback onLoaded;                                      ///< a rewarded video became available
    std::function<void(const std::string&)> onFailedToLoad; ///< a rewarded video failed to show
    Callback onOpening;                                     ///< a rewarded video opened
    Callback onClosed;                                      ///< a rewarded video closed
    Callback onLeavingApplication;                          ///< kept, never told
    OnRewarded onGetReward;                                 ///< a paid video closed (with 1)

    /// Initialises the bridge (and through it the SDK). Once, at the game's start.
    void Init();
    /// Whether a rewarded video is available; when none is, an interstitial is asked for.
    bool IsReady();

    void RegisterInterstitialListener(Callback onOpened, Callback onClosed, Callback onLeavingApplication,
                                      OnRewarded onGetReward) override;
    /// Not supported (throws std::logic_error).
    void LoadInterstitial(int adsId, bool isRefresh) override;
    /// `adsId` is an AdEnums::ShowType (1 = interstitial, 2 = rewarded video).
    bool ShowInterstitial(const std::string& _placement, int adsId) override;
    bool ShowInterstitial(const std::string& _placement, int adsId, Callback onOpened, Callback onClosed,
                          Callback onLeavingApplication, OnRewarded onGetReward) override;
    bool HideInterstitial(int adsId) override { return false; }
    bool IsInterstitialLoaded(int adsId) override;
    /// Not supported (throws std::logic_error).
    bool OnBack() override;
    RewardAdStatus ShowAdsReward(const OnRewarded& onRewarded, const std::string& _placement,
                                 bool isAutoLog) override;
    void RegisterBannerListener(Callback, Callback, Callback) override {}
    /// Loads the banner at the bottom of the screen; false when that failed.
    bool ShowBanner(int bannerId) override;
    bool HideBanner(int bannerId) override;
    /// Not supported (throws std::logic_error).
    int GetBannerWidth() override;
    int GetBannerHeight() override;

    /// The latest requests made of the manager ("ShowBanner 1", "ShowInterstitial end_game_win 1",
    /// "ShowAdsReward video_shop_hat log"), oldest first; only the latest kCallHistory are kept.
    static constexpr size_t kCallHistory = 256;
    std::vector<std::string> calls;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Record(std::string call);
};

} // namespace BriskoTeam::Sdk::Services::Ads
