#pragma once
// How the screens' tests answer the rewarded videos the screens ask for:
// the one place that knows the ad manager, so the tests run against any of
// its builds.
//   AnswerRewarded(status)   the answer to the next requests
//   FinishShownVideo()       a video that was shown plays to its end and is closed
//   RewardedRequests(p)      how many rewarded videos of placement p were asked for
#include "engine/core/World.h"
#include "game/services/AdManager.h"
#include "tests/common/AdsForTests.h"

#include <algorithm>
#include <string>

namespace adtest {

using BriskoTeam::Sdk::Services::Ads::AdManager;
using BriskoTeam::Sdk::Services::Ads::RewardAdStatus;

inline AdManager& Ads() {
    return *AdManager::Instance.get();
}

/// Sets the test ad network so that the next rewarded requests take the
/// branch `status` names.
inline void AnswerRewarded(RewardAdStatus status) {
    using ads_for_tests::Answer;
    Answer answer = Answer::Video;
    switch (status) {
    case RewardAdStatus::NoInternet:
        answer = Answer::Offline;
        break;
    case RewardAdStatus::ShowVideoReward:
        answer = Answer::Video;
        break;
    case RewardAdStatus::ShowInterstitialReward:
        answer = Answer::InterstitialOnly;
        break;
    case RewardAdStatus::NoVideoNoInterstitialReward:
        answer = Answer::Nothing;
        break;
    }
    ads_for_tests::SetAnswer(engine::World::Current(), answer);
}

/// A video on screen plays to its end and is closed by its close button, as
/// a player who watches it does; nothing happens when no ad is on screen.
inline void FinishShownVideo() {
    ads_for_tests::FinishShownVideo(engine::World::Current(), true);
}

inline int RewardedRequests(const std::string& placement) {
    const std::string call = "ShowAdsReward " + placement + " log";
    return static_cast<int>(std::count(Ads().calls.begin(), Ads().calls.end(), call));
}

} // namespace adtest
