/*
 * Keeps the current world's joysticks by name and works out each one's reading on demand. The
 * touch calls store a normalised drag and SetAxes a manual value; Direction picks between them and
 * polls Input only when both leave it free to.
 */
#include "engine/input/Joystick.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <map>
#include <memory>

namespace engine {
namespace {
// Each joystick is held by pointer, so what Get returns stays valid while the registry lives.
struct JoystickRegistry {
    std::map<std::string, std::unique_ptr<Joystick>, std::less<>> joysticks;
    std::string deviceJoystick = Joystick::MainName;
};
JoystickRegistry& Registry() {
    return World::Current().Service<JoystickRegistry>();
}
} // namespace

Joystick* Joystick::Get(std::string_view name) {
    auto& all = Registry().joysticks;
    auto it = all.find(name);
    if (it == all.end()) {
        it = all.emplace(std::string(name), std::make_unique<Joystick>(std::string(name))).first;
    }
    return it->second.get();
}

void Joystick::SetDeviceJoystick(std::string_view name) {
    Registry().deviceJoystick = std::string(name);
}

void Joystick::Disable() {
    enabled = false;
    held = false;
    touchValue = {};
    manual = {};
}

void Joystick::SetAxes(float x, float y) {
    manual = {Mathf::Clamp(x, -1.0f, 1.0f), Mathf::Clamp(y, -1.0f, 1.0f)};
}

Vector2 Joystick::Direction() const {
    if (!enabled) {
        return {};
    }
    // A held finger wins even when it reads zero, so resting in the dead zone does not let keys
    // through.
    if (held) {
        return touchValue;
    }
    if (manual.x != 0.0f || manual.y != 0.0f) {
        return manual;
    }
    if (World::Exists() && Registry().deviceJoystick == joystickName) {
        const Vector2 keys = Input::KeyboardAxes();
        if (keys.x != 0.0f || keys.y != 0.0f) {
            return keys;
        }
        return Input::ControllerAxes();
    }
    return {};
}

Vector2 Joystick::Normalise(Vector2 offset, float radius) const {
    if (radius <= 0.0f) {
        return {};
    }
    // With radius 100, a drag of (30, 40) gives (0.3, 0.4), while (300, 400) has length 5 and is
    // cut to (0.6, 0.8).
    const Vector2 d = offset / radius;
    const float m = d.magnitude();
    if (m < deadZone) {
        return {};
    }
    return m > 1.0f ? d / m : d;
}

bool Joystick::BeginTouch(int64_t pointerId, Vector2 touchCentre, float radius) {
    if (!enabled || held) {
        return false;
    }
    held = true;
    pointer = pointerId;
    center = touchCentre;
    touchRadius = radius;
    // The landing point is the centre, so the reading starts at zero until the finger moves.
    touchValue = {};
    return true;
}

void Joystick::MoveTouch(int64_t pointerId, Vector2 position) {
    if (held && pointerId == pointer) {
        touchValue = Normalise(position - center, touchRadius);
    }
}

void Joystick::EndTouch(int64_t pointerId) {
    if (held && pointerId == pointer) {
        held = false;
        touchValue = {};
    }
}

} // namespace engine
