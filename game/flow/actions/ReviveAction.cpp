/*
 * Resumes a match after a revive without calling StartLevel, so the level keeps its present
 * characters. Entry resets poses, input, camera and countdown display; the frames then run
 * PreStartAction's countdown step on this action's own counter.
 */
#include "game/flow/actions/ReviveAction.h"

#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "game/flow/CameraController.h"
#include "game/flow/Constants.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/actions/PreStartAction.h"
#include "game/ui/UiController.h"

void ReviveAction::OnEnter() {
    engine::Log::Info("Revive Action");
    LevelManager* level = gameManager.CurrentLevelManager();
    if (level) {
        // The key is the same for each character, so it is looked up once before the loop.
        const int idle = CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction::Idle);
        for (const auto& character : level->Characters()) {
            // The dead are skipped and keep their current pose.
            if (Character* c = character.get(); c && c->IsAlive()) {
                c->PlayAliveBodyState(idle);
            }
        }
    }
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Enable();
    timeCountDownLeft = timeCountDown;
    if (CameraController* camera = gameManager.MainCamera()) {
        Character* player = level ? level->Player() : nullptr;
        camera->SetTargetFollow(player ? player->transform() : nullptr);
        if (gameManager.CurrentGameMode == GameMode::SEEK) {
            // Following is switched off after the target is set, so the player stays the target
            // while the camera takes the overview.
            camera->SetFollow(false);
            camera->SetupCameraModeSeekPrestartGame();
        } else {
            camera->RunAnimationWhenPlay();
        }
    }
    UiController* ui = gameManager.UiController();
    if (ui && ui->UiTimeCountdown) {
        ui->UiTimeCountdown->Setup();
    }
}

void ReviveAction::OnUpdate() {
    PreStartAction::CountDownStep(gameManager, timeCountDownLeft);
}
