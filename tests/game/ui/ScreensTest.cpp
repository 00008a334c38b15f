// The player's screens on the real boot scene, used by pointer as a finger
// does: the lobby, the settings popup, the win and lose screens, the rating
// popup, the end-of-level reward popup and the key chests. Rewards land in
// the store before the screen shows them, and a button tapped twice in one
// frame (or while its screen closes) does its one thing once. The bot's
// screen tapper reaches them through the same pointer path.
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/autoplay/FrameInput.h"
#include "game/autoplay/ScreenTapper.h"
#include "game/data/Helper.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/SoundManager.h"
#include "game/ui/ItemFreeReward.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/StorePage.h"
#include "game/ui/UiController.h"
#include "game/ui/UiWidgets.h"
#include "tests/game/flow/BootedGame.h"
#include "tests/game/ui/AdTestSupport.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using adtest::RewardAdStatus;

namespace {

// Turns a button's rectangle into the screen point that the event system expects, so taps go
// through hit testing and can be caught by whatever lies above the button.
engine::Vector2 Centre(engine::Button* button) {
    return engine::Canvas::ScreenCentreOf(*button->GetComponent<engine::RectTransform>());
}

// `fingers` pointers press and lift on the button's centre in one frame, then a frame runs.
void Tap(BootedGame& game, engine::Button* button, int fingers = 1) {
    // A failed ASSERT leaves this helper only; the calling test goes on with the tap not made.
    ASSERT_NE(button, nullptr);
    auto& events = engine::World::Current().Service<engine::EventSystem>();
    const engine::Vector2 at = Centre(button);
    // All presses land before the first lift, so the second finger is already down when the first
    // click acts. The point is worked out once, and the lifts use it even if the click moves or
    // hides the button. Each finger has its own pointer id, counted from 100.
    for (int f = 0; f < fingers; ++f) {
        events.PointerDown(100 + f, at);
    }
    for (int f = 0; f < fingers; ++f) {
        events.PointerUp(100 + f, at);
    }
    game.Step();
}

// An unset reference counts as not active, and the whole parent chain is checked, so a button on a
// hidden screen is not active either.
bool Active(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject()->activeInHierarchy();
}

int Gold(BootedGame& game) {
    return game.gm().Profile()->GetGold();
}

PlayerDataManager& Data(BootedGame& game) {
    return *game.gm().PlayerDataManager();
}

const std::vector<RewardEndGame>& Rewards(BootedGame& game) {
    return Data(game).DataRewardEndGame->Datas;
}

void StepUntilLobbyOpen(BootedGame& game) {
    game.StepUntil([&] { return game.ui().UiMainLobby->IsShow(); }, 900);
}

// Plays the level to the given result and waits for its screen.
void EndMatch(BootedGame& game, LevelResult result) {
    StepUntilLobbyOpen(game);
    Tap(game, game.ui().UiMainLobby->btnHide.get());
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 900);
    // The result is imposed and not played out, so the tests do not depend on what the characters
    // do. Each caller starts from whatever comes before an open lobby, which lets one game play
    // several matches in a row.
    game.level().EndGame(result, "test");
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 120);
    game.Step(30); // the screen has faded in
}

