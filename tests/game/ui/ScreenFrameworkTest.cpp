// The screen base: opening and closing, the one-shot callbacks, what a closed
// screen becomes, and the topmost open screen taking the pointer.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UiWidgets.h"

#include <gtest/gtest.h>
#include <string>

using engine::GameObject;

namespace {

// A screen whose Show is overridden, as the role reveal's is.
struct CountingScreen : UICanvas {
    int overrideCalls = 0;
    // Counts the call and then hands on to the base, so the screen still opens and closes normally
    // and the tests can check both the count and the state.
    void Show(bool shown, bool hideMain) override {
        ++overrideCalls;
        UICanvas::Show(shown, hideMain);
    }
};

struct Screens {
    // The world has to stay declared before the canvas: members are initialised in this order, and
    // Canvas::Create takes no world argument, so one must already exist.
    engine::World world;
    engine::Canvas* canvas = engine::Canvas::Create("Canvas");

    // A full-canvas screen with a full-canvas button as its background; starts closed.
    template <typename T = UICanvas>
    T* Add(const std::string& name, int* clicks = nullptr) {
        T* screen =
            ui::Element(name, canvas->transform(), ui::Fill())->gameObject()->template AddComponent<T>();
        engine::Image* back = ui::Panel("Back", screen->transform(), ui::Fill(), engine::Color::white(),
                                        ui::Shape::Plain, true);
        auto* button = back->gameObject()->AddComponent<engine::Button>();
        // Without a counter the button is still there and still takes the pointer; its clicks are
        // just not recorded.
        if (clicks) {
            button->onClick += [clicks] { ++*clicks; };
        }
        // The object is switched off directly and not through Show(false), so a new screen is
        // closed without having gone through a close or used up a callback.
        screen->gameObject()->SetActive(false);
        return screen;
    }
    void Tap() {
        auto& events = engine::World::Current().Service<engine::EventSystem>();
        events.PointerDown(engine::EventSystem::MousePointerId, {540, 960});
        events.PointerUp(engine::EventSystem::MousePointerId, {540, 960});
    }
    void Step(float seconds) {
        // The time is summed in floats, so the loop may run one frame more than the exact
        // quotient. The tests step well past the end of a fade and do not count on an exact frame.
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            world.Step(1.0f / 60.0f);
        }
    }
};

} // namespace

TEST(ScreenFramework, OpensAtOnceAndHidesWhenTheCloseFadeEnds) {
    Screens s;
    UICanvas* screen = s.Add("Screen");
    screen->Show(true, true);
    EXPECT_TRUE(screen->IsShow());
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    s.Step(0.3f);
    EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    screen->Show(false, true);
    // The logical state changes at once while the object stays active for the fade, so IsShow and
    // activeSelf disagree until the fade ends. Code that asks whether a screen is open has to use
    // IsShow.
    EXPECT_FALSE(screen->IsShow());
    EXPECT_TRUE(screen->gameObject()->activeSelf()) << "still fading out";
    s.Step(0.3f);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    // Opened again during its fade out, it stays.
    screen->Show(true, true);
    s.Step(0.1f);
    // Closing and reopening happen with no frame between them. The hide that the close had pending
    // must be dropped, or it would switch off the reopened screen within the 0.5 s that follow.
    screen->Show(false, true);
    screen->Show(true, true);
    s.Step(0.5f);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
}

