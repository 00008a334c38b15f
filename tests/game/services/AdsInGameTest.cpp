// The ads in the booted game: the boot scene wires the manager, its bridge
// and the test network; the game manager starts them and loads the banner;
// an interstitial between levels covers the game until its close button is
// pressed, by the player or, in the bot's runs, by the network itself.
#include "game/data/Profile.h"
#include "game/services/AdManager.h"
#include "game/services/MediationController.h"
#include "game/services/SdkManager.h"
#include "tests/common/AdsForTests.h"
#include "tests/game/flow/BootedGame.h"

#include <gtest/gtest.h>

using BriskoTeam::Sdk::Services::Ads::AdManager;
using sdk::ads::AdFormat;

namespace {
GameBootOptions Boot(bool autoClose) {
    GameBootOptions options{.placeholderLevels = 5};
    options.ads.autoClose = autoClose;
    options.ads.clock = sdk::ads::AdClock::Game;
    return options;
}
} // namespace

TEST(AdsInGame, TheBootWiresTheAdsTheGameStartsThemAndShowsNoVideoUnasked) {
    BootedGame game({}, Boot(false));
    AdManager* ads = AdManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->mediationController.get(), nullptr);
    EXPECT_EQ(BriskoTeam::Sdk::Services::Manager::SdkManager::Instance().AdsManager, ads);
    sdk::ads::TestAdNetwork* network = ads_for_tests::Network();
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->initialized());
    EXPECT_TRUE(network->bannerShown());
    game.Step(600);
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
    EXPECT_EQ(network->showing(), AdFormat::None);
}

TEST(AdsInGame,
     AnInterstitialBetweenLevelsStaysUntilItsCloseButtonIsPressedByThePlayerOrInTheBotsRunsByItself) {
    for (const bool autoClose : {true, false}) {
        SCOPED_TRACE(autoClose ? "closes itself" : "waits for a tap");
        BootedGame game({}, Boot(autoClose));
        sdk::ads::TestAdNetwork* network = ads_for_tests::Network();
        ads_for_tests::SetAnswer(game.world, ads_for_tests::Answer::Video);
        game.gm().CurrentLevel = 4;
        game.gm().Profile()->SetNumberPlay(1); // the pattern's "show" entry
        game.gm().ShowInterAdsEndGame("end_game_win");
        game.Step();
        ASSERT_EQ(network->showing(), AdFormat::Interstitial);
        game.Step(static_cast<int>(network->settings().interstitialSeconds * 60.0f) + 5);
        EXPECT_EQ(network->showing() == AdFormat::None, autoClose);
        if (!autoClose) {
            ads_for_tests::FinishShownVideo(game.world, true);
            EXPECT_EQ(network->showing(), AdFormat::None);
        }
        EXPECT_EQ(network->shows("end_game_win"), 1);
    }
}

TEST(AdsInGame, AWatchedVideoPaysItsRequesterAndRestartsTheInterstitialPattern) {
    BootedGame game({}, Boot(false));
    ads_for_tests::SetAnswer(game.world, ads_for_tests::Answer::Video);
    game.gm().Profile()->SetNumberPlay(1);
    int paid = 0;
    AdManager::Instance->ShowAdsReward([&](int n) { paid += n; }, "video_reward_revive", true);
    ASSERT_TRUE(ads_for_tests::FinishShownVideo(game.world, true));
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(game.gm().Profile()->GetNumberPlay(), 0);
}
