// The test ad network as the bridge sees it: the events of each ad in the
// order a mediation SDK sends them, its load failures and capping, and its
// overlay, which covers every screen and closes by its own button.
#include "sdk/ads/TestAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/common/AdsForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using sdk::ads::AdFormat;
using sdk::ads::TestAdNetwork;
using sdk::ads::TestAdSettings;

namespace {

// Owns a world with one ad network in it and turns each subscribed event into a line of text, so a
// test can compare a whole sequence at once. The callbacks capture this, so a Network has to stay
// where it was constructed; a copy or a move would leave them writing to the old object.
struct Network {
    engine::World world;
    TestAdNetwork* network = nullptr;
    std::vector<std::string> events;

    // Gives short, fixed times that the tests count against: loads take 0.5 s, a rewarded video 5
    // s, an interstitial 3 s. The game clock ties them to the steps made by Seconds. Changing a
    // value here means checking the waits in every test that uses it.
    static TestAdSettings Settings() {
        TestAdSettings s;
        s.rewarded.loadDelay = 0.5f;
        s.interstitial.loadDelay = 0.5f;
        s.rewardedSeconds = 5.0f;
        s.interstitialSeconds = 3.0f;
        s.clock = sdk::ads::AdClock::Game;
        return s;
    }

    explicit Network(const TestAdSettings& settings = Settings()) {
        // Reachability belongs to the current world, so it is installed after the world member
        // exists and before the network is created.
        sdk::net::Internet::Install(sdk::net::MakeReachability(settings.internet));
        network = engine::GameObject::Create("Ads")->AddComponent<TestAdNetwork>();
        network->Configure(settings);
        sdk::ads::AdMediationEvents& e = network->Events();
        // The name is kept as a bare pointer, which is enough because the callers pass string
        // literals.
        auto record = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
        e.rewardedVideoAdOpened.Subscribe(record("opened"));
        e.rewardedVideoAdStarted.Subscribe(record("started"));
        e.rewardedVideoAdEnded.Subscribe(record("ended"));
        e.rewardedVideoAdRewarded.Subscribe(
            [this](const sdk::ads::AdPlacement& p) { events.push_back("rewarded " + p.placementName); });
        e.rewardedVideoAdClosed.Subscribe(record("closed"));
        e.rewardedVideoAvailabilityChanged.Subscribe(
            [this](bool a) { events.push_back(a ? "available" : "unavailable"); });
        e.rewardedVideoAdShowFailed.Subscribe(
            [this](const sdk::ads::AdError& x) { events.push_back("show failed: " + x.description); });
        e.interstitialAdReady.Subscribe(record("ready"));
        e.interstitialAdLoadFailed.Subscribe(
            [this](const sdk::ads::AdError& x) { events.push_back("load failed: " + x.description); });
        e.interstitialAdOpened.Subscribe(record("interstitial opened"));
        e.interstitialAdShowSucceeded.Subscribe(record("show succeeded"));
        e.interstitialAdShowFailed.Subscribe([this](const sdk::ads::AdError& x) {
            events.push_back("interstitial show failed: " + x.description);
        });
        e.interstitialAdClosed.Subscribe(record("interstitial closed"));
        // Init comes after all the subscriptions, so that no event of the first rewarded load can
        // be missed.
        network->Init("key",
                      {sdk::ads::kUnitInterstitial, sdk::ads::kUnitRewardedVideo, sdk::ads::kUnitBanner});
    }
    // Turns seconds into a count of steps at 60 a second. The added 0.5 rounds to the nearest
    // whole step, because the cast alone would drop one when the product lands just below an
    // integer: 0.6 s gives about 36.5, cut to 36.
    void Seconds(float s) { ads_for_tests::Step(world, static_cast<int>(s * 60.0f + 0.5f)); }
    // Hands over the recorded events and leaves the list empty, so each check sees only what came
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

} // namespace

TEST(TestAdNetwork, ARewardedVideoSendsItsEventsInTheOrderOfAMediationSdk) {
    Network n;
    // 0.6 s is just past the 0.5 s load delay. The rewarded video loads without being asked,
    // unlike an interstitial.
    n.Seconds(0.6f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"available"}));
    ASSERT_TRUE(n.network->IsRewardedVideoAvailable());
    n.network->ShowRewardedVideo("video_reward_revive");
    n.Seconds(1.0f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"opened", "started", "unavailable"}));
    EXPECT_EQ(n.network->showing(), AdFormat::RewardedVideo);
    // Together with the second already watched this makes 5.1 s, just past the 5 s length, so the
    // reward falls in this step and not before.
    n.Seconds(4.1f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"ended", "rewarded video_reward_revive"}));
    n.Seconds(3.0f);
    EXPECT_EQ(n.network->showing(), AdFormat::RewardedVideo) << "it stays until its close button is tapped";
    ASSERT_TRUE(n.network->closeButton());
    ads_for_tests::TapButton(*n.network->closeButton());
    // One second leaves room for the 0.5 s load that follows a close.
    n.Seconds(1.0f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"closed", "available"})) << "the next video loads";

    // Closed early: no ended, no rewarded.
    n.network->ShowRewardedVideo("video_shop_hat");
    // Only 2 of the 5 seconds have run, and a rewarded video already offers its close button. An
    // interstitial has none until its time is up.
    n.Seconds(2.0f);
    ads_for_tests::TapButton(*n.network->closeButton());
    // The wait is shorter than the 0.5 s load delay, so no "available" follows "closed" in the
    // list.
    n.Seconds(0.1f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"opened", "started", "unavailable", "closed"}));
}

