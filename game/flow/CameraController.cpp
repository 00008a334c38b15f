#include "game/flow/CameraController.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/flow/LevelManager.h"

using engine::Vector3;
using engine::Tweens::DOMove;
using engine::Tweens::DORotate;

void CameraController::SetFollow(bool isFollow) {
    if (isFollow && !target) {
        engine::Log::Error(
            "isFollow is set to true but there is no target is set! SetTargetFollow must be called first!");
    }
    isFollowing = isFollow;
}

void CameraController::SetupCameraInLobby(LevelManager* levelManager, std::function<void()> done) {
    // A fly-in still under way is dropped, or its end would switch following back on.
    moveToPositionTween.Kill();
    moveToPositionTween = {};
    SetFollow(false);
    if (!levelManager) {
        if (done) {
            done();
        }
        return;
    }
    // Above the play area at a height equal to its size, pulled back by as much:
    // at 45° the view meets the ground on the depth axis's zero line.
    const float size = levelManager->MapSize();
    cameraPosition = {levelManager->MapCenter().x, size, -size};
    DOMove(transform(), cameraPosition, kLobbyMoveDuration).OnComplete([done = std::move(done)] {
        if (done) {
            done();
        }
    });
    DORotate(transform(), {45.0f, 0.0f, 0.0f}, kLobbyMoveDuration);
}

void CameraController::SetupCameraModeSeekPrestartGame() {
    const engine::Transform* t = Target();
    const Vector3 goal = (t ? t->position() : Vector3{}) + positionOffsetPrestart;
    DOMove(transform(), goal, kPrestartMoveDuration);
    DORotate(transform(), {66.0f, 0.0f, 0.0f}, kPrestartMoveDuration);
}

void CameraController::RunAnimationWhenPlay() {
    const engine::Transform* t = Target();
    cameraPosition = (t ? t->position() : Vector3{}) + positionOffsetIngame;
    moveToPositionTween =
        DOMove(transform(), cameraPosition, kFlyInDuration).OnComplete([this] { SetFollow(true); });
    DORotate(transform(), {38.0f, 0.0f, 0.0f}, kFlyInDuration);
}

void CameraController::LateUpdate() {
    const engine::Transform* t = Target();
    if (t && moveToPositionTween.IsPlaying()) {
        // The fly-in ends on the player even while the player moves. Only its end
        // moves: the path bends towards the new goal instead of leaping along it,
        // and the move still ends on time.
        const Vector3 goal = t->position() + positionOffsetIngame;
        if (goal != cameraPosition) {
            cameraPosition = goal;
            moveToPositionTween.ChangeEndValue(goal);
        }
    }
    if (isFollowing && t) {
        Vector3 p = Vector3::MoveTowards(transform()->position(), t->position() + positionOffsetIngame,
                                         engine::Time::deltaTime() * kFollowSpeed);
        p.y = positionOffsetIngame.y;
        transform()->SetPosition(p);
    }
    if (t) {
        if (engine::AudioListener* listener = audioListener.get()) {
            listener->transform()->SetPosition(t->position());
        }
    }
}