// Counts by colour because that is how a slot shows its state; the held colour is the one the top
// bar uses, so both displays have to agree on it.
int FilledKeys(const std::vector<engine::Ref<engine::Image>>& keys) {
    int n = 0;
    for (const auto& key : keys) {
        n += key->color == UiTop::KeyHeld ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(Lobby, ShowsTheStoredLevelAndTheKeysTowardsTheChest) {
    struct Case {
        int keys;
        int filled;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{5, 3}}) {
        SCOPED_TRACE(c.keys);
        BootedGame game([&] {
            // Level and displayed level differ on purpose: a caption built from the wrong one
            // would show 1 and not 17.
            engine::PlayerPrefs::SetString("DataLevel",
                                           R"({"level":1,"displayLevel":17,"isKeyCollected":false})");
        });
        StepUntilLobbyOpen(game);
        // The keys are added after the lobby has opened. Stored before boot, three or more would
        // bring up the chest popup first and the lobby would wait for it. Init then makes the open
        // lobby read the new count.
        game.gm().Profile()->AddKey(c.keys, "test");
        game.ui().UiMainLobby->Init();
        EXPECT_EQ(game.ui().UiMainLobby->txtCurentLevel->text, engine::Format(UiMainLobby::LevelCaption, 17));
        EXPECT_EQ(FilledKeys(game.ui().UiMainLobby->listImgKeys), c.filled);
    }
}

TEST(Lobby, PlayTappedTwiceInOneFrameStartsOneMatchAndClosesTheLobby) {
    BootedGame game;
    StepUntilLobbyOpen(game);
    Analytics::Calls().clear();
    // Both fingers are down before the first lift starts the match. The single LogTapToPlay entry
    // shows that the second click finds the lobby closed and does nothing.
    Tap(game, game.ui().UiMainLobby->btnHide.get(), 2);
    EXPECT_EQ(game.state(), GameState::SHOW_ROLE);
    EXPECT_FALSE(game.ui().UiMainLobby->IsShow());
    EXPECT_EQ(std::count(Analytics::Calls().begin(), Analytics::Calls().end(), "LogTapToPlay"), 1);
    // A tap on the play button while it fades out does nothing more.
    Tap(game, game.ui().UiMainLobby->btnHide.get());
    EXPECT_EQ(std::count(Analytics::Calls().begin(), Analytics::Calls().end(), "LogTapToPlay"), 1);
}

TEST(Lobby, TheWheelAndShopButtonsOpenTheirPopupsWhichCloseAgain) {
    BootedGame game;
    StepUntilLobbyOpen(game);
    for (auto [button, popup] :
         {std::pair{game.ui().UiMainLobby->btnLuckySpin.get(), game.ui().LuckeyWheel.get()},
          std::pair{game.ui().UiMainLobby->btnSkin.get(), game.ui().ShopCharater.get()}}) {
        Tap(game, button);
        EXPECT_TRUE(popup->IsShow());
        // 20 frames let the popup finish fading in, so the next tap is tried against a fully open
        // popup.
        game.Step(20);
        Tap(game, button); // covered by the popup: nothing happens below it
        EXPECT_TRUE(popup->IsShow());
        popup->OnBackPressed();
        game.Step(20);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
    }
}

TEST(Settings, PausesWhileOpenSwitchesTheStoredMusicAndSoundAndResumes) {
    BootedGame game;
    StepUntilLobbyOpen(game);
    Tap(game, game.ui().UiMainLobby->btnHide.get());
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 900);
    UISetting& setting = *game.ui().UISetting;
    Tap(game, game.ui().UiTop->btnSetting.get(), 2);
    EXPECT_TRUE(setting.IsShow());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the match is paused";
    game.Step(20); // the popup fades in on real time
    // Taken while paused and compared after several more taps, each of which runs a frame. The
    // comparison is exact, since even one frame of play time would change it.
    const float left = game.level().TimeRemainToPlay();

    EXPECT_EQ(setting.txtMusic->text, UISetting::On);
    Tap(game, setting.btnMusic.get());
    EXPECT_EQ(setting.txtMusic->text, UISetting::Off);
    EXPECT_FALSE(Data(game).GetMusicSetting());
    EXPECT_EQ(SoundManager::Instance()->bgMusic->volume, 0.0f);
    Tap(game, setting.btnSound.get());
    EXPECT_EQ(setting.txtSound->text, UISetting::Off);
    EXPECT_FALSE(Data(game).GetSoundSetting());
    EXPECT_EQ(SoundManager::Instance()->fxSound->volume, 0.0f);
    // Sound is switched back on while music stays off. The two stored values now differ, so the
    // reopened popup at the end cannot pass by reading one switch for both or by showing its
    // defaults.
    Tap(game, setting.btnSound.get());
    EXPECT_TRUE(Data(game).GetSoundSetting());
    EXPECT_EQ(SoundManager::Instance()->fxSound->volume, SoundManager::kFxVolume);
    EXPECT_EQ(game.level().TimeRemainToPlay(), left) << "no play time passes while paused";

    StorePage::Current().opened.clear();
    Tap(game, setting.btnRateUs.get());
    EXPECT_EQ(StorePage::Current().opened, std::vector<std::string>{StorePage::DefaultUrl});

    Tap(game, setting.btnClose.get(), 2);
    EXPECT_FALSE(setting.IsShow());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    game.Step(10);
    EXPECT_LT(game.level().TimeRemainToPlay(), left) << "play goes on";
    // Reopened, the popup reads the stored switches.
    setting.Open();
    EXPECT_EQ(setting.txtMusic->text, UISetting::Off);
    EXPECT_EQ(setting.txtSound->text, UISetting::On);
    setting.Close();
}

