#pragma once
// A vent in the floor, one of a pair. A living character that steps on it hops
// into it and pops out beside the paired vent 1.15 s later (a 0.7 s jump down
// into this vent, 0.15 s under the floor, a 0.3 s jump up to the partner's
// landing point at height 0.5). While it travels it cannot move by itself, its
// movement capsule is off and no vent takes it again, so it never bounces back
// over either vent. Each vent's light shaft rises while someone stands on it or
// arrives through it and sinks half a second after the last of them.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "game/collectibles/MapLevel.h"

#include <vector>

class Character;
class LevelManager;

namespace engine {
class LevelProp;
class Transform;
} // namespace engine

class TeleportationHole : public engine::Component {
public:
    /// Light-shaft tween time, and the quiet time before it closes (seconds).
    static constexpr float LIT_OPEN_TIME = 0.5f;
    /// Jump down into the vent, time under the floor, jump up at the partner (seconds).
    static constexpr float SinkTime = 0.7f;
    static constexpr float UnderTime = 0.15f;
    static constexpr float RiseTime = 0.3f;
    static constexpr float JumpPower = 5.0f;
    static constexpr float UnderDepth = -4.0f;
    static constexpr float LandingHeight = 0.5f;

    engine::Ref<TeleportationHole> connectedHole;
    /// Where a character arriving here lands (its x and z).
    engine::Ref<engine::GameObject> positionAfterTeleportation;
    /// The light shaft: vertical scale 0 closed, 1 open.
    engine::Ref<engine::GameObject> lit;
    /// The trigger area.
    engine::Ref<engine::LevelProp> vent;
    /// The centre of the vent opening.
    engine::Ref<engine::GameObject> holeCenter;
    /// Game time of the last OpenLit.
    float lastOpenTime = 0.0f;

    /// The position lies over the vent (a horizontal test).
    bool IsWithinRange(engine::Vector3 position) const;
    /// Called on the destination vent: carries the character here from the
    /// vent centred on `teleportedFrom`. Ignored for none or a character
    /// already travelling.
    void Teleport(Character* teleporter, engine::Vector3 teleportedFrom);
    void OpenLit();
    void CloseLit();

    /// The character is between two vents.
    static bool IsTeleporting(const Character* character);
    /// Pairs this vent with `other` both ways.
    void ConnectWith(TeleportationHole* other);

protected:
    void FixedUpdate() override;

private:
    void TweenLit(float scaleY);

    LevelLink level;
    // The shaft's running tween and where it goes: a tween started in a
    // physics step first moves in a later frame, so a closing shaft still
    // reads fully open for a step or two and must not be restarted.
    engine::TweenHandle litTween;
    float litGoal = 0.0f;
};
