// The bridge decides whether a rewarded view pays: once per view, whatever
// order or repetition the SDK's events come in; and it keeps an interstitial
// on its way every 10 s of real time, never while offline.
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"
#include "tests/game/services/AdsRig.h"

#include <gtest/gtest.h>

using ads_for_tests::Answer;

// Calls the bridge's event handlers directly, so no video is really shown and each order of events
// is exactly the one in the table. An earned reward is held until the close, which pays it and
// tells the close listener.
TEST(MediationController, AVideoPaysOncePerViewWhateverOrderTheEventsComeIn) {
    enum Ev { Opened, Started, Ended, Rewarded, Closed, ShowFailed };
    struct Case {
        const char* name;
        std::vector<Ev> events;
        int paid;
        int closedTold;
        bool counterReset;
    };
    // Ended and Rewarded both earn the same single reward, so a whole view with both still pays 1.
    // A close that comes first finds nothing earned and pays 0, and an Ended or Rewarded after it
    // must not be kept for a later close. A second close with no new Opened between is not told to
    // the listener, hence closedTold 1 for "closed twice".
    const std::vector<Case> cases = {
        {"ended then closed", {Ended, Closed}, 1, 1, true},
        {"a whole view", {Opened, Started, Ended, Rewarded, Closed}, 1, 1, true},
        {"rewarded alone then closed", {Opened, Started, Rewarded, Closed}, 1, 1, true},
        {"opened then closed", {Opened, Closed}, 0, 1, false},
        {"closed twice", {Opened, Started, Ended, Closed, Closed}, 1, 1, true},
        {"show failed", {ShowFailed}, 0, 0, false},
        {"show failed then a stray close", {ShowFailed, Closed}, 0, 1, false},
        {"closed before ended", {Opened, Started, Closed, Ended, Rewarded}, 0, 1, false},
        {"closed before ended, then closed again", {Opened, Started, Closed, Ended, Closed}, 0, 1, false},
        {"two views", {Opened, Started, Ended, Closed, Opened, Started, Rewarded, Closed}, 2, 2, true},
        {"a skipped view after a paid one", {Opened, Ended, Closed, Opened, Closed}, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps one order's reward state and counts out of the next.
        AdsRig rig;
        // The fourth callback is the one a paid view calls. It is registered by hand because no
        // request is made here that would bring its own.
        rig.ads->RegisterInterstitialListener(nullptr, nullptr, nullptr, [&](int n) { rig.paid += n; });
        int closed = 0;
        rig.ads->onClosed = [&] { ++closed; };
        // The counter starts above 0 so that a reset can be told from a counter left alone: a paid
        // view must bring 3 to 0, an unpaid one must leave it at 3.
        rig.profile->SetNumberPlay(3);
        MediationController& b = *rig.bridge;
        for (Ev e : c.events) {
            switch (e) {
            case Opened:
                b.RewardedVideoAdOpenedEvent();
                break;
            case Started:
                b.RewardedVideoAdStartedEvent();
                break;
            case Ended:
                b.RewardedVideoAdEndedEvent();
                break;
            case Rewarded:
                b.RewardedVideoAdRewardedEvent({"video_shop_hat", "Reward", 1});
                break;
            case Closed:
                b.RewardedVideoAdClosedEvent();
                break;
            case ShowFailed:
                b.RewardedVideoAdShowFailedEvent({509, "No video is loaded"});
                break;
            }
        }
        EXPECT_EQ(rig.paid, c.paid);
        EXPECT_EQ(closed, c.closedTold);
        EXPECT_EQ(rig.profile->GetNumberPlay(), c.counterReset ? 0 : 3);
        EXPECT_FALSE(b.isRewarded) << "nothing is left to pay a later close";
    }
}

// Calls the bridge without going through the manager's request, which is how a show reaches the
// network with no video loaded.
TEST(MediationController, AFailedShowTellsTheFailureListenerAndPaysNothing) {
    AdsRig rig;
    ads_for_tests::SetAnswer(rig.world, Answer::Nothing);
    std::string failure;
    rig.ads->onFailedToLoad = [&](const std::string& why) { failure = why; };
    rig.bridge->ShowRewardedVideoAd("video_shop_hat"); // nothing loaded: the network refuses
    rig.Step(2);
    // Looks for the network's message inside the text, so the bridge may put words around it.
    EXPECT_NE(failure.find("No video is loaded"), std::string::npos) << failure;
    EXPECT_EQ(rig.paid, 0);
}

TEST(MediationController, AFailedInterstitialLoadWritesOneLineAndTellsNoListener) {
    sdk::ads::TestAdSettings s = AdsRig::Quick();
    s.interstitial.fill = false;
    AdsRig rig(s);
    int told = 0;
    // All four callbacks raise the same counter, so a single call to whichever of them breaks the
    // final check for 0.
    rig.ads->RegisterInterstitialListener([&] { ++told; }, [&] { ++told; }, [&] { ++told; },
                                          [&](int) { ++told; });
    // The capture opens after the rig is built, so lines written while the SDK starts do not count
    // towards the one expected line.
    engine::LogCapture log;
    rig.bridge->RequestInterstitial();
    rig.Step(2);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "InterstitialAdLoadFailedEvent No fill"));
    EXPECT_EQ(told, 0);
}

