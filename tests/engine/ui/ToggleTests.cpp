// Toggles flip on a click and show their checkmark; swipes page a strip.
#include "UiTestScene.h"
#include "engine/core/World.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

// Drives Toggle and SwipeArea with simulated pointer events, so the EventSystem's routing is
// tested along with them. Tap presses and releases at one point; a swipe is a press, a move and a
// release under one pointer id, in that order. Callbacks record what each component reports.
TEST(Toggle, AClickFlipsItAndShowsTheCheckmark) {
    UiScene ui;
    Image* bg = ui.AddImage("Music", {100, 100, 200, 100});
    auto* toggle = bg->gameObject()->AddComponent<Toggle>();
    toggle->checkmark = ui.AddImage("Check", {0, 0, 50, 50}, bg->transform());
    // The checkmark spans canvas 100 to 150 both ways, so its corner touches the tapped point; it
    // must not take the tap from the background.
    toggle->checkmark->raycastTarget = false;
    std::vector<bool> changes;
    toggle->onValueChanged += [&changes](bool on) { changes.push_back(on); };

    toggle->SetIsOnWithoutNotify(true); // restoring a stored setting says nothing
    EXPECT_TRUE(toggle->checkmark->gameObject()->activeSelf());
    ui.Tap({150, 150});
    ui.Tap({150, 150});
    // The silent call left it on, so the taps report off, then on.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    toggle->interactable = false;
    ui.Tap({150, 150});
    EXPECT_FALSE(toggle->Click());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes.size(), 2u);
}

TEST(SwipeArea, SidewaysDragsLongEnoughTurnThePage) {
    struct Case {
        Vector2 from, to;
        int expected; // 0: no swipe
    };
    const Case cases[] = {
        {{800, 500}, {400, 520}, 1},  // to the left: next page
        {{300, 500}, {700, 480}, -1}, // to the right: previous page
        {{500, 500}, {540, 500}, 0},  // too short
        {{500, 300}, {600, 800}, 0},  // mostly vertical
    };
    for (const Case& c : cases) {
        UiScene ui;
        Image* strip = ui.AddImage("Pages", {0, 0, 1080, 1000});
        auto* swipe = strip->gameObject()->AddComponent<SwipeArea>();
        // Stays 0 unless the event fires, which is how a rejected drag shows.
        int got = 0;
        swipe->onSwipe += [&got](int d) { got = d; };
        World::Current().Service<EventSystem>().PointerDown(1, UiScene::Screen(c.from));
        World::Current().Service<EventSystem>().PointerMove(1, UiScene::Screen(c.to));
        World::Current().Service<EventSystem>().PointerUp(1, UiScene::Screen(c.to));
        EXPECT_EQ(got, c.expected) << c.from << " -> " << c.to;
    }
}