TEST(StorePage, OpensOnlyWebAndMarketAddresses) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme has to be http, https or market, and that alone is not enough: a space in the
    // address or nothing after the scheme is refused too. IsAllowed only judges the text, so the
    // test opens no page.
    for (const Case c :
         {Case{"https://example.org/app", true}, Case{"market://details?id=a.b", true},
          Case{"http://x", true}, Case{"file:///etc/passwd", false}, Case{"https://a b", false},
          Case{"sh -c ls", false}, Case{"https://", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(StorePage::IsAllowed(c.url), c.allowed);
    }
}

TEST(Win, TheRewardBarFillsStepByStepAndTheFullStepOpensTheRewardPopup) {
    BootedGame game;
    const RewardEndGame first = Rewards(game)[0];
    // The percentages below rest on this number: with two wins to a step, one win is 1/2 = 50%. If
    // the shipped table changes, the test stops here and not at a puzzling label.
    ASSERT_EQ(first.NumberWin, 2) << "the shipped table's first reward takes two wins";
    UiWin& win = *game.ui().UiWin;

    EndMatch(game, LevelResult::Win);
    ASSERT_TRUE(win.IsShow());
    // The bar runs up over time, so the frames have to pass before its label and fill hold their
    // final values.
    game.Step(70);
    EXPECT_EQ(win.txtProcessReward->text, "50%");
    EXPECT_FLOAT_EQ(win.imgProcessReward->fillAmount, 0.5f);
    EXPECT_EQ(Data(game).GetProcessReceiveRewardEndGame(), 1);
    EXPECT_EQ(win.txtIconReward->text, "皮肤 " + std::to_string(first.Id));
    EXPECT_FALSE(win.txtCoinReward->gameObject()->activeSelf());
    // Two fingers on the way on must load level 2 and not skip to 3.
    Tap(game, win.btnNoThank.get(), 2);
    EXPECT_EQ(game.gm().CurrentLevel, 2) << "the next level loads";

    EndMatch(game, LevelResult::Win);
    // The store is settled when the match ends, before the bar has moved. The label still runs to
    // 100% afterwards, so the screen shows the step just completed while the stored count already
    // belongs to the next one.
    EXPECT_EQ(Data(game).GetProcessReceiveRewardEndGame(), 0) << "the step is full: counted from 0 again";
    EXPECT_FALSE(Active(win.btnNoThank)) << "the way on waits for the reward popup";
    game.Step(70);
    EXPECT_EQ(win.txtProcessReward->text, "100%");
    EXPECT_TRUE(game.ui().PopupRewardEndGame->IsShow());
    EXPECT_TRUE(Active(win.btnNoThank));
    EXPECT_EQ(game.ui().PopupRewardEndGame->Reward().Id, first.Id);
}

TEST(Win, AnOwnedRewardShowsItsCoinsAndAStoredIndexPastTheListStartsOver) {
    BootedGame game([] { engine::PlayerPrefs::SetInt("CurrentRewardEndGame", 999); });
    const RewardEndGame first = Rewards(game)[0];
    // The skin is unlocked before the win, so the reward screen finds it owned and offers the
    // replacement coins in its place. The stored index 999 is brought back to 0 along the way,
    // which is why the first reward is the one expected.
    Data(game).SetUnlockSkin(first.Type, first.Id);
    EndMatch(game, LevelResult::Win);
    UiWin& win = *game.ui().UiWin;
    EXPECT_EQ(Data(game).GetCurrentIndexRewardEndGame(), 0);
    EXPECT_EQ(win.txtIconReward->text, "金币");
    EXPECT_TRUE(win.txtCoinReward->gameObject()->activeSelf());
    EXPECT_EQ(win.txtCoinReward->text, "+" + std::to_string(first.NumberCoinReplace));
}

TEST(Win, TripleGoldPaysOnceInTheStoreOrSaysWhyNot) {
    struct Case {
        const char* name;
        RewardAdStatus answer;
        const char* dialog; // nullptr: paid
    };
    for (const Case c :
         {Case{"video", RewardAdStatus::ShowVideoReward, nullptr},
          Case{"offline", RewardAdStatus::NoInternet, PopupDialogCanvas::NoInternet},
          Case{"no video", RewardAdStatus::NoVideoNoInterstitialReward, PopupDialogCanvas::NoVideo}}) {
        SCOPED_TRACE(c.name);
        BootedGame game;
        EndMatch(game, LevelResult::Win);
        UiWin& win = *game.ui().UiWin;
        const int before = Gold(game);
        // The answer is set before the tap because the request is made, and its branch chosen,
        // when the button is clicked.
        adtest::AnswerRewarded(c.answer);
        Tap(game, win.btnX3Coin.get(), 2);
        adtest::FinishShownVideo();
        game.Step();
        // Two taps make one request whether or not a video comes, so the button is locked by the
        // click itself and not by the payment.
        EXPECT_EQ(adtest::RewardedRequests("video_x3_gold_end_game"), 1);
        if (!c.dialog) {
            // The store gains three times the win's gold and the label shows the same sum: with a
            // win of 20, both go up by 60.
            EXPECT_EQ(Gold(game), before + 3 * win.Gold());
            EXPECT_EQ(win.txtCoin->text, "+" + std::to_string(3 * win.Gold()));
            EXPECT_FALSE(Active(win.btnX3Coin));
            win.OnRewardVideo(1); // a late second payment of the same video
            EXPECT_EQ(Gold(game), before + 3 * win.Gold());
        } else {
            EXPECT_EQ(Gold(game), before);
            EXPECT_TRUE(PopupDialogCanvas::Instance()->isShow());
            EXPECT_EQ(PopupDialogCanvas::Instance()->text->text, c.dialog);
            // A refusal leaves the button in place, so the player can ask again once a video is to
            // be had.
            EXPECT_TRUE(Active(win.btnX3Coin));
        }
    }
}

TEST(Lose, RetryReloadsTheLevelAndReviveForAVideoGoesOnWithTheMatchOnce) {
    {
        BootedGame game;
        EndMatch(game, LevelResult::Lose);
        UiLose& lose = *game.ui().UiLose;
        ASSERT_TRUE(lose.IsShow());
        Tap(game, lose.btnRetry.get(), 2);
        EXPECT_FALSE(lose.IsShow());
        // The button is still drawn but its screen is closing; a retry that was accepted here
        // would load the level a second time.
        Tap(game, lose.btnRetry.get()); // during its fade out
        EXPECT_EQ(game.gm().CurrentLevel, 1);
        game.StepUntil([&] { return game.state() == GameState::LOBBY && game.gm().LoadedLevelManager(); },
                       900);
        StepUntilLobbyOpen(game);
    }
    {
        BootedGame game;
        EndMatch(game, LevelResult::Lose);
        UiLose& lose = *game.ui().UiLose;
        // The refused request comes first: it must leave the match ended and must not use up the
        // revive, which is then granted in the same game.
        adtest::AnswerRewarded(RewardAdStatus::NoVideoNoInterstitialReward);
        Tap(game, lose.btnSkipLevel.get());
        EXPECT_EQ(game.state(), GameState::END_GAME);
        EXPECT_EQ(PopupDialogCanvas::Instance()->text->text, PopupDialogCanvas::NoVideo);
        // The box lies above every screen and takes the pointer, so it has to be closed before the
        // next tap can reach the lose screen.
        Tap(game, PopupDialogCanvas::Instance()->btnClose.get());

        adtest::AnswerRewarded(RewardAdStatus::ShowVideoReward);
        Analytics::Calls().clear();
        int revives = 0;
        // The event is static and outlives this test, while the handler refers to a local counter.
        // The token is kept so the handler can be removed before that counter goes out of scope.
        const auto token = GameManager::OnRevive += [&] { ++revives; };
        Tap(game, lose.btnSkipLevel.get(), 2);
        adtest::FinishShownVideo();
        lose.OnReward(1); // a second payment of the video revives nothing
        GameManager::OnRevive -= token;
        EXPECT_EQ(revives, 1);
        // A revive passes through its own state before play resumes; the wait that follows checks
        // that the match does return to IN_GAME.
        EXPECT_EQ(game.state(), GameState::REVIVE);
        EXPECT_FALSE(lose.IsShow());
        game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
    }
}

TEST(RateGame, OfferedOnceFromTheRemoteLevelAndFiveStarsOpenTheStore) {
    BootedGame game([] {
        // The remote value is the level from which the popup may be offered; 1 makes the first win
        // qualify. It is set before boot, together with the progress that keeps the reward popup
        // from coming up over this one.
        BriskoRemoteConfig::SetValue("config_show_rate_game", "1");
        engine::PlayerPrefs::SetInt("ProcessReceiveEndGame", -5); // far from a full step
    });
    EndMatch(game, LevelResult::Win);
    PopupRateGame* rate = PopupRateGame::Instance();
    // With the 30 frames already run in EndMatch this makes 70, past the half second the offer
    // waits.
    game.Step(40);
    ASSERT_TRUE(rate->isShow()) << "offered half a second after the win";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("showRate"), 1);
    Tap(game, rate->btnConfirm.get());
    EXPECT_TRUE(rate->isShow()) << "no star chosen: it stays";
    // The list counts from 0, so index 2 is the third star and index 4, used below, the fifth.
    Tap(game, rate->listBtnStar[2].get());
    StorePage::Current().opened.clear();
    Tap(game, rate->btnConfirm.get());
    EXPECT_FALSE(rate->isShow());
    EXPECT_TRUE(StorePage::Current().opened.empty()) << "three stars open nothing";

    Tap(game, game.ui().UiWin->btnNoThank.get());
    EndMatch(game, LevelResult::Win);
    game.Step(60);
    EXPECT_FALSE(rate->isShow()) << "only once";
    // Show is called directly, which passes over the stored "showRate" mark that just kept the
    // popup from coming back; this way the five-star path can be tried in the same game.
    rate->Show();
    Tap(game, rate->listBtnStar[4].get());
    Tap(game, rate->btnConfirm.get());
    EXPECT_EQ(StorePage::Current().opened, std::vector<std::string>{StorePage::DefaultUrl});
}