TEST(TestAdNetwork, AnInterstitialLoadsOnRequestShowsAndClosesOnlyOnceItsTimeIsUp) {
    Network n;
    n.Seconds(1.0f);
    // Drops the "available" of the rewarded video, which loads by itself and would otherwise mix
    // with the interstitial's events.
    n.Take();
    EXPECT_FALSE(n.network->IsInterstitialReady()) << "interstitials load when asked";
    n.network->LoadInterstitial();
    n.network->LoadInterstitial();
    EXPECT_EQ(n.network->interstitialLoadRequests(), 1) << "a load under way is not asked again";
    n.Seconds(0.6f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"ready"}));
    n.network->ShowInterstitial("end_game_win");
    n.Seconds(0.1f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"interstitial opened", "show succeeded"}));
    EXPECT_FALSE(n.network->closeButton());
    EXPECT_FALSE(n.network->IsInterstitialReady()) << "a shown interstitial is used up";
    // With the 0.1 s before it this makes 3.1 s, past the interstitial's 3 s, so the close button
    // must now exist.
    n.Seconds(3.0f);
    ASSERT_TRUE(n.network->closeButton());
    ads_for_tests::TapButton(*n.network->closeButton());
    n.Seconds(0.1f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"interstitial closed"}));
    EXPECT_EQ(n.network->shows("end_game_win"), 1);
}

