#pragma once
// Stand-in for CameraController, awaiting its own issue: records the views the
// game states ask for; the lobby move reports done after its 1 s, the fly-in
// switches follow on after its 0.5 s (game time).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

class LevelManager;

class CameraController : public engine::Component {
public:
    void Init() { calls.emplace_back("Init"); }
    void SetTargetFollow(engine::Transform* transTarget) {
        target = transTarget ? transTarget->gameObject() : nullptr;
    }
    /// What the camera follows (the player character), or nullptr.
    engine::Transform* Target() const { return target ? target->transform() : nullptr; }
    void SetFollow(bool value) {
        calls.emplace_back(value ? "SetFollow true" : "SetFollow false");
        isFollow = value;
    }
    void SetupCameraInLobby(LevelManager* levelManager, std::function<void()> done) {
        calls.emplace_back("SetupCameraInLobby");
        Invoke("SetupCameraInLobby", 1.0f, [done = std::move(done)] {
            if (done) {
                done();
            }
        });
    }
    void SetupCameraModeSeekPrestartGame() { calls.emplace_back("SetupCameraModeSeekPrestartGame"); }
    void RunAnimationWhenPlay() {
        calls.emplace_back("RunAnimationWhenPlay");
        Invoke("RunAnimationWhenPlay", 0.5f, [this] { SetFollow(true); });
    }

    engine::Ref<engine::GameObject> target;
    bool isFollow = false;
    std::vector<std::string> calls;
};