TEST(ScreenFramework, EachOpenOrCloseRunsTheLastCallbackPushedAndARepeatRunsNone) {
    Screens s;
    UICanvas* screen = s.Add("Screen");
    // With no animation time each open and close completes inside Show, so the test needs no
    // frames and the order of the callbacks is the order of the calls.
    screen->animationTime = 0.0f;
    std::string ran;
    // Callbacks are stacked and each is used once. The pushes are a, then b; the first close runs
    // b, the second a, and the third finds none, so the string goes "o", "ob", "oba" and stays
    // there.
    screen->SetActionClose([&] { ran += "a"; });
    screen->SetActionClose([&] { ran += "b"; });
    screen->SetActionOpen([&] { ran += "o"; });
    // A Show that changes nothing must not take a callback off the stack, or b would already be
    // gone when the real close comes.
    screen->Show(false, true); // already closed: nothing
    EXPECT_EQ(ran, "");
    screen->Show(true, true);
    screen->Show(true, true); // already open: nothing
    EXPECT_EQ(ran, "o");
    screen->Show(false, true);
    EXPECT_EQ(ran, "ob");
    screen->Show(true, true);
    screen->Show(false, true);
    EXPECT_EQ(ran, "oba");
    screen->Show(true, true);
    screen->Show(false, true);
    EXPECT_EQ(ran, "oba");
}

TEST(ScreenFramework, AClosedScreenIsDeactivatedUnlessOnlyDestroyIsAsked) {
    struct Case {
        bool disable, destroy, destroyed;
    };
    // Disabling wins when both flags are set, so only {false, true} destroys the object. With
    // neither flag set the screen is deactivated all the same, as a closed screen has to leave the
    // canvas somehow.
    for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{false, true, true},
                         Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.disable) + std::to_string(c.destroy));
        Screens s;
        UICanvas* screen = s.Add("Screen");
        screen->isDisableWhenClosed = c.disable;
        screen->isDestroyWhenClosed = c.destroy;
        // The Ref reads as null once the object is destroyed, so the outcome can be tested; the
        // raw screen pointer would dangle and is not used after the close.
        engine::Ref<GameObject> object = screen->gameObject();
        screen->Show(true, true);
        s.Step(0.3f);
        screen->Show(false, true);
        s.Step(0.3f);
        ASSERT_EQ(object.get() == nullptr, c.destroyed);
        if (!c.destroyed) {
            EXPECT_FALSE(object->activeSelf());
        }
    }
}

TEST(ScreenFramework, GoingBackRunsTheOverriddenShow) {
    Screens s;
    auto* screen = s.Add<CountingScreen>("Screen");
    screen->Show(true, true);
    screen->OnBackPressed();
    // One call comes from the open above and one from going back, so the back path closes through
    // the virtual Show and a derived screen gets to see it.
    EXPECT_EQ(screen->overrideCalls, 2);
    EXPECT_FALSE(screen->IsShow());
}

TEST(ScreenFramework, TheScreenOpenedLastTakesThePointerAndAClosingOneNoLonger) {
    Screens s;
    int clicksA = 0, clicksB = 0;
    UICanvas* a = s.Add("A", &clicksA);
    UICanvas* b = s.Add("B", &clicksB);
    s.Tap();
    EXPECT_EQ(clicksA + clicksB, 0) << "closed screens take nothing";
    // B was added after A but is opened before it. A takes the first tap, so the order of opening
    // decides and not the order of creation.
    b->Show(true, true);
    a->Show(true, true);
    s.Tap();
    EXPECT_EQ(clicksA, 1);
    b->Show(true, true); // already open: brought to the front again
    s.Tap();
    EXPECT_EQ(clicksB, 1);
    b->Show(false, true); // fading out, but the pointer already goes through
    // No frame has run since B began to close, so it is still drawn. The pointer must already pass
    // to A, or a tap during a fade would be lost on a screen that is leaving.
    s.Tap();
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 1);
}

TEST(ScreenFramework, APopupClosesWhenItsBackgroundIsTapped) {
    Screens s;
    auto* popup = s.Add<UICanvasPopup>("Popup");
    // Add gives the popup no background button of its own, so the field is filled by hand. Child 0
    // is the "Back" panel, the first child Add creates under a screen.
    popup->btnBG = popup->transform()->GetChild(0)->gameObject()->GetComponent<engine::Button>();
    popup->Show(true, true);
    s.Tap();
    EXPECT_FALSE(popup->IsShow());
}
