// The retrying rewarded-video request: how often it tries, when it gives up,
// and what the player is told.
#include "game/ui/ActionWatchVideo.h"

#include "game/services/SoundManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiScreens.h"
#include "game/ui/WaitingCanvas.h"
#include "tests/game/services/AdsRig.h"

#include <algorithm>
#include <gtest/gtest.h>

using ads_for_tests::Answer;
using sdk::ads::AdFormat;

namespace {

// Adds to the ad rig what the request needs to talk to the player: the dialog and overlay
// templates, the sound manager, and a component on an object of its own that stands for the
// pressed button. The base has already started the network when this body runs.
struct WatchVideo : AdsRig {
    engine::Component* button = nullptr;
    explicit WatchVideo(const sdk::ads::TestAdSettings& settings = Quick()) : AdsRig(settings) {
        RegisterUiTemplates(world);
        SoundManager::Create();
        button = engine::GameObject::Create("BtnWatchVideo")->AddComponent<engine::Component>();
    }
    // The match is on the whole text. A single attempt is recorded with " log" at the end, so only
    // the quiet tries of the retrying request are counted here.
    int Tries() const {
        return static_cast<int>(
            std::count(ads->calls.begin(), ads->calls.end(), "ShowAdsReward video_shop_hat"));
    }
    void Start() {
        ActionWatchVideo::Start(*button, "video_shop_hat", [this](int n) { paid += n; });
    }
    static bool Waiting() { return WaitingCanvas::Instance()->isShow(); }
    // Gives an empty text while the dialog is hidden, so the text of a dialog that is not on
    // screen cannot pass for a message.
    static std::string Dialog() {
        PopupDialogCanvas* d = PopupDialogCanvas::Instance();
        return d->isShow() ? d->text->text : "";
    }
};

} // namespace

