#pragma once
// The two ways to ask for a rewarded video. The single attempt (result and
// chest screens) asks once and tells the player at once when nothing came.
// The retrying one (shop items, the lucky wheel): the waiting overlay shows while the request is tried at
// once and then about every half second for two seconds, so a video that arrives a moment late still plays.
// Then either the ad shows (the overlay hides), "No Internet!" says the device is offline, or "No Video!"
// says nothing came.
//
//   btnWatch->onClick.Subscribe(this, [this] {
//       ActionWatchVideo::Start(*this, "video_shop_hat", [this](int) { CountVideo(); });
//   });
#include "engine/core/Component.h"
#include "engine/time/Coroutine.h"
#include "game/services/AdManager.h"

#include <string>

class ActionWatchVideo {
public:
    using OnRewarded = BriskoTeam::Sdk::Services::Ads::AdManager::OnRewarded;

    /// Seconds the waiting overlay stays at most.
    static constexpr float kWaitingTimeout = 15.0f;
    /// Seconds of game time between tries.
    static constexpr float kTryEvery = 0.5f;
    /// Seconds of game time after which no more tries are made.
    static constexpr float kGiveUpAfter = 2.0f;

    /// The button's part: the click sound, the waiting overlay (no text, a
    /// 15-second time-out), then the sequence, tied to `owner`'s object (it
    /// stops when that object is deactivated or destroyed).
    static engine::CoroutineHandle Start(engine::Component& owner, const std::string& placement,
                                         OnRewarded onRewarded);
    /// The timed sequence alone.
    static engine::Coroutine Run(std::string placement, OnRewarded onRewarded);

    /// The single attempt: asks once (the manager logs its events), shows "No
    /// Video!" or "No Internet!" when nothing is shown, then plays the click.
    static BriskoTeam::Sdk::Services::Ads::RewardAdStatus TryOnce(const std::string& placement,
                                                                  const OnRewarded& onRewarded);
};
