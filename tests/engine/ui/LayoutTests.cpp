// Canvas scaling and RectTransform layout (anchors, pivot, anchored position)
// on a tall and a wide screen.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Builds the rectangle from two opposite corners, c[0] at the bottom left and c[2] at the top
// right. That describes the element only while it is not rotated; a turned one would need all four
// corners.
Rect CanvasBounds(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// A failure here reports a line of this helper, so a caller that loops over a table has to add a
// trace to tell which row it was.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}
} // namespace

TEST(CanvasScaling, TheReferenceAlwaysFitsAndOneSideMatchesIt) {
    struct Case {
        Vector2 screen;
        float scale;
        Vector2 canvas;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen
    // divided by it. For 1920 x 1080 that is min(1.778, 0.5625) = 0.5625, which gives 1920 /
    // 0.5625 = 3413.333 by 1080 / 0.5625 = 1920. Taking the larger one would push part of the
    // reference area off the screen.
    const Case cases[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},         {{540, 960}, 0.5f, {1080, 1920}}, // the default window
        {{1080, 2400}, 1.0f, {1080, 2400}},         // taller phone: width matches
        {{1200, 1920}, 1.0f, {1200, 1920}},         // wider: height matches
        {{1920, 1080}, 0.5625f, {3413.333f, 1920}}, // landscape desktop
    };
    for (const Case& c : cases) {
        // Each row gets its own world, so the screen size set on one EventSystem does not reach
        // the next row.
        World world;
        World::Current().Service<EventSystem>().SetScreenSize(c.screen);
        Canvas* canvas = Canvas::Create("Canvas");
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.screen;
        EXPECT_NEAR(canvas->size().x, c.canvas.x, 1e-2f) << c.screen;
        EXPECT_NEAR(canvas->size().y, c.canvas.y, 1e-2f) << c.screen;
        // Screen (y down) and canvas (y up) points map both ways.
        const Vector2 p = canvas->ScreenToCanvas({c.screen.x * 0.25f, c.screen.y * 0.25f});
        EXPECT_NEAR(p.x, c.canvas.x * 0.25f, 1e-2f);
        // A quarter down the screen is three quarters up the canvas. On the 540 x 960 screen the
        // point (135, 240) becomes (270, 1440).
        EXPECT_NEAR(p.y, c.canvas.y * 0.75f, 1e-2f);
        const Vector2 back = canvas->CanvasToScreen(p);
        EXPECT_NEAR(back.x, c.screen.x * 0.25f, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y * 0.25f, 1e-2f);
    }
}

TEST(RectTransformLayout, AnchorsAndPivotPlaceElementsOnTwoScreenSizes) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect onTall; // canvas 1080 x 2400
        Rect onWide; // canvas 1440 x 1920
    };
    // The size is the anchor span times the parent's size plus sizeDelta, and anchoredPosition
    // runs from the anchor to the pivot. On the tall canvas the right column is 250 wide and 2400
    // - 200 = 2200 high. Its pivot stands at x 1080 - 10 = 1070, so the left edge is 820, and at y
    // 1200, so the bottom is 100. Both screens have a scale of 1, so screen pixels and canvas
    // units are the same here.
    const Case cases[] = {
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {440, 1150, 200, 100},
         {620, 910, 200, 100}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {300, 120},
         {20, -30},
         {20, 2250, 300, 120},
         {20, 1770, 300, 120}},
        {"bottom bar stretched across",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {-40, 150},
         {0, 10},
         {20, 10, 1040, 150},
         {20, 10, 1400, 150}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 2400}, {0, 0, 1440, 1920}},
        {"right column, pivot right",
         {1, 0},
         {1, 1},
         {1, 0.5f},
         {250, -200},
         {-10, 0},
         {820, 100, 250, 2200},
         {1180, 100, 250, 1720}},
    };
    for (const Case& c : cases) {
        for (int screen = 0; screen < 2; ++screen) {
            World world;
            World::Current().Service<EventSystem>().SetScreenSize(screen == 0 ? Vector2{1080, 2400}
                                                                              : Vector2{1440, 1920});
            Canvas* canvas = Canvas::Create("Canvas");
            auto* rt = CreateUiObject("Element", canvas->transform())->GetComponent<RectTransform>();
            // These fields are assigned directly after the element was created, so the layout must
            // follow their current values and not those at creation.
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->sizeDelta = c.sizeDelta;
            rt->SetAnchoredPosition(c.anchoredPosition);
            SCOPED_TRACE(std::string(c.name) + (screen == 0 ? " (tall)" : " (wide)"));
            ExpectRect(CanvasBounds(rt), screen == 0 ? c.onTall : c.onWide);
        }
    }
}

TEST(RectTransformLayout, ParentResizeKeepsAnchoredPositionAndTransformMovesReadBack) {
    World world;
    World::Current().Service<EventSystem>().SetScreenSize({1080, 1920});
    Canvas* canvas = Canvas::Create("Canvas");
    auto* panel = CreateUiObject("Panel", canvas->transform(), {400, 400})->GetComponent<RectTransform>();
    auto* child = CreateUiObject("Child", panel->transform(), {50, 50})->GetComponent<RectTransform>();
    // Both anchors sit on the panel's top right corner, so the child has a fixed size and follows
    // that corner. The panel is centred on (540, 960), which puts the corner at (740, 1160).
    child->anchorMin = child->anchorMax = {1, 1};
    child->SetAnchoredPosition({-25, -25});
    // The pivot is the child's middle, at (715, 1135); taking off half of 50 gives the lower left
    // corner (690, 1110).
    ExpectRect(CanvasBounds(child), {540 + 200 - 50, 960 + 200 - 50, 50, 50});

    panel->sizeDelta = {600, 400}; // the child stays pinned to the top-right corner
    // The panel grows on both sides of its centre, so its right edge moves by 100 and not by 200,
    // and the child moves with it.
    ExpectRect(CanvasBounds(child), {540 + 300 - 50, 960 + 200 - 50, 50, 50});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-25, -25));

    // A tween or path moving the Transform is a move of the element.
    child->transform()->SetPosition({100, 200, 0});
    // The anchor is now at (840, 1160), so a pivot at (100, 200) reads back as (-740, -960).
    EXPECT_NEAR(child->anchoredPosition().x, 100 - (540 + 300), 1e-3f);
    EXPECT_NEAR(child->anchoredPosition().y, 200 - (960 + 200), 1e-3f);
    ExpectRect(CanvasBounds(child), {75, 175, 50, 50});

    // Parent scale and rotation carry into the canvas corners.
    panel->transform()->SetLocalScale({2, 2, 1});
    child->SetAnchoredPosition({0, 0});
    // At twice the scale the panel's corner lies 600 right of and 400 above its centre, at (1140,
    // 1360). The child's pivot sits right on it, and its size of 50 is drawn as 100, so its lower
    // left corner is 50 away on each axis.
    ExpectRect(CanvasBounds(child), {540 + 600 - 50, 960 + 400 - 50, 100, 100});
}
