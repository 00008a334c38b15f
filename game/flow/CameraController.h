#pragma once
// The single game camera: glides to the lobby overview of a level, takes the
// high pre-start view while hiders disperse in a seek match, flies in behind
// the player and then follows it. The moves are tweens; the follow is done by
// hand after every frame update. It also keeps the scene's audio listener on
// the player, so positional sounds are heard from where the player stands.
#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

#include <functional>

class LevelManager;

class CameraController : public engine::Component {
public:
    /// Seconds of the lobby glide, of the pre-start view's move and of the fly-in.
    static constexpr float kLobbyMoveDuration = 1.0f;
    static constexpr float kPrestartMoveDuration = 0.5f;
    static constexpr float kFlyInDuration = 0.5f;
    /// Fastest the follow catches up with the player, world units per second.
    static constexpr float kFollowSpeed = 125.0f;

    /// What the camera follows (the player character); the game states set it.
    engine::Ref<engine::GameObject> target;
    /// Offset from the target in the in-game view; its y is also the fixed follow height.
    engine::Vector3 positionOffsetIngame{0.0f, 11.0f, -14.0f};
    /// Offset from the target in the pre-start view (high, looking steeply down).
    engine::Vector3 positionOffsetPrestart{0.0f, 28.0f, -12.5f};
    /// The scene's listener, moved onto the target every frame.
    engine::Ref<engine::AudioListener> audioListener;
    /// Goal of the current camera move.
    engine::Vector3 cameraPosition{};
    /// The in-game fly-in move while it runs.
    engine::TweenHandle moveToPositionTween;
    bool isFollowing = false;

    /// Nothing to set up: the views are asked for by the game states.
    void Init() {}
    void SetTargetFollow(engine::Transform* transTarget) {
        target = transTarget ? transTarget->gameObject() : nullptr;
    }
    /// The followed transform, or nullptr.
    engine::Transform* Target() const { return target ? target->transform() : nullptr; }
    /// On without a target logs an error (follow mode is switched on all the same).
    void SetFollow(bool isFollow);
    /// Drops a fly-in under way and stops following; glides over 1 s to above the
    /// level's play area, pitched 45°, then runs `done`.
    /// Without a level there is nothing to frame: the camera stays and `done` runs at once.
    void SetupCameraInLobby(LevelManager* levelManager, std::function<void()> done);
    /// Over 0.5 s to the target plus the pre-start offset, pitched 66°; follow mode is kept.
    void SetupCameraModeSeekPrestartGame();
    /// Over 0.5 s to the target plus the in-game offset, pitched 38°, then follows.
    void RunAnimationWhenPlay();

protected:
    void LateUpdate() override;
};