TEST(RewardPopup, TakenByVideoTheItemIsWornDeclinedItStaysTheTarget) {
    struct Case {
        const char* name;
        bool owned;
        bool take;
    };
    for (const Case c :
         {Case{"take new", false, true}, Case{"take owned", true, true}, Case{"decline", false, false}}) {
        SCOPED_TRACE(c.name);
        BootedGame game;
        StepUntilLobbyOpen(game);
        const RewardEndGame reward = Rewards(game)[1];
        if (c.owned) {
            Data(game).SetUnlockSkin(reward.Type, reward.Id);
        }
        // The target index starts at 1 to match the reward shown, so a taken reward moves it to 2
        // and a declined one leaves it at 1 to be offered again.
        Data(game).SetCurrentIndexRewardEndGame(1);
        game.ui().OpenPopupReward(reward, TypeDialogReward::END_GAME);
        PopupRewardEndGame& popup = *game.ui().PopupRewardEndGame;
        game.Step(20);
        const int gold = Gold(game);
        adtest::AnswerRewarded(RewardAdStatus::ShowVideoReward);
        Tap(game, c.take ? popup.btnVideo.get() : popup.btnClose.get(), 2);
        adtest::FinishShownVideo();
        // The payment arrives after the popup has closed. It must pay nothing in all three cases,
        // including the declined one, where no video was asked for at all.
        popup.OnRewardedVideo(1); // a late second payment
        EXPECT_FALSE(popup.IsShow());
        EXPECT_EQ(Data(game).GetCurrentIndexRewardEndGame(), c.take ? 2 : 1);
        EXPECT_EQ(Data(game).GetProcessReceiveRewardEndGame(), 0);
        // Coins are paid only when the reward is taken and the item was already owned; a new item
        // is unlocked instead, and declining leaves the gold as it was.
        EXPECT_EQ(Gold(game), gold + (c.take && c.owned ? reward.NumberCoinReplace : 0));
        EXPECT_EQ(Data(game).GetUnlockSkin(reward.Type, reward.Id), c.take || c.owned);
        if (c.take && !c.owned) {
            EXPECT_EQ(Data(game).GetIdEquipSkin(reward.Type), reward.Id) << "worn at once";
        }
    }
}

