// The waiting overlay's time-out and the message box, made from their
// templates on first use and drawn above every screen.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/services/SoundManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiScreens.h"
#include "game/ui/UiWidgets.h"
#include "game/ui/WaitingCanvas.h"

#include <gtest/gtest.h>

namespace {

// Holds a bare world with no booted game. The templates are registered in the constructor because
// the overlays' Instance() builds from them on first use, so a test has to create this object
// before it asks for an overlay.
struct Overlays {
    engine::World world;
    Overlays() { RegisterUiTemplates(world); }
    void Step(float seconds) {
        // The added 0.5 rounds to the nearest frame: without it, a product that lands just under a
        // whole number, such as 3.9999 for 0.4 s, would be cut to 3 frames instead of 4.
        const int frames = static_cast<int>(seconds * 10.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Step(0.1f);
        }
    }
    // Press and release fall on the same point with no world step between them, so a click has
    // taken effect by the time this returns.
    void Tap(engine::Vector2 screen) {
        auto& events = engine::World::Current().Service<engine::EventSystem>();
        events.PointerDown(engine::EventSystem::MousePointerId, screen);
        events.PointerUp(engine::EventSystem::MousePointerId, screen);
    }
};

} // namespace

TEST(Overlays, TheWaitingOverlayHidesItselfAtItsTimeOutThenRunsTheAction) {
    Overlays o;
    WaitingCanvas* waiting = WaitingCanvas::Instance();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->gameObject()->activeSelf()) << "made hidden";
    int timedOut = 0;
    waiting->Show(
        "", [&] { ++timedOut; }, 15.0f);
    EXPECT_TRUE(waiting->isShow());
    EXPECT_TRUE(waiting->gameObject()->activeSelf());
    // 148 frames of 0.1 s reach 14.8 s and four more reach 15.2 s. Both checks keep 0.2 s away
    // from the limit, so the rounding of summed frame times cannot tip them.
    o.Step(14.8f);
    EXPECT_TRUE(waiting->isShow());
    o.Step(0.4f);
    EXPECT_FALSE(waiting->isShow());
    EXPECT_FALSE(waiting->gameObject()->activeSelf());
    EXPECT_EQ(timedOut, 1);
    // More than a whole further time-out passes, which would show an action that stays armed after
    // it has run.
    o.Step(20.0f);
    EXPECT_EQ(timedOut, 1);
}

TEST(Overlays, ShowingAgainReplacesThePendingTimeOutAndHidingCancelsIt) {
    Overlays o;
    WaitingCanvas* waiting = WaitingCanvas::Instance();
    int first = 0, second = 0;
    waiting->Show(
        "a", [&] { ++first; }, 15.0f);
    o.Step(10.0f);
    waiting->Show(
        "b", [&] { ++second; }, 15.0f);
    EXPECT_EQ(waiting->text->text, "b");
    // The first time-out would have fired at 15 s. The overlay is still open at 20 s because the
    // second Show started a new 15 s count at 10 s; that one ends during the 5.5 s below.
    o.Step(10.0f); // 20 s after the first
    EXPECT_TRUE(waiting->isShow());
    o.Step(5.5f);
    EXPECT_FALSE(waiting->isShow());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    waiting->Show(
        "", [&] { ++first; }, 2.0f);
    // Hidden before its 2 s are up, the overlay must drop the action as well. The counter is still
    // 0 from the first half of the test, so any late run shows.
    waiting->Hide();
    o.Step(5.0f);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(waiting->gameObject()->activeSelf());
}

TEST(Overlays, TheMessageBoxShowsItsLineOverTheScreensAndItsButtonClosesIt) {
    Overlays o;
    // A game screen with a button under the whole canvas.
    engine::Canvas* game = engine::Canvas::Create("Game");
    int gameClicks = 0;
    // The button fills the canvas, so a tap at any point reaches it unless something above takes
    // the pointer. That makes its click counter a measure of what the message box lets through.
    ui::Panel("Back", game->transform(), ui::Fill(), engine::Color::white(), ui::Shape::Plain, true)
        ->gameObject()
        ->AddComponent<engine::Button>()
        ->onClick += [&] { ++gameClicks; };

    // The list is cleared before the first Instance() call because that call builds the box, and
    // hiding a new box must not sound like a player closing it.
    SoundManager::Instance()->calls.clear();
    ASSERT_NE(PopupDialogCanvas::Instance(), nullptr);
    EXPECT_TRUE(SoundManager::Instance()->calls.empty()) << "made hidden without a click";
    for (const char* line : {PopupDialogCanvas::NoVideo, PopupDialogCanvas::NoInternet}) {
        SCOPED_TRACE(line);
        PopupDialogCanvas* dialog = PopupDialogCanvas::Instance();
        ASSERT_NE(dialog, nullptr);
        dialog->Show(line);
        EXPECT_TRUE(dialog->isShow());
        EXPECT_EQ(dialog->text->text, line);
        o.Tap({20, 20}); // the dim background: the game below gets nothing
        EXPECT_EQ(gameClicks, 0);
        EXPECT_TRUE(dialog->isShow());
        std::vector<std::string>& sounds = SoundManager::Instance()->calls;
        sounds.clear();
        EXPECT_TRUE(dialog->btnClose->Click());
        EXPECT_FALSE(dialog->isShow());
        EXPECT_EQ(sounds, std::vector<std::string>{"PlaySoundButton"});
        EXPECT_FALSE(dialog->gameObject()->activeSelf());
        EXPECT_EQ(PopupDialogCanvas::Instance(), dialog) << "one message box, reused";
    }
    // The same point now reaches the game's button. This shows that the zeros in the loop came
    // from the box taking the tap and not from a tap that missed.
    o.Tap({20, 20});
    EXPECT_EQ(gameClicks, 1);
}
