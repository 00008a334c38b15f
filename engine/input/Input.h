#pragma once
// Keyboard, mouse, touch and game controllers, read from the window's SDL
// events. State is per world: what is held now, and what went down or up
// during this frame (events are pumped before the frame; the "this frame"
// sets are cleared when the frame ends).
//
// Pointers also drive the UI: the left mouse button and every finger are
// passed to the EventSystem (buttons, the on-screen joystick). The mouse
// events SDL makes up from touches are dropped, so a tap counts once.
// Tests and the headless game feed events through HandleEvent.
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Window;
class World;

/// SDL keycodes of the keys the game uses, so callers need no SDL header.
/// Any other SDL keycode may be passed as an int.
enum class KeyCode : int32_t {
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Right = 0x4000004F,
    Left = 0x40000050,
    Down = 0x40000051,
    Up = 0x40000052,
    AndroidBack = 0x4000010E, // SDLK_AC_BACK
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int64_t fingerId = 0;
    Vector2 position;      // screen units, origin top-left
    Vector2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Feeds this window's events to the world's input and UI, and opens the
    /// game controllers already connected. Returns the listener id.
    static int Attach(World& world, Window& window);
    /// Handles one platform event (the window listener calls it; so may tests).
    static void HandleEvent(const SDL_Event& event);
    /// Ends the input frame: clears the down/up sets and finished touches.
    /// Runs by itself at the end of every frame.
    static void EndFrame();

    static bool GetKey(KeyCode key) { return GetKey(static_cast<int32_t>(key)); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDown(static_cast<int32_t>(key)); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUp(static_cast<int32_t>(key)); }
    static bool GetKey(int32_t sdlKeycode);
    static bool GetKeyDown(int32_t sdlKeycode);
    static bool GetKeyUp(int32_t sdlKeycode);

    /// Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Screen units, origin top-left.
    static Vector2 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);

    /// Esc (or a controller's B / Back, or Android's back key) went down this frame.
    static bool BackPressed();
    /// P (or a controller's Start) went down this frame.
    static bool PausePressed();

    /// WASD / arrows as axes in -1…1 (diagonals on the unit circle).
    static Vector2 KeyboardAxes();
    /// The left stick of the first controller pushed past its dead zone (0.15),
    /// up positive, within the unit circle.
    static Vector2 ControllerAxes();
    static int controllerCount();
    /// Loads an SDL game-controller mapping database; returns the number of mappings added.
    static int LoadControllerMappings(const std::string& path);
};

} // namespace engine