TEST(ChestKey, ThreeKeysOpenThreeCoinChestsAVideoBringsTheGrandPrizeAndClosingDropsTheKeys) {
    BootedGame game([] { engine::PlayerPrefs::SetInt(Helper::KEY, 3); });
    game.StepUntil([&] { return game.ui().PopupChestKey->IsShow(); }, 900);
    game.Step(120);
    EXPECT_FALSE(game.ui().UiMainLobby->IsShow()) << "the lobby waits for the chests";
    PopupChestKey& chests = *game.ui().PopupChestKey;
    // The prize is copied before any chest is opened, because winning it moves the reward index on
    // and the popup's own field may then name something else.
    const RewardEndGame prize = chests.reward;
    int gold = Gold(game);
    for (int i = 0; i < 3; ++i) {
        // Two fingers on one chest must spend one key and pay once; otherwise the keys would run
        // out before the third chest.
        Tap(game, chests.listChest[i]->btnChest.get(), 2);
        // The label reads like "+137"; substr(1) drops the sign and the rest is compared with what
        // the store gained, so the amount shown and the amount paid are the same.
        const int found = std::stoi(chests.listChest[i]->txtAmountCoin->text.substr(1));
        EXPECT_GE(found, 100);
        EXPECT_LE(found, 249);
        EXPECT_EQ(Gold(game), gold + found) << "chest " << i;
        gold = Gold(game);
    }
    EXPECT_EQ(game.gm().Profile()->GetKey(), 0);
    // The handler is called directly, so it is its own key check that refuses and not the pointer
    // path. The chest stays closed and is the one opened after the video.
    chests.listChest[3]->OnClickBtnChest();
    EXPECT_FALSE(chests.listChest[3]->IsOpened()) << "no key, no chest";
    ASSERT_TRUE(Active(chests.btnVideo));

    adtest::AnswerRewarded(RewardAdStatus::ShowVideoReward);
    Tap(game, chests.btnVideo.get(), 2);
    adtest::FinishShownVideo();
    EXPECT_EQ(game.gm().Profile()->GetKey(), 3);
    EXPECT_EQ(chests.NumberWatchVideo, 1);
    // The index is read before the prize chest, so the check that follows asks for one step
    // forward whatever the starting value was.
    const int index = Data(game).GetCurrentIndexRewardEndGame();
    // The first chest after the video holds the prize: the skin is unlocked and the gold does not
    // move. The chest after it pays coins again, and with two of the three new keys spent, one is
    // left.
    Tap(game, chests.listChest[3]->btnChest.get());
    EXPECT_TRUE(Data(game).GetUnlockSkin(prize.Type, prize.Id)) << "the grand prize";
    EXPECT_EQ(Gold(game), gold);
    EXPECT_EQ(Data(game).GetCurrentIndexRewardEndGame(), index + 1);
    Tap(game, chests.listChest[4]->btnChest.get());
    EXPECT_GT(Gold(game), gold) << "after the prize, coins again";
    EXPECT_EQ(game.gm().Profile()->GetKey(), 1);

    Tap(game, chests.btnClose.get(), 2);
    EXPECT_EQ(game.gm().Profile()->GetKey(), 0) << "closing drops the keys left";
    EXPECT_TRUE(game.ui().UiMainLobby->IsShow()) << "the lobby comes back";
}