TEST(TestAdNetwork, LoadsFailByTheSettingsAndShowsFailWhenNothingCanBeShown) {
    struct Case {
        const char* name;
        TestAdSettings settings;
        // The interstitial events expected from two load requests, each given time to finish.
        std::vector<std::string> afterTwoLoads;
    };
    TestAdSettings noFill = Network::Settings();
    noFill.interstitial.fill = false;
    TestAdSettings failOnce = Network::Settings();
    // Only the first load is made to fail; the second must succeed and send "ready".
    failOnce.interstitial.failLoads = 1;
    TestAdSettings offline = Network::Settings();
    offline.internet = sdk::net::InternetMode::Offline;
    const std::vector<Case> cases = {
        {"no fill", noFill, {"load failed: No fill", "load failed: No fill"}},
        {"the first load fails", failOnce, {"load failed: The load failed", "ready"}},
        {"offline", offline, {"load failed: No internet connection", "load failed: No internet connection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network n(c.settings);
        n.Seconds(0.1f);
        n.Take();
        for (int i = 0; i < 2; ++i) {
            n.network->LoadInterstitial();
            // The wait outlasts the 0.5 s load, so the first request is settled before the second
            // is made. A request during a running load would be ignored, and the list would come
            // out one event short.
            n.Seconds(0.6f);
        }
        std::vector<std::string> got = n.Take();
        // The rewarded video may finish loading during these waits. Its event is removed so that
        // the comparison covers interstitials alone.
        std::erase(got, "available");
        EXPECT_EQ(got, c.afterTwoLoads);
    }

    TestAdSettings capped = Network::Settings();
    capped.capping["video_shop_pet"] = 1;
    Network n(capped);
    n.Seconds(1.0f);
    n.Take();
    EXPECT_FALSE(n.network->IsRewardedVideoPlacementCapped("video_shop_pet"));
    n.network->ShowRewardedVideo("video_shop_pet");
    // This call comes while the first video is up and must be refused. The refusal is sent at
    // once, whereas "opened" waits for the next step, which is why "show failed" heads the
    // expected list.
    n.network->ShowRewardedVideo("video_shop_skin");
    // Passing false closes the video early: the expected list has "closed" but neither "ended" nor
    // "rewarded". The show still counts towards the cap.
    ads_for_tests::FinishShownVideo(n.world, false);
    EXPECT_TRUE(n.network->IsRewardedVideoPlacementCapped("video_shop_pet")) << "one show a run";
    EXPECT_FALSE(n.network->IsRewardedVideoPlacementCapped("video_shop_skin"));
    // Lets the next video load, so the refusal that follows is due to the cap and not to a missing
    // video.
    n.Seconds(1.0f);
    n.network->ShowRewardedVideo("video_shop_pet");
    // No interstitial was ever requested in this network, so there is nothing to show.
    n.network->ShowInterstitial("end_game_lose");
    n.Seconds(0.1f);
    EXPECT_EQ(n.Take(), (std::vector<std::string>{"show failed: An ad is already showing", "opened",
                                                  "started", "unavailable", "closed", "available",
                                                  "show failed: The placement is capped",
                                                  "interstitial show failed: No interstitial is loaded"}));
}

TEST(TestAdNetwork, TheOverlayCoversEveryScreenAndTheBannerLeavesTheGameItsButtons) {
    Network n;
    n.Seconds(1.0f);
    // A game screen with a button at the centre and one at the bottom edge.
    engine::Canvas* game = engine::Canvas::Create("Game", nullptr, 110);
    int centreClicks = 0, bottomClicks = 0;
    // Clicks are counted through a reference, so the variable passed in has to live as long as the
    // button can be tapped.
    auto button = [&](const char* name, engine::Vector2 anchor, engine::Vector2 position, int& clicks) {
        engine::GameObject* go = engine::CreateUiObject(name, game->transform(), {300, 120});
        auto* rt = go->GetComponent<engine::RectTransform>();
        // With both anchors on one point the button keeps its given size, and the position is an
        // offset from that point.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->SetAnchoredPosition(position);
        go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        b->onClick.Subscribe([&clicks] { ++clicks; });
        return b;
    };
    engine::Button* centre = button("Centre", {0.5f, 0.5f}, {}, centreClicks);
    engine::Button* bottom = button("Bottom", {0.5f, 0.0f}, {0, 70}, bottomClicks);

    n.network->LoadBanner(sdk::ads::BannerSize::Standard, sdk::ads::BannerPosition::Bottom);
    EXPECT_TRUE(n.network->bannerShown());
    ads_for_tests::TapButton(*bottom);
    EXPECT_EQ(bottomClicks, 1) << "the banner takes no tap";

    n.network->ShowRewardedVideo("video_shop_hat");
    // The step lets the overlay open before the tap is tried.
    n.Seconds(0.1f);
    ads_for_tests::TapButton(*centre);
    EXPECT_EQ(centreClicks, 0) << "the shown ad takes the pointer";
    // The overlay hangs under an object of its own, not under the "Ads" object that holds the
    // component. Renaming either that object or the children in the path breaks this lookup.
    engine::Transform* close = n.world.Find("TestAdNetwork")->transform()->Find("AdOverlay/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->gameObject()->GetComponent<engine::Button>(), n.network->closeButton());
    ads_for_tests::TapButton(*n.network->closeButton());
    n.Seconds(0.1f);
    EXPECT_EQ(n.network->showing(), AdFormat::None);
    // The same tap on the same button now counts, which shows that the earlier zero came from the
    // overlay and not from a button that could not be hit.
    ads_for_tests::TapButton(*centre);
    EXPECT_EQ(centreClicks, 1);

    n.network->DestroyBanner();
    n.Seconds(0.1f);
    EXPECT_FALSE(n.network->bannerShown());
}

TEST(TestAdNetwork, TheCountdownRunsOnItsClockHoldsWhileTheAppIsAwayAndCanCloseItself) {
    struct Case {
        const char* name;
        sdk::ads::AdClock clock;
        // Whether the countdown goes on while the time scale is zero.
        bool countsWhilePaused;
    };
    for (const Case& c : {Case{"game time", sdk::ads::AdClock::Game, false},
                          Case{"real time", sdk::ads::AdClock::Real, true}}) {
        SCOPED_TRACE(c.name);
        TestAdSettings s = Network::Settings();
        s.clock = c.clock;
        s.autoClose = true;
        Network n(s);
        n.Seconds(1.0f);
        n.network->ShowRewardedVideo("video_reward_lucky_wheel");
        n.Seconds(1.0f);
        // One of the 5 seconds has been watched, leaving 4. During the next second at scale zero
        // the game clock stays at 4, while the real clock goes down to 3.
        engine::Time::SetTimeScale(0.0f);
        n.Seconds(1.0f);
        engine::Time::SetTimeScale(1.0f);
        // The tolerance of 0.05 s is three steps at 60 a second, enough for the step in which the
        // ad opens.
        EXPECT_NEAR(n.network->countdownLeft(), c.countsWhilePaused ? 3.0f : 4.0f, 0.05f);
        // An app pause holds both clocks, so two more seconds of steps must leave the countdown
        // where it was.
        n.network->OnApplicationPause(true);
        n.Seconds(2.0f);
        EXPECT_NEAR(n.network->countdownLeft(), c.countsWhilePaused ? 3.0f : 4.0f, 0.05f);
        n.network->OnApplicationPause(false);
        // Clears the events of the opening, so the last check lists only how the ad ends.
        n.Take();
        // Five seconds cover the 3 or 4 left on the countdown and the 0.5 s load of the next
        // video, hence the final "available".
        n.Seconds(5.0f);
        EXPECT_EQ(n.Take(), (std::vector<std::string>{"ended", "rewarded video_reward_lucky_wheel", "closed",
                                                      "available"}))
            << "closed by its own button once the countdown ran out";
    }
}
