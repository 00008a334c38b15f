/*
 * Prepares a match and counts down to it. Entry starts the level first, then aims the camera, sets
 * up the counters and enables the joystick; each later frame goes through CountDownStep, which
 * also serves ReviveAction. That step keeps no state of its own and works on the caller's counter
 * through a reference.
 */
#include "game/flow/actions/PreStartAction.h"

#include "engine/input/Joystick.h"
#include "engine/time/Time.h"
#include "game/flow/CameraController.h"
#include "game/flow/Constants.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiController.h"

void PreStartAction::OnEnter() {
    // Refilled on each entry, since the last countdown left it below 0.
    timeCountDownLeft = timeCountDown;
    LevelManager* level = gameManager.CurrentLevelManager();
    UiController* ui = gameManager.UiController();
    CameraController* camera = gameManager.MainCamera();
    if (level) {
        // Comes before the reads of Player() and Seekers() below, because the level is populated
        // here.
        level->StartLevel();
    }
    if (ui && ui->UiKillCounter) {
        ui->UiKillCounter->Init();
    }
    if (camera) {
        Character* player = level ? level->Player() : nullptr;
        // Without a level or player the camera gets a null target instead of keeping an old one.
        camera->SetTargetFollow(player ? player->transform() : nullptr);
    }
    if (gameManager.CurrentGameMode == GameMode::SEEK) {
        // A high overview while the hiders disperse.
        if (camera) {
            camera->SetupCameraModeSeekPrestartGame();
        }
    } else {
        if (camera) {
            camera->RunAnimationWhenPlay();
        }
        if (ui) {
            ui->ActiveTutHand(true);
        }
    }
    if (ui && ui->UiTimeCountdown) {
        ui->UiTimeCountdown->Setup();
    }
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Enable();
    if (level) {
        for (const auto& seeker : level->Seekers()) {
            Character* c = seeker.get();
            // Only seekers other than the player get the mark, for the same 3 seconds as the
            // countdown.
            if (c && !c->IsPlayer() && c->suspiciousIndicator) {
                c->suspiciousIndicator->ShowFor(3.0f);
            }
        }
    }
}

void PreStartAction::OnUpdate() {
    CountDownStep(gameManager, timeCountDownLeft);
}

void PreStartAction::CountDownStep(GameManager& gameManager, float& timeCountDownLeft) {
    timeCountDownLeft -= engine::Time::deltaTime();
    // Strictly below 0: with 0.01 s left, a 0.02 s frame gives -0.01 and starts the match, while
    // exactly 0 waits one more frame.
    if (timeCountDownLeft < 0.0f) {
        gameManager.GameStateController()->ChangeState(GameState::IN_GAME);
    }
    LevelManager* level = gameManager.CurrentLevelManager();
    if (!level) {
        return;
    }
    for (const auto& hider : level->Hiders()) {
        if (Character* c = hider.get(); c && c->IsAlive()) {
            c->DoRoleAction();
        }
    }
    for (const auto& pickup : level->Collectibles()) {
        if (Collectible* p = pickup.get(); p && p->IsAlive()) {
            p->OnUpdate();
        }
    }
}