TEST(ChestKey, DoneKeepsTheKeysAfterTheSecondVideo) {
    BootedGame game([] { engine::PlayerPrefs::SetInt(Helper::KEY, 3); });
    game.StepUntil([&] { return game.ui().PopupChestKey->IsShow(); }, 900);
    game.Step(20);
    PopupChestKey& chests = *game.ui().PopupChestKey;
    // The count runs on across both calls of openAll, so each tap goes to a chest that is still
    // closed: 0 to 2 with the stored keys, 3 to 5 after the first video. Index 6 is then the next
    // one free.
    int opened = 0;
    const auto openAll = [&] {
        // The loop ends because each opened chest spends a key.
        while (game.gm().Profile()->GetKey() > 0) {
            Tap(game, chests.listChest[static_cast<size_t>(opened++)]->btnChest.get());
        }
    };
    openAll();
    adtest::AnswerRewarded(RewardAdStatus::ShowVideoReward);
    Tap(game, chests.btnVideo.get());
    adtest::FinishShownVideo();
    openAll();
    EXPECT_FALSE(Active(chests.btnDone));
    Tap(game, chests.btnVideo.get());
    adtest::FinishShownVideo();
    EXPECT_FALSE(Active(chests.btnVideo)) << "two videos a visit";
    // The done button appears with the first chest opened after the second video, not with the
    // video itself. That chest leaves 2 of the 3 new keys, the number that has to survive done;
    // the close button would have dropped them.
    Tap(game, chests.listChest[static_cast<size_t>(opened)]->btnChest.get());
    EXPECT_TRUE(Active(chests.btnDone)) << "after the second video, done replaces the video";
    Tap(game, chests.btnDone.get());
    EXPECT_EQ(game.gm().Profile()->GetKey(), 2) << "done keeps the keys";
    EXPECT_FALSE(chests.IsShow());
}

