#include "game/autoplay/FrameInput.h"

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "game/flow/Constants.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace {
int8_t Step(float axis) {
    const float clamped = std::clamp(axis, -1.0f, 1.0f);
    return static_cast<int8_t>(std::lround(clamped * 127.0f));
}

// The bot's finger: one id no device hands out.
constexpr int64_t kFingerId = 0x7a0b07;

void Finger(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = kFingerId;
    event.tfinger.x = 0.5f; // the middle of the screen, as a share of its size
    event.tfinger.y = 0.5f;
    engine::Input::HandleEvent(event);
}
} // namespace

FrameInput FrameInput::FromAxes(float x, float y, bool tap) {
    FrameInput input;
    input.x = Step(x);
    input.y = Step(y);
    input.tap = tap;
    return input;
}

void InputFeeder::Apply(const FrameInput& input) {
    if (fingerDown) {
        Finger(SDL_FINGERUP);
        fingerDown = false;
    }
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->SetAxes(input.Horizontal(), input.Vertical());
    if (input.tap) {
        Finger(SDL_FINGERDOWN);
        fingerDown = true;
    }
}

void InputFeeder::Release() {
    Apply({});
}
