#pragma once
// Goes on from the end of a match on a tap, a left click, Space or Enter, as
// the win and lose screens' buttons will once those screens exist: after a
// win the next level loads, after a loss the same one again. Input in the
// first second after the match ends does not count, so a finger still on
// the joystick when the match ends does not skip the result.
#include "engine/core/Component.h"

namespace engine {
class Scene;
} // namespace engine

class EndGameTapInput : public engine::Component {
public:
    /// Game seconds after the match's end before a tap counts.
    float ignoreFor = 1.0f;

protected:
    void Update() override;

private:
    bool inEndGame = false;
    bool continued = false;
    float endedAt = 0.0f;
};

/// Adds the lobby's and the end of match's tap stand-ins to `scene`.
void AddScreenTapInputs(engine::Scene& scene);