TEST(ScreenTapper, TapsTheTopmostScreensButtonsThroughThePointerAndClosesTheMessageBox) {
    BootedGame game;
    ScreenTapper tapper(3);
    tapper.reviveChance = 1.0f; // it tries the revive first
    InputFeeder feeder;
    // Lets the tapper play until the condition holds or the frames run out. Input is applied on
    // every frame, empty when the tapper decides nothing, and the condition is asked once more at
    // the end so that success on the last frame counts.
    const auto run = [&](const std::function<bool()>& until, int frames) {
        for (int i = 0; i < frames && !until(); ++i) {
            const std::optional<FrameInput> tap = tapper.Decide();
            feeder.Apply(tap ? *tap : FrameInput{});
            game.Step();
        }
        return until();
    };
    ASSERT_TRUE(run([&] { return game.state() == GameState::SHOW_ROLE; }, 900)) << "play tapped";
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 900);
    game.level().EndGame(LevelResult::Lose, "test");
    // With no ad to show, the revive the tapper tries first ends in the message box; that gives it
    // a box to close before it can go on.
    adtest::AnswerRewarded(RewardAdStatus::NoVideoNoInterstitialReward);
    ASSERT_TRUE(run([&] { return PopupDialogCanvas::Instance()->isShow(); }, 300)) << "revive tapped";
    ASSERT_TRUE(run([&] { return !PopupDialogCanvas::Instance()->isShow(); }, 300)) << "the box closed";
    // Although the revive chance is 1, the tapper turns to retry after the refusal. The counts
    // below confirm one tap of each kind, so it does not circle between revive and box.
    ASSERT_TRUE(run([&] { return !game.ui().UiLose->IsShow(); }, 300)) << "then retry";
    const ScreenTapper::Counts& taps = tapper.Tapped();
    EXPECT_EQ(taps.plays, 1);
    EXPECT_EQ(taps.revives, 1);
    EXPECT_EQ(taps.dialogsClosed, 1);
    EXPECT_EQ(taps.retries, 1);
    EXPECT_EQ(game.gm().CurrentLevel, 1);
}

