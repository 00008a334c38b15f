// The ad manager's contract with every rewarded-video caller: the branch it
// answers, the events it logs, what it shows, and who is paid.
#include "engine/core/Log.h"
#include "game/services/SdkManager.h"
#include "tests/game/services/AdsRig.h"

#include <gtest/gtest.h>
#include <stdexcept>

using ads_for_tests::Answer;
using BriskoTeam::Sdk::Services::Ads::AdManager;
using BriskoTeam::Sdk::Services::Ads::RewardAdStatus;
using BriskoTeam::Sdk::Services::Interfaces::ServiceType;
using BriskoTeam::Sdk::Services::Manager::SdkManager;
using sdk::ads::AdFormat;

TEST(AdManager, EveryRowOfTheRewardedRequestAnswersLogsShowsAndPaysAsTheCallerExpects) {
    // One row of the table: what the network can offer, whether the placement is capped, and the
    // four results to check.
    struct Case {
        const char* name;
        Answer answer;
        // Both flags lead to the same CapPlacement call. Which ad is held back follows from the
        // answer of the row, so the two flags only say which case is meant.
        bool capVideo;
        bool capInterstitial;
        bool autoLog;
        RewardAdStatus status;
        // Compared as a whole list, so the order and number of events matter as well as their
        // names.
        std::vector<std::string> logged;
        AdFormat shown;
        // Stays 0 for an interstitial, even one watched to its end: only a rewarded video pays.
        int paidWhenWatched;
    };
    // The status tells which ad was available, not that it appeared. A capped row answers the same
    // as its uncapped twin, and differs in the logged event and in showing nothing. Switching off
    // autoLog removes the events but changes neither status nor screen.
    const std::vector<Case> cases = {
        {"offline",
         Answer::Offline,
         false,
         false,
         true,
         RewardAdStatus::NoInternet,
         {"Monetize_reward_no_internet", "Monetize_interstitial_no_internet"},
         AdFormat::None,
         0},
        {"offline, not logging",
         Answer::Offline,
         false,
         false,
         false,
         RewardAdStatus::NoInternet,
         {},
         AdFormat::None,
         0},
        {"video",
         Answer::Video,
         false,
         false,
         true,
         RewardAdStatus::ShowVideoReward,
         {},
         AdFormat::RewardedVideo,
         1},
        {"video capped",
         Answer::Video,
         true,
         false,
         true,
         RewardAdStatus::ShowVideoReward,
         {"Monetize_reward_capped"},
         AdFormat::None,
         0},
        {"interstitial fall-back",
         Answer::InterstitialOnly,
         false,
         false,
         true,
         RewardAdStatus::ShowInterstitialReward,
         {"Monetize_no_reward"},
         AdFormat::Interstitial,
         0},
        {"interstitial capped",
         Answer::InterstitialOnly,
         false,
         true,
         true,
         RewardAdStatus::ShowInterstitialReward,
         {"Monetize_no_reward", "Monetize_interstitial_capped"},
         AdFormat::None,
         0},
        {"nothing",
         Answer::Nothing,
         false,
         false,
         true,
         RewardAdStatus::NoVideoNoInterstitialReward,
         {"Monetize_no_reward", "Monetize_no_interstitial", "Monetize_no_reward_no_interstitial"},
         AdFormat::None,
         0},
        {"nothing, not logging",
         Answer::Nothing,
         false,
         false,
         false,
         RewardAdStatus::NoVideoNoInterstitialReward,
         {},
         AdFormat::None,
         0},
    };
    const std::string placement = "video_shop_hat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each row, so payments and the ad on screen do not carry over from the
        // row before.
        AdsRig rig;
        // The network's answer and the cap must be in place before Request, which decides its
        // status at once.
        ads_for_tests::SetAnswer(rig.world, c.answer);
        if (c.capVideo || c.capInterstitial) {
            ads_for_tests::CapPlacement(placement);
        }
        EXPECT_EQ(rig.Request(placement, c.autoLog), c.status);
        EXPECT_EQ(rig.paid, 0) << "the answer comes before any ad event";
        EXPECT_EQ(AdsRig::Logged(), c.logged);
        // The status is known immediately, but the screen is read only after a step has run.
        rig.Step();
        EXPECT_EQ(rig.network->showing(), c.shown);
        // The result is ignored on purpose, as rows that show nothing have no ad to finish.
        ads_for_tests::FinishShownVideo(rig.world, true);
        rig.Step(2);
        EXPECT_EQ(rig.network->showing(), AdFormat::None);
        EXPECT_EQ(rig.paid, c.paidWhenWatched);
    }
}

