// Hit testing runs topmost first; a screen on top takes the pointer.
#include "UiTestScene.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

// Lower spans 100 to 500 on both axes and Upper 300 to 700, so they share 300 to 500. The test
// taps inside and outside that square, then swaps the sibling order and taps it again.
TEST(UiHitTesting, TheLastSiblingIsDrawnOnTopAndTakesThePointer) {
    UiScene ui;
    int lowerClicks = 0, upperClicks = 0;
    Button* lower = ui.AddButton("Lower", {100, 100, 400, 400}, &lowerClicks);
    Button* upper = ui.AddButton("Upper", {300, 300, 400, 400}, &upperClicks);

    ui.Tap({400, 400}); // the overlap
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    ui.Tap({150, 150}); // only the lower one is there
    EXPECT_EQ(lowerClicks, 1);

    // Bringing the lower button to the front (a screen opening) reverses the overlap.
    lower->GetComponent<RectTransform>()->SetAsLastSibling();
    ui.Tap({400, 400});
    EXPECT_EQ(lowerClicks, 2);
    EXPECT_EQ(upperClicks, 1);
    std::vector<UiDrawItem> order;
    // The draw list must agree with the hit test: the item drawn last is the one that takes the
    // pointer in the overlap.
    World::Current().Service<EventSystem>().CollectDrawItems(order);
    // Stops the test here on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back().graphic->gameObject(), lower->gameObject());
    (void)upper;
}

TEST(UiHitTesting, AScreenOnTopBlocksButtonsBelowEvenWhereItHasNoButton) {
    UiScene ui;
    int lobbyClicks = 0, closeClicks = 0;
    ui.AddButton("LobbyPlay", {340, 200, 400, 200}, &lobbyClicks);
    // A popup: a full-screen background image with one small button of its own.
    Image* popup = ui.AddImage("Popup", {0, 0, 1080, 1920});
    popup->color = Color(0, 0, 0, 0.5f);
    // Close is a child of the popup, so it is drawn after the popup's own image and can still be
    // hit through it.
    ui.AddButton("Close", {900, 1700, 120, 120}, &closeClicks, popup->transform());

    ui.Tap({500, 300}); // over the lobby's play button, under the popup
    // The popup image has no button, yet it ends the search: the tap at (500, 300) lies inside
    // LobbyPlay (340 to 740 by 200 to 400) and still does not reach it.
    EXPECT_EQ(lobbyClicks, 0);
    ui.Tap({950, 1750});
    EXPECT_EQ(closeClicks, 1);

    // Closing (deactivating) the popup gives the pointer back.
    popup->gameObject()->SetActive(false);
    ui.Tap({500, 300});
    EXPECT_EQ(lobbyClicks, 1);
}