TEST(WheelMilestone, ReachedItGrantsTheItemWithThePopupOnceAndOwnedItShowsTheTick) {
    BootedGame game;
    StepUntilLobbyOpen(game);
    Data(game).SetNumberWatchVideoSpin(10);
    // Builds a milestone item by hand, without the wheel's own list. The controller and the child
    // widgets are set before Init, which uses them to show the state and to open the popup.
    const auto marker = [&](int spins, int id) {
        auto* item = ui::Element("Milestone", game.ui().LuckeyWheel->transform(), {})
                         ->gameObject()
                         ->AddComponent<ItemFreeReward>();
        item->uiController = &game.ui();
        item->ObjTick = ui::Element("Tick", item->transform(), {})->gameObject();
        item->imgBg = ui::Panel("Bg", item->transform(), {}, engine::Color::white());
        item->txtNumberSpin = ui::Label("Spins", item->transform(), {}, "", 40);
        RewardEndGame data;
        data.Type = TypeEquipment::HAT;
        data.Id = id;
        data.NumberWin = spins;
        item->Init(data);
        return item;
    };
    Data(game).SetUnlockSkin(TypeEquipment::HAT, 9); // bought in the shop before
    // 15 spins are not reached with 10 watched, so the tick comes from owning the item and not
    // from the spin count.
    const ItemFreeReward* bought = marker(15, 9);
    EXPECT_TRUE(bought->ObjTick->activeSelf());
    EXPECT_EQ(bought->imgBg->color, ItemFreeReward::BgOwned);
    EXPECT_FALSE(game.ui().PopupRewardEndGame->IsShow()) << "an owned milestone opens nothing";
    const ItemFreeReward* ahead = marker(15, 3);
    EXPECT_FALSE(ahead->ObjTick->activeSelf());
    EXPECT_EQ(ahead->imgBg->color, ItemFreeReward::BgToReach);
    EXPECT_EQ(ahead->txtNumberSpin->text, "15");
    // The marker is placed in proportion to its spins along an 800-unit bar that stands for 20:
    // 800 * 15 / 20 = 600.
    EXPECT_FLOAT_EQ(ahead->GetComponent<engine::RectTransform>()->anchoredPosition().x, 800.0f * 15 / 20);

    // Two reached at once: the first is announced, the second granted quietly.
    marker(5, 4);
    // 10 of 10 spins counts as reached, so the limit itself is included. The popup is already open
    // for item 4, and item 5 must not replace what it shows.
    marker(10, 5);
    EXPECT_TRUE(Data(game).GetUnlockSkin(TypeEquipment::HAT, 4));
    EXPECT_TRUE(Data(game).GetUnlockSkin(TypeEquipment::HAT, 5));
    PopupRewardEndGame& popup = *game.ui().PopupRewardEndGame;
    ASSERT_TRUE(popup.IsShow());
    EXPECT_EQ(popup.Reward().Id, 4);
    // The item has been granted already, so the popup offers a plain claim and no video.
    EXPECT_TRUE(Active(popup.btnClaim));
    EXPECT_FALSE(Active(popup.btnVideo));
    EXPECT_EQ(popup.txtIcon->text, "帽子 4") << "the item, not its coins";
}

TEST(Lobby, AMouseClickOrAFingerOnPlayStartsTheMatch) {
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        BootedGame game;
        StepUntilLobbyOpen(game);
        const engine::Vector2 at = Centre(game.ui().UiMainLobby->btnHide.get());
        const engine::Vector2 screen = engine::World::Current().Service<engine::EventSystem>().screenSize();
        // Press and lift are sent as separate events with a frame after each, as real input would
        // arrive, so the whole path from SDL to the button is covered.
        for (const Uint32 type : mouse ? std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}
                                       : std::vector<Uint32>{SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            if (mouse) {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(at.x);
                e.button.y = static_cast<int>(at.y);
            } else {
                e.tfinger.fingerId = 7;
                // SDL reports fingers as fractions of the window and the mouse in pixels, so the
                // same point is divided by the screen size here: 540 on a 1080 wide screen becomes
                // 0.5.
                e.tfinger.x = at.x / screen.x;
                e.tfinger.y = at.y / screen.y;
            }
            engine::Input::HandleEvent(e);
            game.Step();
        }
        EXPECT_EQ(game.state(), GameState::SHOW_ROLE);
    }
}

TEST(Settings, PTogglesTheSettingsPopupAndEscClosesItOrAStandInPopup) {
    BootedGame game;
    StepUntilLobbyOpen(game);
    // Sends a full key press with a frame after each half. The release matters: without it the key
    // would still be held when the next one is pressed.
    const auto press = [&](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        engine::Input::HandleEvent(e);
        game.Step();
        e.type = SDL_KEYUP;
        engine::Input::HandleEvent(e);
        game.Step();
    };
    UISetting& setting = *game.ui().UISetting;
    press(SDLK_p);
    EXPECT_TRUE(setting.IsShow());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    press(SDLK_ESCAPE);
    EXPECT_FALSE(setting.IsShow());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The wheel is opened by a direct call, with the settings popup closed, so Esc has to find the
    // popup that is open and not just act on the settings.
    game.ui().OpenLuckyWheel();
    press(SDLK_ESCAPE);
    EXPECT_FALSE(game.ui().LuckeyWheel->IsShow());
}