TEST(AdManager, AVideoSkippedBeforeItsEndPaysNothing) {
    AdsRig rig;
    ads_for_tests::SetAnswer(rig.world, Answer::Video);
    int closed = 0;
    ASSERT_EQ(rig.Request("video_reward_revive"), RewardAdStatus::ShowVideoReward);
    rig.ads->onClosed = [&] { ++closed; };
    rig.Seconds(2.0f);
    // The false means the video was not watched to its end. It closes all the same, so the
    // listener fires while the payment stays at 0.
    ASSERT_TRUE(ads_for_tests::FinishShownVideo(rig.world, false));
    EXPECT_EQ(rig.paid, 0);
    EXPECT_EQ(closed, 1) << "the closed listener is still told";
}

TEST(AdManager, OfTwoRequestsInARowOnlyTheSecondIsPaidForTheVideoShown) {
    AdsRig rig;
    ads_for_tests::SetAnswer(rig.world, Answer::Video);
    int first = 0, second = 0;
    EXPECT_EQ(rig.ads->ShowAdsReward([&](int n) { first += n; }, "video_shop_skin", true),
              RewardAdStatus::ShowVideoReward);
    // Made in the same frame as the first request. The second callback replaces the first, while
    // the video already under way keeps the first placement. So the second caller is paid 1 and
    // the view is counted under "video_shop_skin".
    EXPECT_EQ(rig.ads->ShowAdsReward([&](int n) { second += n; }, "video_shop_pet", true),
              RewardAdStatus::ShowVideoReward);
    ASSERT_TRUE(ads_for_tests::FinishShownVideo(rig.world, true));
    rig.Step(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(rig.network->shows("video_shop_skin"), 1) << "one video is on screen";
    EXPECT_EQ(rig.network->shows("video_shop_pet"), 0);
}

TEST(AdManager, AWatchedVideoPaysOnceAndPacesTheNextInterstitialFromTheStartOfThePattern) {
    AdsRig rig;
    ads_for_tests::SetAnswer(rig.world, Answer::Video);
    // A value other than 0, so that the reset after the watched video can be seen.
    rig.profile->SetNumberPlay(5);
    rig.Request("video_x3_gold_end_game");
    ads_for_tests::FinishShownVideo(rig.world, true);
    // Ten seconds give a repeated payment time to show up, and let the next video become ready.
    rig.Seconds(10.0f);
    EXPECT_EQ(rig.paid, 1);
    EXPECT_EQ(rig.profile->GetNumberPlay(), 0);
    // The next video is on its way again and pays its own view.
    EXPECT_EQ(rig.Request("video_x3_gold_end_game"), RewardAdStatus::ShowVideoReward);
    ads_for_tests::FinishShownVideo(rig.world, true);
    // Read with no step in between, so the payment is made within FinishShownVideo. The total goes
    // from 1 to 2.
    EXPECT_EQ(rig.paid, 2);
}

TEST(AdManager, InterstitialsBetweenLevelsShowOnlyWhenReadyAndAskForOneOtherwise) {
    sdk::ads::TestAdSettings s = AdsRig::Quick();
    // A delay of one second makes the not-ready state visible: the first call fails and requests a
    // load, and the wait of 1.2 seconds below outlasts it.
    s.interstitial.loadDelay = 1.0f;
    AdsRig rig(s);
    const int interstitial = 1;
    EXPECT_FALSE(rig.ads->ShowInterstitial("end_game_win", interstitial)) << "none was asked for yet";
    EXPECT_EQ(rig.network->interstitialLoadRequests(), 1);
    rig.Seconds(1.2f);
    EXPECT_TRUE(rig.ads->ShowInterstitial("end_game_win", interstitial));
    rig.Step();
    EXPECT_EQ(rig.network->showing(), AdFormat::Interstitial);
    EXPECT_FALSE(rig.network->closeButton()) << "an interstitial cannot be closed before its time";
    // Despite its name, this also ends an interstitial.
    ads_for_tests::FinishShownVideo(rig.world, true);
    EXPECT_EQ(rig.network->showing(), AdFormat::None);
    EXPECT_EQ(rig.paid, 0);
    // NO_AD answers true and tells the closed listener; other kinds are refused.
    int closed = 0;
    // Set only after the real interstitial has closed, so the count of 1 comes from the call with
    // kind 0 alone.
    rig.ads->onClosed = [&] { ++closed; };
    EXPECT_TRUE(rig.ads->ShowInterstitial("x", 0));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.ads->ShowInterstitial("x", 3));
    EXPECT_FALSE(rig.ads->HideInterstitial(1));
}

TEST(AdManager, TheBannerLoadsAtTheBottomAndIsDestroyedOnHide) {
    AdsRig rig;
    EXPECT_TRUE(rig.ads->ShowBanner(1));
    EXPECT_TRUE(rig.network->bannerShown());
    EXPECT_TRUE(rig.ads->HideBanner(1));
    // Hiding is checked after a step, whereas the banner was already visible when ShowBanner
    // returned.
    rig.Step();
    EXPECT_FALSE(rig.network->bannerShown());
    // Without its bridge the manager swallows the failure and answers false.
    rig.ads->mediationController = nullptr;
    // Swallowing the failure is particular to this call. The two below throw std::logic_error
    // without the bridge, so their callers must be ready for it.
    EXPECT_FALSE(rig.ads->ShowBanner(1));
    EXPECT_THROW(rig.ads->GetBannerWidth(), std::logic_error);
    EXPECT_THROW(rig.ads->LoadInterstitial(1, false), std::logic_error);
}

