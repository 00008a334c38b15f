#pragma once
// The immediate answer to a rewarded-video request: which branch was taken.
// The reward itself arrives later, through the request's callback.

namespace BriskoTeam::Sdk::Services::Ads {

enum class RewardAdStatus {
    NoInternet = 0,
    ShowVideoReward = 1,
    ShowInterstitialReward = 2,
    NoVideoNoInterstitialReward = 3,
};

} // namespace BriskoTeam::Sdk::Services::Ads
