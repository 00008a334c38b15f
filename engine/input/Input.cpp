/*
 * Turns SDL events into input state that game code polls. HandleEvent writes each event into the
 * current world's InputState and hands left-button and finger events on to the EventSystem; the
 * getters only look that state up. EndFrame wipes what belongs to a single frame, and since it
 * runs in the last system slot, every hook of the frame sees the same presses. Attach connects a
 * window and must be given the current world, because the rest of the code goes through
 * World::Current.
 */
#include "engine/input/Input.h"

#include "engine/app/Window.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_set>

namespace engine {

// Key codes are cast straight to integers and compared with SDL keysyms, so the two numberings
// must agree. The letters run on from 'a', so checking P and W covers the sequence.
static_assert(static_cast<int32_t>(KeyCode::Escape) == SDLK_ESCAPE);
static_assert(static_cast<int32_t>(KeyCode::P) == SDLK_p);
static_assert(static_cast<int32_t>(KeyCode::W) == SDLK_w);
static_assert(static_cast<int32_t>(KeyCode::Up) == SDLK_UP);
static_assert(static_cast<int32_t>(KeyCode::Left) == SDLK_LEFT);
static_assert(static_cast<int32_t>(KeyCode::Right) == SDLK_RIGHT);
static_assert(static_cast<int32_t>(KeyCode::Down) == SDLK_DOWN);
static_assert(static_cast<int32_t>(KeyCode::AndroidBack) == SDLK_AC_BACK);

namespace {
constexpr float kStickDeadZone = 0.15f;

// The handle stays null when an axis event arrives for a controller that was not opened here.
struct ControllerState {
    SDL_GameController* handle = nullptr;
    Vector2 leftStick; // SDL axes: +x right, +y down
};

// Made on first use; construction also schedules EndFrame. The constructor must not call State():
// the service is recorded only once it is built, so that call would start building another.
struct InputState {
    InputState() {
        World::Current().AddSystem(SystemSlot::Input, [] { Input::EndFrame(); });
    }
    ~InputState() {
        for (auto& [id, c] : controllers) {
            if (c.handle) {
                SDL_GameControllerClose(c.handle);
            }
        }
    }
    // A key pressed and released within one frame is gone from held but still in both down and up,
    // so a quick tap is not lost.
    std::unordered_set<int32_t> held, down, up;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    Vector2 mouse;
    std::vector<Touch> touches;
    // Keyed by SDL instance id, not device index; the ordered map makes ControllerAxes try the
    // lowest id first.
    std::map<int32_t, ControllerState> controllers;
    bool back = false, pause = false;
};

InputState& State() {
    return World::Current().Service<InputState>();
}

// SDL numbers the middle button before the right one, hence the mapping. Extra buttons give -1,
// which the caller drops.
int MouseIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// Skips ended touches, which stay listed until EndFrame, so a finger id reused within the same
// frame is not mistaken for the old touch.
Touch* FindTouch(InputState& s, int64_t id) {
    for (Touch& t : s.touches) {
        if (t.fingerId == id && t.phase != TouchPhase::Ended) {
            return &t;
        }
    }
    return nullptr;
}

void OpenController(InputState& s, int deviceIndex) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces controllers that were connected at startup, so Attach and the added event
    // can both get here for one device. A second open would raise SDL's reference count and need a
    // second close.
    if (s.controllers.count(id) && s.controllers[id].handle) {
        return;
    }
    if (SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex)) {
        s.controllers[id].handle = gc;
        Log::Info(Format("Game controller connected: {0}",
                         SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?"));
    }
}

// The raw range is lopsided: -32768 / 32767 falls just below -1, so the clamp brings it back.
float AxisValue(int16_t raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

int Input::Attach(World& world, Window& window) {
    auto& s = world.Service<InputState>();
    World::Current().Service<EventSystem>().SetScreenSize(
        {static_cast<float>(window.logicalWidth()), static_cast<float>(window.logicalHeight())});
    // SDL reads SDL_GAMECONTROLLERCONFIG(_FILE) itself; also take a community
    // database where one is installed or named.
    if (const char* path = std::getenv("HS_GAMECONTROLLERDB")) {
        LoadControllerMappings(path);
    } else {
        LoadControllerMappings("/usr/share/sdl2/gamecontrollerdb.txt");
    }
    // Mappings are loaded first because SDL_IsGameController accepts only devices that have one.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        OpenController(s, i);
    }
    // The listener captures nothing; HandleEvent looks the world up for each event.
    return window.AddEventListener([](const SDL_Event& e) { Input::HandleEvent(e); });
}

int Input::LoadControllerMappings(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // A missing file is normal, as the default path may not exist, so it adds nothing and logs
    // nothing.
    if (!rw) {
        return 0;
    }
    // The 1 makes SDL close the stream itself.
    const int added = SDL_GameControllerAddMappingsFromRW(rw, 1);
    if (added < 0) {
        Log::Warning(Format("The controller mappings in {0} could not be read: {1}", path, SDL_GetError()));
        return 0;
    }
    return added;
}

void Input::HandleEvent(const SDL_Event& e) {
    if (!World::Exists()) {
        return; // events before the world is made (or after it is gone) have no one to tell
    }
    InputState& s = State();
    EventSystem& ui = World::Current().Service<EventSystem>();
    const Vector2 screen = ui.screenSize();
    switch (e.type) {
    case SDL_KEYDOWN:
        // The system repeats KEYDOWN while a key is held; skipping repeats keeps GetKeyDown to one
        // frame per press.
        if (!e.key.repeat) {
            const int32_t key = e.key.keysym.sym;
            s.held.insert(key);
            s.down.insert(key);
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                s.back = true;
            } else if (key == SDLK_p) {
                s.pause = true;
            }
        }
        break;
    case SDL_KEYUP:
        s.held.erase(e.key.keysym.sym);
        s.up.insert(e.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) {
            break; // made up from a touch, which is handled as a finger
        }
        s.mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        // The UI hears of mouse moves only during a left-button drag, not while hovering.
        if (s.mouseHeld[0]) {
            ui.PointerMove(EventSystem::MousePointerId, s.mouse);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const int b = MouseIndex(e.button.button);
        if (b < 0) {
            break;
        }
        s.mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
        s.mouseHeld[b] = pressed;
        (pressed ? s.mouseDown : s.mouseUp)[b] = true;
        if (b == 0) {
            if (pressed) {
                ui.PointerDown(EventSystem::MousePointerId, s.mouse);
            } else {
                ui.PointerUp(EventSystem::MousePointerId, s.mouse);
            }
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int64_t id = e.tfinger.fingerId;
        // SDL gives finger positions as 0 to 1 shares of the window, so 0.5 on an 800-unit-wide
        // screen becomes 400, the same units as the mouse.
        const Vector2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        Touch* t = FindTouch(s, id);
        if (e.type == SDL_FINGERDOWN) {
            if (t) {
                t->phase = TouchPhase::Ended; // a lost lift: this is a new touch
            }
            s.touches.push_back({id, p, {}, TouchPhase::Began});
            ui.PointerDown(id, p);
        } else if (t) {
            // Several motions can arrive in one frame, so deltas add up: x going 100, 110, 125
            // gives 25. EndFrame resets the sum.
            t->deltaPosition = t->deltaPosition + (p - t->position);
            t->position = p;
            if (e.type == SDL_FINGERUP) {
                t->phase = TouchPhase::Ended;
                ui.PointerUp(id, p);
            } else {
                // Began is kept until the frame ends, so a touch that lands and moves in one frame
                // is still seen as new.
                if (t->phase != TouchPhase::Began) {
                    t->phase = TouchPhase::Moved;
                }
                ui.PointerMove(id, p);
            }
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index; for the removed and axis events it is the
        // instance id that keys the map.
        OpenController(s, e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = s.controllers.find(e.cdevice.which);
        if (it != s.controllers.end()) {
            if (it->second.handle) {
                SDL_GameControllerClose(it->second.handle);
            }
            s.controllers.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        ControllerState& c = s.controllers[e.caxis.which];
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            c.leftStick.x = AxisValue(e.caxis.value);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            c.leftStick.y = AxisValue(e.caxis.value);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
            s.back = true;
        } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
            s.pause = true;
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ui.SetScreenSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys and fingers released while away would otherwise stick.
            for (int32_t key : s.held) {
                // Keys dropped here still report GetKeyUp this frame, so code waiting for a
                // release gets one.
                s.up.insert(key);
            }
            s.held.clear();
            std::fill(std::begin(s.mouseHeld), std::end(s.mouseHeld), false);
            // Ended touches are no longer found by FindTouch, so later motion or lift events from
            // those fingers are ignored.
            for (Touch& t : s.touches) {
                t.phase = TouchPhase::Ended;
            }
            ui.CancelAll();
        }
        break;
    default:
        break;
    }
}

void Input::EndFrame() {
    InputState& s = State();
    s.down.clear();
    s.up.clear();
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                    s.touches.end());
    // Touches that survive start the next frame as Stationary; a motion event then turns them to
    // Moved.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.back = false;
    s.pause = false;
}

bool Input::GetKey(int32_t key) {
    return State().held.count(key) != 0;
}
// True for one whole frame. FixedUpdate may run several times or not at all in a frame, so a press
// read there can repeat or be missed.
bool Input::GetKeyDown(int32_t key) {
    return State().down.count(key) != 0;
}
bool Input::GetKeyUp(int32_t key) {
    return State().up.count(key) != 0;
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && State().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && State().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && State().mouseUp[b];
}
Vector2 Input::mousePosition() {
    return State().mouse;
}

// Includes touches that ended this frame.
int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}
// Returns a copy. An index out of range gives a default Touch, whose phase is Began, so check
// touchCount first. Indices shift as touches finish; follow a finger by its fingerId.
Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}

bool Input::BackPressed() {
    return State().back;
}
bool Input::PausePressed() {
    return State().pause;
}

// Opposite keys cancel out. W with D gives (1, 1), which is scaled to about (0.71, 0.71); a single
// key stays at length 1.
Vector2 Input::KeyboardAxes() {
    const InputState& s = State();
    auto held = [&s](int32_t a, int32_t b) { return s.held.count(a) != 0 || s.held.count(b) != 0; };
    Vector2 v{(held(SDLK_d, SDLK_RIGHT) ? 1.0f : 0.0f) - (held(SDLK_a, SDLK_LEFT) ? 1.0f : 0.0f),
              (held(SDLK_w, SDLK_UP) ? 1.0f : 0.0f) - (held(SDLK_s, SDLK_DOWN) ? 1.0f : 0.0f)};
    return v.sqrMagnitude() > 1.0f ? v.normalized() : v;
}

Vector2 Input::ControllerAxes() {
    for (const auto& [id, c] : State().controllers) {
        // SDL's y axis points down, so it is flipped here. The dead zone only gates the reading
        // and does not rescale it: a push of 0.2 returns 0.2.
        const Vector2 v{c.leftStick.x, -c.leftStick.y};
        const float m = v.magnitude();
        if (m >= kStickDeadZone) {
            return m > 1.0f ? v / m : v;
        }
    }
    return {};
}

int Input::controllerCount() {
    int n = 0;
    for (const auto& [id, c] : State().controllers) {
        n += c.handle ? 1 : 0;
    }
    return n;
}

} // namespace engine
