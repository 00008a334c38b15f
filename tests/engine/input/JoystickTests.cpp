// The on-screen joystick: dead zone and normalising, one finger at a time,
// disabling, and what feeds the axes when no finger holds it.
#include "InputEvents.h"
#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/input/OnScreenJoystick.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

namespace {
struct JoystickScene : UiScene {
    OnScreenJoystick* stick;
    Joystick* movement;
    JoystickScene() {
        // The touch area: the lower half of the screen.
        GameObject* area = CreateUiObject("JoyStick", canvas->transform());
        uitest::Place(area, {0, 0, 1080, 960});
        stick = area->AddComponent<OnScreenJoystick>();
        movement = Joystick::Get("Movement");
    }
    void Finger(Uint32 type, SDL_FingerID id, Vector2 canvasPoint) {
        Input::HandleEvent(inputtest::Finger(type, id, canvasPoint.x, 1920.0f - canvasPoint.y));
    }
};

void ExpectAxes(const Joystick* j, Vector2 expected, const char* what) {
    EXPECT_NEAR(j->Horizontal(), expected.x, 1e-4f) << what;
    EXPECT_NEAR(j->Vertical(), expected.y, 1e-4f) << what;
}
} // namespace

TEST(JoystickReading, DeadZoneAndUnitCircleForATableOfDrags) {
    struct Case {
        Vector2 drag; // from where the finger landed, radius 100
        Vector2 reading;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},           {{10, 0}, {0, 0}},     // inside the dead zone (0.15 of the radius)
        {{10, 10}, {0, 0}},                                // 14.1: still inside
        {{0, -14.9f}, {0, 0}},      {{15, 0}, {0.15f, 0}}, // at the edge of the dead zone it reads, unscaled
        {{50, 0}, {0.5f, 0}},       {{0, -80}, {0, -0.8f}},
        {{60, 80}, {0.6f, 0.8f}},   // exactly the radius
        {{300, 400}, {0.6f, 0.8f}}, // beyond: the unit vector
        {{-200, 0}, {-1, 0}},       {{-70.7107f, 70.7107f}, {-0.707107f, 0.707107f}},
    };
    World world;
    Joystick* j = Joystick::Get("Movement");
    for (const Case& c : cases) {
        ASSERT_TRUE(j->BeginTouch(1, {500, 500}, 100));
        j->MoveTouch(1, Vector2{500, 500} + c.drag);
        ExpectAxes(j, c.reading, "drag");
        EXPECT_LE(j->Direction().magnitude(), 1.0f + 1e-5f);
        j->EndTouch(1);
        ExpectAxes(j, {0, 0}, "after the finger lifts");
    }
}

TEST(OnScreenJoystick, FloatsToWhereTheFingerLandsAndFollowsOneFingerOnly) {
    JoystickScene ui;
    EXPECT_FALSE(ui.stick->visualShown());
    ui.Finger(SDL_FINGERDOWN, 1, {300, 400});
    EXPECT_TRUE(ui.movement->IsHeld());
    EXPECT_TRUE(ui.stick->visualShown());
    Vector3 corners[4];
    ui.stick->baseImage->rectTransform()->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, 300, 1e-3f); // the base is centred on the finger
    EXPECT_NEAR((corners[0].y + corners[2].y) * 0.5f, 400, 1e-3f);
    ExpectAxes(ui.movement, {0, 0}, "just landed");

    ui.Finger(SDL_FINGERMOTION, 1, {375, 400}); // half the 150 radius to the right
    ExpectAxes(ui.movement, {0.5f, 0}, "dragged right");

    // A second finger on the area changes nothing, even when it moves.
    ui.Finger(SDL_FINGERDOWN, 2, {800, 200});
    ui.Finger(SDL_FINGERMOTION, 2, {800, 900});
    ExpectAxes(ui.movement, {0.5f, 0}, "second finger");
    EXPECT_EQ(ui.movement->heldBy(), 1);

    ui.Finger(SDL_FINGERMOTION, 1, {300, 100}); // far down: clamped to the circle
    ExpectAxes(ui.movement, {0, -1}, "dragged far down");
    ui.stick->knobImage->rectTransform()->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].y + corners[2].y) * 0.5f, 400 - 150, 1e-3f); // the knob stops at the radius

    ui.Finger(SDL_FINGERUP, 2, {800, 900}); // lifting the other finger lets nothing go
    EXPECT_TRUE(ui.movement->IsHeld());
    ui.Finger(SDL_FINGERUP, 1, {300, 100});
    EXPECT_FALSE(ui.movement->IsHeld());
    EXPECT_FALSE(ui.stick->visualShown());
    ExpectAxes(ui.movement, {0, 0}, "released");

    // Outside the area (upper half) a finger does not take the joystick.
    ui.Finger(SDL_FINGERDOWN, 3, {500, 1500});
    EXPECT_FALSE(ui.movement->IsHeld());
}

