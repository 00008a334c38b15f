#pragma once
// Stand-in for AdManager, awaiting the ad network: records the banner and
// interstitial requests the game flow makes, and answers rewarded requests
// with `standInStatus`, paying a granted video at once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/RewardAdStatus.h"

#include <functional>
#include <string>
#include <vector>

namespace BriskoTeam::Sdk::Services::Ads {

class AdManager : public engine::Component {
public:
    /// Called with the reward amount (1) when a shown video has paid.
    using OnRewarded = std::function<void(int)>;

    static inline engine::Ref<AdManager> Instance;

    void Init() { calls.emplace_back("Init"); }
    bool ShowBanner(int bannerId) {
        calls.emplace_back("ShowBanner " + std::to_string(bannerId));
        return true;
    }
    /// `id` is the ad kind (1 = interstitial).
    bool ShowInterstitial(const std::string& _placement, int id) {
        calls.emplace_back("ShowInterstitial " + _placement + " " + std::to_string(id));
        return true;
    }
    RewardAdStatus ShowAdsReward(const OnRewarded& onRewarded, const std::string& _placement, bool isAutoLog) {
        calls.emplace_back("ShowAdsReward " + _placement + (isAutoLog ? " log" : ""));
        if (standInStatus == RewardAdStatus::ShowVideoReward && onRewarded) {
            onRewarded(1);
        }
        return standInStatus;
    }

    RewardAdStatus standInStatus = RewardAdStatus::ShowVideoReward;
    std::vector<std::string> calls;

protected:
    void Awake() override { Instance = this; }
};

} // namespace BriskoTeam::Sdk::Services::Ads
