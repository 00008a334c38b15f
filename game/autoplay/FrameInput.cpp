/*
 * Rounds joystick axes and taps to whole steps and plays them as input. InputFeeder sets the
 * joystick and sends SDL finger events from them. It remembers a finger it put down, so the next
 * Apply lifts it.
 */
#include "game/autoplay/FrameInput.h"

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "game/flow/Constants.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace {
// Clamping first keeps the product in -127…127, so the cast cannot overflow; 0.5 gives 63.5, which
// rounds away from zero to 64.
int8_t Step(float axis) {
    const float clamped = std::clamp(axis, -1.0f, 1.0f);
    return static_cast<int8_t>(std::lround(clamped * 127.0f));
}

// The bot's finger: one id no device hands out.
constexpr int64_t kFingerId = 0x7a0b07;

void Finger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = kFingerId;
    event.tfinger.x = x; // shares of the screen's size
    event.tfinger.y = y;
    engine::Input::HandleEvent(event);
}

uint16_t Share(float share) {
    return static_cast<uint16_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * FrameInput::kFull));
}
} // namespace

FrameInput FrameInput::FromAxes(float x, float y, bool tap) {
    FrameInput input;
    input.x = Step(x);
    input.y = Step(y);
    input.tap = tap;
    return input;
}

FrameInput FrameInput::TapAt(float shareX, float shareY) {
    FrameInput input;
    input.tap = true;
    input.tapX = Share(shareX);
    input.tapY = Share(shareY);
    return input;
}

void InputFeeder::Apply(const FrameInput& input) {
    // The lift comes before a new tap, so taps on two frames running are two presses of the one
    // finger id.
    if (fingerDown) {
        Finger(SDL_FINGERUP, downX, downY);
        fingerDown = false;
    }
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->SetAxes(input.Horizontal(), input.Vertical());
    if (input.tap) {
        downX = static_cast<float>(input.tapX) / FrameInput::kFull;
        downY = static_cast<float>(input.tapY) / FrameInput::kFull;
        Finger(SDL_FINGERDOWN, downX, downY);
        fingerDown = true;
    }
}

void InputFeeder::Release() {
    // A default input has centred axes and no tap, so no new finger goes down.
    Apply({});
}
