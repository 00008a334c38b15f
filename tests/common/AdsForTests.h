#pragma once
// For tests anywhere: set what the world's test ad network answers and play a
// shown ad to its end, the way a player does (the countdown runs, then the
// close button is tapped through the pointer).
//
//   ads_for_tests::SetAnswer(world, ads_for_tests::Answer::Video);
//   ... the screen asks for a video ...
//   ads_for_tests::FinishShownVideo(world, true); // watched to the end: it pays
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/TestAdNetwork.h"
#include "sdk/net/InternetReachability.h"

#include <memory>
#include <string>

namespace ads_for_tests {

enum class Answer {
    Video,            ///< a rewarded video and an interstitial are ready
    InterstitialOnly, ///< no video; an interstitial is ready
    Nothing,          ///< neither fills
    Offline,          ///< no internet
};

/// The current world's test ad network (the boot scene's), or null.
inline sdk::ads::TestAdNetwork* Network() {
    return sdk::ads::TestAdNetwork::Find();
}

/// Frames of `frameTime` seconds.
inline void Step(engine::World& world, int frames, float frameTime = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) {
        world.Step(frameTime);
    }
}

/// Makes the network answer `answer` from now on, loads at once, and steps
/// the two frames the loads take. The network must have been started (the
/// game manager starts it in its first frame).
inline void SetAnswer(engine::World& world, Answer answer) {
    sdk::ads::TestAdNetwork* network = Network();
    if (!network) {
        return;
    }
    sdk::ads::TestAdSettings s = network->settings();
    const bool online = answer != Answer::Offline;
    s.internet = online ? sdk::net::InternetMode::Online : sdk::net::InternetMode::Offline;
    sdk::net::Internet::Install(std::make_shared<sdk::net::FixedReachability>(online));
    s.rewarded = {answer == Answer::Video, 0.0f, 0};
    s.interstitial = {answer == Answer::Video || answer == Answer::InterstitialOnly, 0.0f, 0};
    network->Configure(s);
    network->LoadInterstitial();
    Step(world, 2);
}

/// Caps a placement: no more shows of it in this run.
inline void CapPlacement(const std::string& placement) {
    if (sdk::ads::TestAdNetwork* network = Network()) {
        sdk::ads::TestAdSettings s = network->settings();
        s.capping[placement] = network->shows(placement);
        network->Configure(s);
    }
}

/// Taps a button where a finger would: a press and a release over its centre.
inline void TapButton(const engine::Button& button) {
    auto& events = engine::World::Current().Service<engine::EventSystem>();
    const engine::Vector2 screen =
        engine::Canvas::ScreenCentreOf(*button.GetComponent<engine::RectTransform>());
    events.PointerDown(engine::EventSystem::MousePointerId, screen);
    events.PointerUp(engine::EventSystem::MousePointerId, screen);
}

/// Plays the ad on screen: to the end of its countdown when `watchedToEnd`
/// (a video then pays), else closed at once; then taps its close button and
/// steps the frame that delivers "closed". False when no ad was shown.
inline bool FinishShownVideo(engine::World& world, bool watchedToEnd, float frameTime = 1.0f / 60.0f) {
    sdk::ads::TestAdNetwork* network = Network();
    if (network && network->showPending()) {
        world.Step(frameTime); // an ad asked for this frame opens in the next
    }
    if (!network || network->showing() == sdk::ads::AdFormat::None) {
        return false;
    }
    // The countdown may run out before a close is allowed (interstitials).
    const bool mustWait = watchedToEnd || !network->closeButton();
    for (int i = 0; mustWait && i < 100000 && network->showing() != sdk::ads::AdFormat::None &&
                    network->countdownLeft() > 0.0f;
         ++i) {
        world.Step(frameTime);
    }
    world.Step(frameTime); // the countdown's events
    if (engine::Button* close = network->closeButton()) {
        TapButton(*close);
    }
    world.Step(frameTime);
    return true;
}

} // namespace ads_for_tests