TEST(AdManager, ASecondManagerDestroysItselfAndTheRegistryKeepsTheFirst) {
    AdsRig rig;
    AdManager* first = rig.ads;
    ASSERT_EQ(AdManager::Instance.get(), first);
    ASSERT_EQ(SdkManager::Instance().AdsManager, first);
    engine::GameObject* other = engine::GameObject::Create("AdManager (2)");
    auto* second = other->AddComponent<AdManager>();
    // Taken before the step, because the second manager destroys its own object and the raw
    // pointers other and second dangle afterwards.
    const engine::Ref<engine::GameObject> otherRef(other);
    rig.Step();
    EXPECT_FALSE(otherRef.get()) << "the second copy removed its object";
    EXPECT_EQ(AdManager::Instance.get(), first);
    EXPECT_EQ(SdkManager::Instance().AdsManager, first);
    (void)second;
    // Destroying the manager empties its slot; Instance keeps its (now dead) value.
    engine::Object::Destroy(first->gameObject());
    rig.Step();
    EXPECT_EQ(SdkManager::Instance().AdsManager, nullptr);
}

TEST(SdkManager, TheFirstRegistrationWinsAndOnlyTheHeldServiceEmptiesItsSlot) {
    AdsRig rig;
    SdkManager& registry = SdkManager::Instance();
    // Another manager that never woke (its object inactive), so it never registered itself.
    AdManager& other = *engine::GameObject::Create("Other", static_cast<engine::Scene*>(nullptr), false)
                            ->AddComponent<AdManager>();
    registry.RegisterService(ServiceType::ADVERTISEMENT, &other);
    EXPECT_EQ(registry.AdsManager, rig.ads) << "later registrations are ignored";
    // Unregistering compares the service as well as the type, so a copy that never held the slot
    // cannot empty it.
    registry.UnregisterService(ServiceType::ADVERTISEMENT, &other);
    EXPECT_EQ(registry.AdsManager, rig.ads) << "only the service held empties the slot";
    // The right service under the wrong type leaves the slot alone. So do a registration under
    // another type and a null one; the check after these three calls covers them together.
    registry.UnregisterService(ServiceType::MORE_GAME, rig.ads);
    registry.RegisterService(ServiceType::TRACKING, &other);
    registry.RegisterService(ServiceType::ADVERTISEMENT, nullptr);
    EXPECT_EQ(registry.AdsManager, rig.ads);
    // Type and service both match, so the slot is emptied. First come wins only while the slot is
    // taken: after this, other can register.
    registry.UnregisterService(ServiceType::ADVERTISEMENT, rig.ads);
    EXPECT_EQ(registry.AdsManager, nullptr);
    registry.RegisterService(ServiceType::ADVERTISEMENT, &other);
    EXPECT_EQ(registry.AdsManager, &other);
    registry.UnregisterService(ServiceType::ADVERTISEMENT, &other);
}

TEST(SdkManager, TheClientKeyIsKeptUnlessEmptyAndTheSandboxFlagPicksTheServer) {
    // The key, the flag and the server addresses are static and outlive this test, so the values
    // to put back are read before anything is changed.
    const std::string key = SdkManager::ClientKey();
    const bool sandbox = SdkManager::IsSandbox();
    using BriskoTeam::Sdk::Services::Manager::SdkManagerConstants;
    SdkManagerConstants::PRODUCTION_SERVER = "https://production.example";
    SdkManagerConstants::SANDBOX_SERVER = "https://sandbox.example";
    SdkManager::Init("client-key", false);
    // The empty key is ignored and "client-key" stays, but the flag in the same call still counts,
    // as the later call with true shows by switching the server.
    SdkManager::Init("", false);
    EXPECT_EQ(SdkManager::ClientKey(), "client-key");
    EXPECT_EQ(SdkManager::Instance().GetServerUrl(), "https://production.example");
    SdkManager::Init("", true);
    EXPECT_EQ(SdkManager::Instance().GetServerUrl(), "https://sandbox.example");
    SdkManager::Init(key, sandbox);
    SdkManagerConstants::PRODUCTION_SERVER.clear();
    SdkManagerConstants::SANDBOX_SERVER.clear();
}

TEST(SdkManager, EachWorldStartsWithAnEmptyRegistry) {
    { AdsRig first; }
    // A plain world with no rig, so no ad manager registers here. The manager of the first rig
    // must not show through, as the registry belongs to the world.
    engine::World next;
    EXPECT_EQ(SdkManager::Instance().AdsManager, nullptr);
}
