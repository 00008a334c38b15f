/*
 * Chooses the bot's next tap from what the game is showing. Decide looks from the top down, at an
 * ad, then the overlays, then the topmost open screen, and the first one showing settles the call.
 * OnTopFor holds a tap back until that thing has been up long enough, Tap spaces taps out and
 * counts them, and TapOn checks that a pointer would reach the button. An empty result is normal:
 * Decide is meant to be called again, and the waits and choices are remembered between calls.
 */
#include "game/autoplay/ScreenTapper.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/characters/MatchContext.h"
#include "game/data/Profile.h"
#include "game/flow/GameManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/UiController.h"
#include "game/ui/WaitingCanvas.h"
#include "sdk/ads/TestAdNetwork.h"

namespace {

// An overlay the game has made and is showing; the bot never makes one.
template <typename T>
T* Existing() {
    // Instantiated() is asked first so that Instance() is not called for an overlay that does not
    // exist yet.
    T* overlay = T::Instantiated() ? T::Instance() : nullptr;
    return overlay && overlay->gameObject()->activeInHierarchy() ? overlay : nullptr;
}

bool Active(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject()->activeInHierarchy();
}

// The button a pointer at `screen` presses: the topmost hit, or the button above it.
engine::Button* ButtonUnder(engine::Vector2 screen) {
    // The hit may be a graphic inside a button, such as its label, so the search climbs through
    // the parents; a disabled button is passed over and the climb goes on.
    engine::Graphic* hit = engine::World::Current().Service<engine::EventSystem>().Raycast(screen);
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* button = t->gameObject()->GetComponent<engine::Button>();
            button && button->isActiveAndEnabled()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

ScreenTapper::ScreenTapper(uint64_t seed) : random(seed ^ 0x5C3EE7A11ull) {}

bool ScreenTapper::Chance(float p) {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < p;
}

std::optional<FrameInput> ScreenTapper::TapOn(engine::Button* button) {
    if (!button || !button->IsInteractable()) {
        return std::nullopt;
    }
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) {
        return std::nullopt;
    }
    const engine::Vector2 screen = engine::Canvas::ScreenCentreOf(*rect);
    if (ButtonUnder(screen) != button) {
        return std::nullopt; // covered, or not hit where it is drawn
    }
    const engine::Vector2 size = engine::World::Current().Service<engine::EventSystem>().screenSize();
    // Dividing by the screen size turns the place into shares: 960 of 1920 gives 0.5, which is
    // stored as 5000.
    return FrameInput::TapAt(screen.x / size.x, screen.y / size.y);
}

// Overlays and screens share the one top, so a dialog that comes up restarts the count, and the
// screen beneath waits in full again once it has gone.
float ScreenTapper::OnTopFor(const engine::Component* screen) {
    const float now = engine::Time::time();
    if (screen != top) {
        top = screen;
        topSince = now;
    }
    return now - topSince;
}

// The gap is shared by all buttons and runs on unscaled time. Only a tap that TapOn grants
// restarts it and raises the counter, so a covered button is tried again on the next call. The
// counter tells of taps given out, not of what they did.
std::optional<FrameInput> ScreenTapper::Tap(engine::Button* button, int* counter) {
    const float now = engine::Time::unscaledTime();
    if (now - lastTap < tapRepeat) {
        return std::nullopt;
    }
    std::optional<FrameInput> tap = TapOn(button);
    if (tap) {
        lastTap = now;
        if (counter) {
            ++*counter;
        }
    }
    return tap;
}

std::optional<FrameInput> ScreenTapper::Decide() {
    GameManager* gm = GameManager::Instance.get();
    UiController* ui = gm ? gm->UiController() : nullptr;
    if (!ui) {
        return std::nullopt;
    }
    // A shown ad covers everything: watch it to the end, then close it.
    if (sdk::ads::TestAdNetwork* ads = sdk::ads::TestAdNetwork::Find()) {
        if (ads->showPending()) {
            return std::nullopt;
        }
        if (ads->showing() != sdk::ads::AdFormat::None) {
            return ads->countdownLeft() > 0.0f ? std::nullopt : Tap(ads->closeButton(), &counts.adsClosed);
        }
    }
    // The overlays lie above every screen.
    if (Existing<WaitingCanvas>()) {
        return std::nullopt; // a video is being asked for
    }
    if (PopupDialogCanvas* dialog = Existing<PopupDialogCanvas>(); dialog && dialog->isShow()) {
        return OnTopFor(dialog) < popupWait ? std::nullopt
                                            : Tap(dialog->btnClose.get(), &counts.dialogsClosed);
    }
    if (PopupRateGame* rate = Existing<PopupRateGame>(); rate && rate->isShow()) {
        if (OnTopFor(rate) < popupWait) {
            return std::nullopt;
        }
        // While no star is set, one is picked at random, and a later call confirms. An empty list
        // is ruled out first because size() - 1 would wrap.
        if (rate->star <= 0 && !rate->listBtnStar.empty()) {
            const size_t star =
                std::uniform_int_distribution<size_t>(0, rate->listBtnStar.size() - 1)(random);
            return Tap(rate->listBtnStar[star].get(), nullptr);
        }
        return Tap(rate->btnConfirm.get(), &counts.ratings);
    }
    // The topmost open screen: the last sibling of those shown.
    UICanvas* screen = nullptr;
    for (UICanvas* s :
         {static_cast<UICanvas*>(ui->UiMainLobby.get()), static_cast<UICanvas*>(ui->UiWin.get()),
          static_cast<UICanvas*>(ui->UiLose.get()), static_cast<UICanvas*>(ui->PopupChestKey.get()),
          static_cast<UICanvas*>(ui->PopupRewardEndGame.get()), ui->LuckeyWheel.get(), ui->ShopCharater.get(),
          static_cast<UICanvas*>(ui->UISetting.get())}) {
        // A later sibling is drawn over an earlier one, so the highest index wins; this counts on
        // the screens having one parent.
        if (s && s->IsShow() &&
            (!screen || s->transform()->GetSiblingIndex() > screen->transform()->GetSiblingIndex())) {
            screen = s;
        }
    }
    if (!screen) {
        // Forgetting top makes the next screen wait in full, even when it is the one shown last.
        top = nullptr;
        return std::nullopt;
    }
    const float shown = OnTopFor(screen);
    // A choice stands until a different screen is found on top.
    if (screen != decidedFor) {
        decidedFor = screen;
        decision = false;
    }
    if (screen == ui->UiMainLobby.get()) {
        if (shown < lobbyWait) {
            return std::nullopt;
        }
        return Tap(ui->UiMainLobby->btnHide.get(), &counts.plays);
    }
    if (screen == ui->UiLose.get()) {
        if (shown < endWait) {
            return std::nullopt;
        }
        UiLose& lose = *ui->UiLose;
        // The chance is drawn once and later calls go on to btnRetry, so a revive that leaves the
        // screen up does not hold the bot there. With declineRevives nothing is drawn.
        if (!decision) {
            decision = true;
            if (!declineRevives && Chance(reviveChance)) {
                return Tap(lose.btnSkipLevel.get(), &counts.revives);
            }
        }
        return Tap(lose.btnRetry.get(), &counts.retries);
    }
    if (screen == ui->UiWin.get()) {
        if (shown < endWait) {
            return std::nullopt;
        }
        UiWin& win = *ui->UiWin;
        if (!decision) {
            decision = true;
            if (Active(win.btnX3Coin) && Chance(tripleGoldChance)) {
                return Tap(win.btnX3Coin.get(), &counts.tripleGold);
            }
        }
        // Until btnNoThank is active there is nothing to tap, and the next call looks again.
        return Active(win.btnNoThank) ? Tap(win.btnNoThank.get(), &counts.nextLevels) : std::nullopt;
    }
    if (shown < popupWait) {
        return std::nullopt;
    }
    if (screen == ui->PopupRewardEndGame.get()) {
        PopupRewardEndGame& popup = *ui->PopupRewardEndGame;
        if (Active(popup.btnClaim)) {
            return Tap(popup.btnClaim.get(), nullptr);
        }
        if (!decision) {
            decision = true;
            if (Chance(takeRewardChance)) {
                return Tap(popup.btnVideo.get(), &counts.rewardsTaken);
            }
        }
        return Tap(popup.btnClose.get(), &counts.rewardsDeclined);
    }
    if (screen == ui->PopupChestKey.get()) {
        PopupChestKey& chests = *ui->PopupChestKey;
        const Profile* profile = MatchContext::CurrentProfile();
        // Keys are spent first, one chest to a call. The video and closing buttons are reached
        // only when there is no key or no chest left to open.
        if (profile && profile->GetKey() > 0) {
            for (const auto& chest : chests.listChest) {
                if (ItemChest* c = chest.get(); c && !c->IsOpened()) {
                    return Tap(c->btnChest.get(), &counts.chestsOpened);
                }
            }
        }
        if (Active(chests.btnVideo)) {
            // One choice each time the keys run out.
            if (chestChoiceFor != chests.NumberWatchVideo || screen != decidedFor || !decision) {
                // The draw is kept in chestWatch while NumberWatchVideo and the screen stay the
                // same, so later frames stick to one answer instead of drawing until a video wins.
                chestChoiceFor = chests.NumberWatchVideo;
                decision = true;
                chestWatch = Chance(chestVideoChance);
            }
            if (chestWatch) {
                return Tap(chests.btnVideo.get(), &counts.chestVideos);
            }
        }
        if (Active(chests.btnDone)) {
            return Tap(chests.btnDone.get(), nullptr);
        }
        return Tap(chests.btnClose.get(), nullptr);
    }
    if (screen == ui->UISetting.get()) {
        return Tap(ui->UISetting->btnClose.get(), nullptr);
    }
    // A stand-in popup (wheel, shop): closed by its background.
    if (auto* popup = dynamic_cast<UICanvasPopup*>(screen)) {
        return Tap(popup->btnBG.get(), nullptr);
    }
    // Reached when the screen is not a UICanvasPopup, as the cast then gives null.
    return std::nullopt;
}
