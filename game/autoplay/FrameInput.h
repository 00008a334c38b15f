#pragma once
// One frame of a player's input as the bot makes it and a replay stores it:
// the "Movement" joystick's two axes and whether a finger taps the screen,
// and where. The axes are kept in steps of 1/127 and the tap's place in
// steps of 1/10000 of the screen, so a replayed run reads exactly the values
// the recorded one did.
#include <cstdint>

struct FrameInput {
    int8_t x = 0; ///< joystick right, -127…127
    int8_t y = 0; ///< joystick up, -127…127
    bool tap = false;
    /// Where the tap lands, in 1/10000 of the screen's width and height from its top left.
    uint16_t tapX = kMiddle;
    uint16_t tapY = kMiddle;

    static constexpr uint16_t kMiddle = 5000;
    static constexpr uint16_t kFull = 10000;

    /// The nearest steps to axes in -1…1.
    static FrameInput FromAxes(float x, float y, bool tap = false);
    /// A tap at a share of the screen (0…1 each, from the top left).
    static FrameInput TapAt(float shareX, float shareY);
    float Horizontal() const { return static_cast<float>(x) / 127.0f; }
    float Vertical() const { return static_cast<float>(y) / 127.0f; }
    bool operator==(const FrameInput&) const = default;
};

/// Feeds frame inputs to the current world the way a finger does: the axes
/// as a drag on the joystick sets them, a tap as a finger landing at its
/// place and lifting there on the next frame. Call it between frames.
class InputFeeder {
public:
    void Apply(const FrameInput& input);
    /// Lets go of the joystick and lifts a finger still down.
    void Release();

private:
    bool fingerDown = false;
    float downX = 0.5f;
    float downY = 0.5f;
};
