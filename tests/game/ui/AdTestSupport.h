#pragma once
// How the screens' tests answer the rewarded videos the screens ask for:
// the one place that knows the ad manager, so the tests run against any of
// its builds.
//   AnswerRewarded(status)   the answer to the next requests
//   FinishShownVideo()       a video that was shown plays to its end and is closed
//   RewardedRequests(p)      how many rewarded videos of placement p were asked for
#include "game/services/AdManager.h"

#include <algorithm>
#include <string>

namespace adtest {

using BriskoTeam::Sdk::Services::Ads::AdManager;
using BriskoTeam::Sdk::Services::Ads::RewardAdStatus;

inline AdManager& Ads() {
    return *AdManager::Instance.get();
}

inline void AnswerRewarded(RewardAdStatus status) {
    Ads().standInStatus = status;
}

/// The stand-in pays a granted video at once: nothing is left to finish.
inline void FinishShownVideo() {}

inline int RewardedRequests(const std::string& placement) {
    const std::string call = "ShowAdsReward " + placement + " log";
    return static_cast<int>(std::count(Ads().calls.begin(), Ads().calls.end(), call));
}

} // namespace adtest