// Each row lays a 600 x 600 cover over a button, changes one thing about the cover and taps (200,
// 200), a point inside both. belowClicked says whether the tap should reach the button underneath.
TEST(UiHitTesting, WhatLetsTheClickThroughAndWhatDoesNot) {
    struct Case {
        const char* name;
        // Runs once the scene is built. The second argument is null unless coverIsButton is set,
        // so only such a row may use it.
        void (*cover)(Image* cover, Button* coverButton);
        bool coverIsButton;
        bool belowClicked;
    };
    const Case cases[] = {
        {"a raycast-target image blocks", [](Image*, Button*) {}, false, false},
        {"an image with raycastTarget off lets the click through",
         [](Image* i, Button*) { i->raycastTarget = false; }, false, true},
        {"a fully transparent image still blocks", [](Image* i, Button*) { i->color = Color::clear(); },
         false, false},
        {"a non-interactable button takes the click and does nothing",
         [](Image*, Button* b) { b->interactable = false; }, true, false},
        {"a canvas group that blocks no raycasts lets it through",
         [](Image* i, Button*) { i->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         false, true},
        {"a cover scaled to zero (before its open animation) covers nothing",
         [](Image* i, Button*) {
             // With x and y scaled to zero the rectangle shrinks to a point, and the tap falls
             // outside it.
             i->transform()->SetLocalScale({0, 0, 1});
         },
         false, true},
        {"a disabled image component is not hit", [](Image* i, Button*) { i->SetEnabled(false); }, false,
         true},
        {"an image disabled and enabled again blocks",
         [](Image* i, Button*) {
             // Switching off and on must put the image back among the things that can be hit, not
             // leave it dropped.
             i->SetEnabled(false);
             i->SetEnabled(true);
         },
         false, false},
        {"a canvas group that would let it through, disabled, does not",
         [](Image* i, Button*) {
             auto* group = i->gameObject()->AddComponent<CanvasGroup>();
             group->blocksRaycasts = false;
             // A disabled group has no say, so its blocksRaycasts = false must be ignored and the
             // image blocks as usual.
             group->SetEnabled(false);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps one row's changes and click counts out of the next.
        UiScene ui;
        int belowClicks = 0, coverClicks = 0;
        ui.AddButton("Below", {100, 100, 300, 300}, &belowClicks);
        Image* cover = ui.AddImage("Cover", {0, 0, 600, 600});
        Button* coverButton = nullptr;
        if (c.coverIsButton) {
            coverButton = cover->gameObject()->AddComponent<Button>();
            coverButton->onClick += [&coverClicks] { ++coverClicks; };
        }
        c.cover(cover, coverButton);
        ui.Tap({200, 200});
        EXPECT_EQ(belowClicks, c.belowClicked ? 1 : 0);
        // Zero holds for the button cover as well: it is not interactable, so it swallows the tap
        // without raising onClick.
        EXPECT_EQ(coverClicks, 0);
    }
}

// Follows one press by hand through down, move and up instead of using Tap, so that the state
// between the steps can be checked.
TEST(UiHitTesting, AClickNeedsPressAndReleaseOnTheSameButton) {
    UiScene ui;
    int aClicks = 0, bClicks = 0;
    Button* a = ui.AddButton("A", {0, 0, 200, 200}, &aClicks);
    ui.AddButton("B", {500, 0, 200, 200}, &bClicks);
    // A label on the button is hit first and hands the press to the button.
    GameObject* label = CreateUiObject("Label", a->transform(), {200, 200});
    label->AddComponent<Text>()->text = "开";

    EventSystem& events = World::Current().Service<EventSystem>();
    events.PointerDown(7, UiScene::Screen({100, 100}));
    EXPECT_TRUE(a->isPressed());
    // The tint sits on the button's target graphic, so the pressed look shows while the pointer is
    // held, before any click is decided.
    EXPECT_EQ(a->targetGraphic()->stateTint(), a->colors.pressedColor);
    events.PointerMove(7, UiScene::Screen({600, 100}));
    events.PointerUp(7, UiScene::Screen({600, 100})); // released over B
    // A gets no click because the release was elsewhere, and B gets none because the press did not
    // begin there.
    EXPECT_EQ(aClicks, 0);
    EXPECT_EQ(bClicks, 0);
    EXPECT_FALSE(a->isPressed());
    EXPECT_EQ(a->targetGraphic()->stateTint(), a->colors.normalColor);

    // A complete tap on A still counts, so the abandoned press left nothing behind that blocks the
    // next one.
    ui.Tap({100, 100}, 8);
    EXPECT_EQ(aClicks, 1);

    // A button destroyed while held is simply forgotten.
    events.PointerDown(9, UiScene::Screen({600, 100}));
    // B goes away between down and up, so the release must cope with a pressed button that no
    // longer exists.
    Object::DestroyImmediate(ui.canvas->transform()->Find("B")->gameObject());
    events.PointerUp(9, UiScene::Screen({600, 100}));
    EXPECT_EQ(bClicks, 0);
}

TEST(UiHitTesting, CanvasesDrawBySortingOrderAndAHigherOneTakesThePointer) {
    UiScene ui;
    int baseClicks = 0, dialogClicks = 0;
    ui.AddButton("Base", {0, 0, 1080, 1920}, &baseClicks);
    // The dialog is a separate root canvas with order 10. Its Ok button (440 to 640 by 900 to
    // 1020) lies over Base, which fills the whole screen, so only the canvas order decides who
    // gets the tap at (500, 950).
    Canvas* dialog = Canvas::Create("PopupDialogCanvas", nullptr, 10);
    ui.AddButton("Ok", {440, 900, 200, 120}, &dialogClicks, dialog->transform());
    ui.Tap({500, 950});
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_EQ(baseClicks, 0);
    // Changing the order on a live canvas is enough: the next tap already sees the dialog beneath
    // the base canvas.
    dialog->sortingOrder = -1;
    ui.Tap({500, 950});
    EXPECT_EQ(baseClicks, 1);
}

TEST(UiHitTesting, CanvasGroupFadesAndLocksItsBranch) {
    UiScene ui;
    int clicks = 0;
    GameObject* panel = CreateUiObject("Panel", ui.canvas->transform(), {1080, 1920});
    // The panel fills the canvas, so the button's coordinates inside it are also canvas
    // coordinates.
    panel->GetComponent<RectTransform>()->Stretch();
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = ui.AddButton("Inside", {100, 100, 200, 200}, &clicks, panel->transform());
    group->alpha = 0.25f;
    group->interactable = false;
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    // The button's own interactable flag was not touched; the answer comes from the group above
    // it.
    EXPECT_FALSE(b->IsInteractable());
    std::vector<UiDrawItem> items;
    World::Current().Service<EventSystem>().CollectDrawItems(items);
    // The panel has no graphic of its own, so the button's image is the only item, and it carries
    // the group's alpha.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
    group->interactable = true;
    // Alpha is still 0.25 here, so a faded branch takes clicks as long as the group is
    // interactable.
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST(UiHitTesting, ARectMaskClipsHitsToItsRectangle) {
    UiScene ui;
    int clicks = 0;
    Image* view = ui.AddImage("View", {0, 0, 500, 500});
    // The view's image must not catch the taps itself, so that the mask alone decides whether they
    // reach the button.
    view->raycastTarget = false;
    view->gameObject()->AddComponent<RectMask>();
    // A paged strip: the second page lies outside the view.
    ui.AddButton("OffPage", {600, 100, 200, 200}, &clicks, view->transform());
    // The point lies inside the button (600 to 800 by 100 to 300) but beyond the view's right edge
    // at 500, so the mask rejects it.
    ui.Tap({700, 200});
    EXPECT_EQ(clicks, 0);
    // The button now spans 100 to 300 on both axes, wholly inside the view, and the same mask lets
    // the tap pass.
    view->transform()->Find("OffPage")->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition(
        {100, 100});
    ui.Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST(UiHitTesting, RotatedElementsAndCanvasesUnderPlainObjects) {
    UiScene ui;
    int clicks = 0;
    // A 400 x 100 bar turned a quarter turn stands 100 wide and 400 tall.
    Button* bar = ui.AddButton("Bar", {340, 910, 400, 100}, &clicks);
    bar->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // Moving the pivot to the middle needs a new position to keep the bar in place: 340 + 200 =
    // 540 and 910 + 50 = 960.
    bar->GetComponent<RectTransform>()->SetAnchoredPosition({540, 960});
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    // Turned, the bar covers x 490 to 590 and y 760 to 1160. This tap at y 1110 hits it, though
    // the unturned bar ended at 1010.
    ui.Tap({540, 960 + 150});
    EXPECT_EQ(clicks, 1);
    // At x 690 the tap would hit the unturned bar (340 to 740) but misses the turned one, so the
    // count stays at 1.
    ui.Tap({540 + 150, 960});
    EXPECT_EQ(clicks, 1);

    // A canvas kept under a plain folder object is still a root canvas.
    GameObject* folder = GameObject::Create("UI");
    Canvas* popup = Canvas::Create("Popup", nullptr, 5);
    popup->transform()->SetParent(folder->transform(), false);
    int popupClicks = 0;
    ui.AddButton("Ok", {0, 0, 200, 200}, &popupClicks, popup->transform());
    // A parent alone does not make a canvas nested; the folder has no canvas, so this one still
    // ranks by its own order and takes taps.
    EXPECT_TRUE(popup->isRootCanvas());
    ui.Tap({100, 100});
    EXPECT_EQ(popupClicks, 1);
}