TEST(OnScreenJoystick, TheMouseDragsItLikeAFinger) {
    JoystickScene ui;
    Input::HandleEvent(inputtest::MouseButton(true, 300, 1920 - 400));
    EXPECT_EQ(ui.movement->heldBy(), EventSystem::MousePointerId);
    Input::HandleEvent(inputtest::MouseMotion(300 - 150, 1920 - 400));
    ExpectAxes(ui.movement, {-1, 0}, "dragged left by the mouse");
    Input::HandleEvent(inputtest::MouseButton(false, 300 - 150, 1920 - 400));
    EXPECT_FALSE(ui.movement->IsHeld());
}

TEST(OnScreenJoystick, AScreenDrawnOverTheAreaTakesTheFinger) {
    JoystickScene ui;
    ui.AddImage("Popup", {0, 0, 1080, 1920}); // a full-screen screen opened on top
    ui.Finger(SDL_FINGERDOWN, 1, {300, 400});
    EXPECT_FALSE(ui.movement->IsHeld());
}

TEST(OnScreenJoystick, DisabledItReadsZeroAndIgnoresTouches) {
    JoystickScene ui;
    ui.movement->Disable();
    ui.Finger(SDL_FINGERDOWN, 1, {300, 400});
    ui.Finger(SDL_FINGERMOTION, 1, {450, 400});
    EXPECT_FALSE(ui.movement->IsHeld());
    EXPECT_FALSE(ui.stick->visualShown());
    ui.movement->SetAxes(1, 0);
    ExpectAxes(ui.movement, {0, 0}, "disabled, axes set");
    ui.Finger(SDL_FINGERUP, 1, {450, 400});

    // Disabled while held (the game pauses): reads zero and lets the finger go.
    ui.movement->Enable();
    ui.Finger(SDL_FINGERDOWN, 2, {300, 400});
    ui.Finger(SDL_FINGERMOTION, 2, {450, 400});
    ExpectAxes(ui.movement, {1, 0}, "enabled again");
    ui.movement->Disable();
    ExpectAxes(ui.movement, {0, 0}, "disabled while held");
    ui.world.Step(1.0f / 60.0f);
    EXPECT_FALSE(ui.stick->visualShown());
    ui.movement->Enable();
    ui.Finger(SDL_FINGERMOTION, 2, {450, 400}); // the old finger no longer drives it
    ExpectAxes(ui.movement, {0, 0}, "re-enabled, old finger");
}

TEST(JoystickSources, TouchThenSetAxesThenKeyboardThenController) {
    JoystickScene ui;
    using inputtest::Key;
    Input::HandleEvent(inputtest::StickAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767 / 2));
    Input::HandleEvent(inputtest::StickAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -32767 / 2)); // SDL: negative is up
    ExpectAxes(ui.movement, {0.5f, 0.5f}, "controller stick, up positive");

    Input::HandleEvent(Key(true, SDLK_w));
    Input::HandleEvent(Key(true, SDLK_RIGHT));
    ExpectAxes(ui.movement, {0.707107f, 0.707107f}, "keyboard diagonal on the unit circle");

    ui.movement->SetAxes(-1, 0);
    ExpectAxes(ui.movement, {-1, 0}, "set axes win over the keyboard");

    ui.Finger(SDL_FINGERDOWN, 1, {300, 400});
    ui.Finger(SDL_FINGERMOTION, 1, {300, 475});
    ExpectAxes(ui.movement, {0, 0.5f}, "a finger wins over everything");
    ui.Finger(SDL_FINGERUP, 1, {300, 475});

    ui.movement->SetAxes(0, 0);
    Input::HandleEvent(Key(false, SDLK_w));
    Input::HandleEvent(Key(false, SDLK_RIGHT));
    ExpectAxes(ui.movement, {0.5f, 0.5f}, "back to the stick");
    Input::HandleEvent(inputtest::StickAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 3000));
    Input::HandleEvent(inputtest::StickAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 0));
    ExpectAxes(ui.movement, {0, 0}, "stick inside its dead zone");

    // Devices feed only the movement joystick.
    Input::HandleEvent(Key(true, SDLK_a));
    ExpectAxes(Joystick::Get("Other"), {0, 0}, "another joystick");
    ExpectAxes(ui.movement, {-1, 0}, "A key");
}