// Follows one request per case from the press to the end and checks tries, overlay, dialog, logged
// events and pay together.
TEST(ActionWatchVideo, TriesAtOnceThenEveryHalfSecondForTwoSecondsAndTellsThePlayerTheOutcome) {
    struct Case {
        const char* name;
        Answer answer;
        float videoAfter; // > 0: the video arrives this late (seconds)
        int tries;
        float hiddenFrom, hiddenBy; // when the waiting overlay hides
        std::string dialog;
        std::vector<std::string> logged;
        AdFormat shown;
    };
    // Tries fall at 0, 0.5, 1.0 and 1.5 s. A video that arrives at 1.2 s is therefore found by the
    // fourth try, and the overlay hides near 1.5 s. With no ad the fourth try fails as well and
    // the overlay stays until about 2.0 s. Being offline ends the sequence at the first try. The
    // failure events are expected once, not once per try.
    const std::vector<Case> cases = {
        {"a video at once", Answer::Video, 0.0f, 1, 0.0f, 0.02f, "", {}, AdFormat::RewardedVideo},
        {"a video after 1.2 s", Answer::Nothing, 1.2f, 4, 1.45f, 1.6f, "", {}, AdFormat::RewardedVideo},
        {"an interstitial only",
         Answer::InterstitialOnly,
         0.0f,
         1,
         0.0f,
         0.02f,
         "",
         {},
         AdFormat::Interstitial},
        {"no ad at all",
         Answer::Nothing,
         0.0f,
         4,
         1.95f,
         2.1f,
         "No Video!",
         {"Monetize_no_reward", "Monetize_no_reward_no_interstitial"},
         AdFormat::None},
        {"offline",
         Answer::Offline,
         0.0f,
         1,
         0.0f,
         0.02f,
         "No Internet!",
         {"Monetize_reward_no_internet", "Monetize_interstitial_no_internet"},
         AdFormat::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchVideo w;
        ads_for_tests::SetAnswer(w.world, c.answer);
        if (c.videoAfter > 0.0f) {
            // Set after the answer, which left the network without a video; the load delay then
            // makes it turn up late.
            sdk::ads::TestAdSettings s = w.network->settings();
            s.rewarded = {true, c.videoAfter, 0};
            w.network->Configure(s);
        }
        // Clears what was logged while the rig was set up, so the list compared below holds only
        // this request's events.
        Analytics::Calls().clear();
        const float started = engine::Time::time();
        w.Start();
        // The overlay must be up right after the press, except in the cases that are settled
        // almost at once, where it may already be gone.
        EXPECT_TRUE(w.Waiting() || c.hiddenBy < 0.05f);
        // Stays at -1 if the overlay never hides, which then fails the lower bound.
        float hiddenAt = -1.0f;
        // 240 frames are 4 s, well past the two-second limit, so a late extra try would be counted
        // too.
        for (int frame = 0; frame < 240; ++frame) {
            // Looked at before each step and kept only the first time, so an overlay hidden within
            // the press itself is measured as 0.
            if (hiddenAt < 0.0f && !w.Waiting()) {
                hiddenAt = engine::Time::time() - started;
            }
            w.Step();
        }
        EXPECT_EQ(w.Tries(), c.tries);
        EXPECT_GE(hiddenAt, c.hiddenFrom);
        EXPECT_LE(hiddenAt, c.hiddenBy);
        EXPECT_EQ(w.Dialog(), c.dialog);
        EXPECT_EQ(AdsRig::Logged(), c.logged);
        EXPECT_EQ(w.network->showing(), c.shown);
        ads_for_tests::FinishShownVideo(w.world, true);
        // An interstitial shown in place of the video is not a watched video, so it pays nothing.
        EXPECT_EQ(w.paid, c.shown == AdFormat::RewardedVideo ? 1 : 0);
    }
}

// The sequence lives on the button's object, so leaving the screen that holds the button must end
// the tries without a message.
TEST(ActionWatchVideo, StopsWithTheButtonsObject) {
    WatchVideo w;
    ads_for_tests::SetAnswer(w.world, Answer::Nothing);
    w.Start();
    // Covers the tries at 0 and 0.5 s and stops before the one due at 1.0 s.
    w.Seconds(0.7f);
    EXPECT_EQ(w.Tries(), 2);
    engine::Object::Destroy(w.button->gameObject());
    w.Seconds(3.0f);
    EXPECT_EQ(w.Tries(), 2);
    EXPECT_EQ(WatchVideo::Dialog(), "") << "a sequence that was stopped tells nothing";
    // The stopped sequence can no longer hide the overlay. By now 16.7 s have passed since the
    // press, enough for the overlay to hide by itself.
    w.Seconds(13.0f);
    EXPECT_FALSE(WatchVideo::Waiting()) << "the waiting overlay's own time-out still ends it";
}

// Unlike the retrying request, this one returns its status directly and the dialog is checked
// before a frame runs, so the player gets the answer within the call.
TEST(ActionWatchVideo, ASingleAttemptTellsThePlayerAtOnceWhenNothingIsShown) {
    using BriskoTeam::Sdk::Services::Ads::RewardAdStatus;
    struct Case {
        Answer answer;
        RewardAdStatus status;
        std::string dialog;
        AdFormat shown;
    };
    const Case cases[] = {
        {Answer::Video, RewardAdStatus::ShowVideoReward, "", AdFormat::RewardedVideo},
        {Answer::InterstitialOnly, RewardAdStatus::ShowInterstitialReward, "", AdFormat::Interstitial},
        {Answer::Nothing, RewardAdStatus::NoVideoNoInterstitialReward, "No Video!", AdFormat::None},
        {Answer::Offline, RewardAdStatus::NoInternet, "No Internet!", AdFormat::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        WatchVideo w;
        ads_for_tests::SetAnswer(w.world, c.answer);
        // Cleared so that the comparison below can ask for the button sound and nothing else.
        SoundManager::Instance()->calls.clear();
        EXPECT_EQ(ActionWatchVideo::TryOnce("video_reward_revive", [&](int n) { w.paid += n; }), c.status);
        EXPECT_EQ(WatchVideo::Dialog(), c.dialog);
        EXPECT_EQ(SoundManager::Instance()->calls, (std::vector<std::string>{"PlaySoundButton"}));
        EXPECT_EQ(
            std::count(w.ads->calls.begin(), w.ads->calls.end(), "ShowAdsReward video_reward_revive log"), 1);
        // The ad is looked for one frame after the request, while the status and the dialog are
        // already known.
        w.Step();
        EXPECT_EQ(w.network->showing(), c.shown);
        ads_for_tests::FinishShownVideo(w.world, true);
        EXPECT_EQ(w.paid, c.shown == AdFormat::RewardedVideo ? 1 : 0);
    }
}
