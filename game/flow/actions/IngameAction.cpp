/*
 * Runs a match on two clocks: the player acts and the play time falls once per frame, while the
 * other characters and the pickups step with physics. The level and UI are fetched anew in each
 * call, and a null one just skips its part. Entry and exit form a pair around the remaining-time
 * display.
 */
#include "game/flow/actions/IngameAction.h"

#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiController.h"

void IngameAction::OnEnter() {
    UiController* ui = gameManager.UiController();
    // PreStartAction already does this on its own entry in the other modes; in SEEK it waits until
    // the match begins.
    if (gameManager.CurrentGameMode == GameMode::SEEK) {
        if (CameraController* camera = gameManager.MainCamera()) {
            camera->RunAnimationWhenPlay();
        }
        if (ui) {
            ui->ActiveTutHand(true);
        }
    }
    if (ui && ui->UiRemainTimeToPlay) {
        ui->UiRemainTimeToPlay->ActiveUI(true);
    }
}

void IngameAction::OnUpdate() {
    LevelManager* level = gameManager.CurrentLevelManager();
    if (!level) {
        return;
    }
    if (Character* player = level->Player()) {
        player->DoRoleAction();
    }
    level->UpdateTimeRemainToPlay();
}

void IngameAction::OnFixedUpdate() {
    LevelManager* level = gameManager.CurrentLevelManager();
    if (!level) {
        return;
    }
    for (const auto& character : level->Characters()) {
        // OnUpdate runs the player whatever its role, so a player listed here without the Manual
        // flag would act in both passes.
        if (Character* c = character.get(); c && !HasFlag(c->GetRole(), Role::Manual)) {
            c->DoRoleAction();
        }
    }
    for (const auto& pickup : level->Collectibles()) {
        if (Collectible* p = pickup.get(); p && p->IsAlive()) {
            p->OnUpdate();
        }
    }
}

void IngameAction::OnExit() {
    UiController* ui = gameManager.UiController();
    if (ui && ui->UiRemainTimeToPlay) {
        ui->UiRemainTimeToPlay->ActiveUI(false);
    }
}
