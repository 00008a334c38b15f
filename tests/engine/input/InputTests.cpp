// Keyboard frame semantics, back and pause, and a tap counting once.
#include "InputEvents.h"
#include "UiTestScene.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

// Feeds hand-made SDL events to Input and checks what its queries report within a frame and after
// it. A press or release is an edge that lasts until the frame ends, while the held state lasts
// until the release. World::Step closes the input frame in the first test; the others call
// Input::EndFrame themselves where they need a boundary. Pointer events also reach the UI, where a
// button counts its clicks.
TEST(InputKeys, DownAndUpLastOneFrameHeldLastsUntilReleased) {
    World world;
    class Probe : public Component {
    public:
        std::vector<std::string> seen;

    protected:
        void Update() override {
            std::string s;
            s += Input::GetKey(KeyCode::P) ? "held " : "";
            s += Input::GetKeyDown(KeyCode::P) ? "down " : "";
            s += Input::GetKeyUp(KeyCode::P) ? "up " : "";
            s += Input::PausePressed() ? "pause " : "";
            s += Input::BackPressed() ? "back " : "";
            seen.push_back(s);
        }
    };
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    // This frame has no events and gives the empty first entry of the expected list. Each of the
    // six steps adds one entry.
    world.Step(0.016f); // the input service exists from the first read on

    Input::HandleEvent(inputtest::Key(true, SDLK_p));
    world.Step(0.016f);
    world.Step(0.016f);
    Input::HandleEvent(inputtest::Key(false, SDLK_p));
    world.Step(0.016f);
    Input::HandleEvent(inputtest::Key(true, SDLK_ESCAPE));
    world.Step(0.016f);
    world.Step(0.016f);
    const std::vector<std::string> expected = {"", "held down pause ", "held ", "up ", "back ", ""};
    EXPECT_EQ(probe->seen, expected);
}

TEST(InputKeys, RepeatIsNoNewPressControllerButtonsAndFocusLoss) {
    World world;
    Input::HandleEvent(inputtest::Key(true, SDLK_ESCAPE));
    // Ends the frame of the real press. Without this, BackPressed would still be true from that
    // press and the repeat would prove nothing.
    Input::EndFrame();
    SDL_Event repeat = inputtest::Key(true, SDLK_ESCAPE);
    repeat.key.repeat = 1;
    Input::HandleEvent(repeat);
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    // A controller's Start pauses and B goes back, like P and Esc.
    Input::EndFrame();
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    Input::HandleEvent(button);
    EXPECT_TRUE(Input::PausePressed());
    EXPECT_FALSE(Input::BackPressed());
    button.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    // Same frame as the Start press, so this check asks just for BackPressed, which was still
    // false before B.
    Input::HandleEvent(button);
    EXPECT_TRUE(Input::BackPressed());

    Input::HandleEvent(inputtest::Key(true, SDLK_d));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key up for D is sent. Losing focus has to release it alone, or the axes would keep
    // pushing.
    Input::HandleEvent(focus);
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_EQ(Input::KeyboardAxes(), Vector2(0, 0));
}

TEST(InputPointers, ATapCountsOnceAndSyntheticMouseEventsAreDropped) {
    UiScene ui;
    int clicks = 0;
    // The rectangle is measured from the bottom of the canvas and events from the top of the
    // screen. The tap at y = 1000 is at 1920 - 1000 = 920 on the canvas, inside 800 to 1000.
    ui.AddButton("Play", {340, 800, 400, 200}, &clicks);
    // A finger tap, with the mouse events SDL derives from it.
    Input::HandleEvent(inputtest::Finger(SDL_FINGERDOWN, 5, 500, 1000));
    // SDL_TOUCH_MOUSEID marks a mouse event made from a touch. If it were handled like a real one,
    // the tap would count two clicks.
    Input::HandleEvent(inputtest::MouseButton(true, 500, 1000, SDL_TOUCH_MOUSEID));
    Input::HandleEvent(inputtest::Finger(SDL_FINGERUP, 5, 500, 1000));
    Input::HandleEvent(inputtest::MouseButton(false, 500, 1000, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1); // ended this frame
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A real mouse click counts too.
    Input::HandleEvent(inputtest::MouseButton(true, 500, 1000));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::HandleEvent(inputtest::MouseButton(false, 500, 1000));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Input::mousePosition(), Vector2(500, 1000));
}
