#pragma once
// Named virtual joysticks ("Movement" is the player's). Get never fails: a
// joystick is made on first use and lives as long as the world.
//
// Its axes come, in order of precedence, from the finger holding the
// on-screen joystick, from SetAxes (tests, the bot), and for the joystick
// that devices feed (Movement by default) from the keyboard (WASD / arrows)
// or a controller's left stick. A touch reading is the drag from where the
// finger landed divided by the radius: inside the dead zone (0.15 of the
// radius) it is 0, beyond the radius it is the unit vector. A disabled
// joystick reads 0 on both axes and ignores touches.
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Joystick {
public:
    static constexpr const char* MainName = "Movement";

    /// The joystick of that name in the current world (made on first use).
    static Joystick* Get(std::string_view name);
    /// The joystick that keyboard and controllers feed.
    static void SetDeviceJoystick(std::string_view name);

    const std::string& name() const { return joystickName; }

    void Enable() { enabled = true; }
    /// Reads 0 from now on; a finger holding it is let go.
    void Disable();
    bool IsEnabled() const { return enabled; }

    /// Axes in -1…1: right and up are positive.
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vector2 Direction() const;

    /// Sets the axes directly (each clamped to -1…1) until set again; (0, 0) clears it.
    void SetAxes(float x, float y);

    /// Share of the radius inside which a touch reads 0.
    float deadZone = 0.15f;

    // The on-screen joystick's finger. One finger holds it at a time; the
    // others are ignored until that one lifts. Positions in any one unit
    // (canvas units), radius in the same unit.
    bool BeginTouch(int64_t pointerId, Vector2 center, float radius);
    void MoveTouch(int64_t pointerId, Vector2 position);
    void EndTouch(int64_t pointerId);
    bool IsHeld() const { return held; }
    int64_t heldBy() const { return pointer; }
    Vector2 touchCenter() const { return center; }
    /// The reading a drag of `offset` (from the centre) gives with this radius and dead zone.
    Vector2 Normalise(Vector2 offset, float radius) const;

    explicit Joystick(std::string name) : joystickName(std::move(name)) {}

private:
    std::string joystickName;
    bool enabled = true;
    bool held = false;
    int64_t pointer = 0;
    Vector2 center;
    float touchRadius = 1.0f;
    Vector2 touchValue;
    Vector2 manual;
};

} // namespace engine