// Counts load requests at the network rather than loaded ads, because with no fill the timer has
// to go on asking.
TEST(MediationController, TheInterstitialIsAskedForEveryTenRealSecondsWhileNoneIsReadyAndNeverOffline) {
    sdk::ads::TestAdSettings s = AdsRig::Quick();
    s.interstitial.fill = false; // every load fails, so none is ever ready
    AdsRig rig(s);
    EXPECT_EQ(rig.network->interstitialLoadRequests(), 0) << "starting the SDK asks for none";
    // The rig has already stepped 2 frames since Init. 9.9 s adds 594 frames, which makes 596
    // frames or about 9.93 s, just short of the first request; the 12 frames of the next 0.2 s
    // bring it to about 10.13 s, just past it.
    rig.Seconds(9.9f);
    EXPECT_EQ(rig.network->interstitialLoadRequests(), 0);
    rig.Seconds(0.2f);
    EXPECT_EQ(rig.network->interstitialLoadRequests(), 1);
    // Real time: a paused game (time scale 0) does not hold the timer.
    engine::Time::SetTimeScale(0.0f);
    rig.Seconds(10.0f);
    EXPECT_EQ(rig.network->interstitialLoadRequests(), 2);
    // The rig's network runs on the game clock, so the scale goes back to 1 before the later
    // parts.
    engine::Time::SetTimeScale(1.0f);
    // Offline: no load is asked for, by the timer or by an availability check.
    ads_for_tests::SetAnswer(rig.world, Answer::Offline);
    // Read after going offline, so the checks below compare against this count and not against a
    // fixed number.
    const int before = rig.network->interstitialLoadRequests();
    // Long enough for three timer periods, so a timer that ignored the lost connection would show
    // up in the count.
    rig.Seconds(30.0f);
    EXPECT_FALSE(rig.bridge->IsLoaded());
    EXPECT_FALSE(rig.ads->IsReady());
    EXPECT_EQ(rig.network->interstitialLoadRequests(), before);
    // Online with fill: one ready interstitial stops the requests.
    ads_for_tests::SetAnswer(rig.world, Answer::InterstitialOnly);
    // Taken once the new answer is set, so a load made while getting the interstitial ready is not
    // counted against the timer.
    const int ready = rig.network->interstitialLoadRequests();
    EXPECT_TRUE(rig.bridge->IsInitInterstitial());
    rig.Seconds(30.0f);
    EXPECT_EQ(rig.network->interstitialLoadRequests(), ready);
}

// Builds the rig without its own Init call, so the state before the start can be checked and both
// Init calls are the test's own.
TEST(MediationController, InitStartsTheSdkOnceWithTheAppKeyTheDeviceIdAndThePauseForwarding) {
    AdsRig rig(AdsRig::Quick(), false);
    EXPECT_FALSE(rig.network->initialized());
    rig.ads->Init();
    rig.ads->Init();
    EXPECT_TRUE(rig.network->initialized());
    EXPECT_TRUE(rig.network->userIdSet());
    EXPECT_EQ(engine::Timers::Count(), 1u) << "one interstitial timer, however often Init runs";
    ads_for_tests::SetAnswer(rig.world, Answer::Video);
    rig.Request("video_reward_chest_key");
    rig.Step();
    // Read once the video has had a frame to start; the pause and the resume are both measured
    // against this value.
    const float left = rig.network->countdownLeft();
    engine::ApplicationEvents::RaisePause(true);
    rig.Seconds(2.0f);
    EXPECT_FLOAT_EQ(rig.network->countdownLeft(), left) << "the video holds while the app is away";
    engine::ApplicationEvents::RaisePause(false);
    rig.Seconds(1.0f);
    // Shows that the resume is forwarded too: without it the countdown would stay where the pause
    // left it.
    EXPECT_LT(rig.network->countdownLeft(), left);
}
