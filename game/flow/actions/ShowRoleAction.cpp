/*
 * Times the role screen: entry zeroes the clock and opens it, the updates add frame time, and exit
 * closes it.
 */
#include "game/flow/actions/ShowRoleAction.h"

#include "engine/time/Time.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiController.h"

void ShowRoleAction::OnEnter() {
    time = 0.0f;
    if (UiController* ui = gameManager.UiController()) {
        ui->OpenUiShowRole();
    }
}

void ShowRoleAction::OnUpdate() {
    time += engine::Time::deltaTime();
    if (time > timeShowRole) {
        // Cleared before the change, so another update here would start a new wait instead of
        // asking again.
        time = 0.0f;
        gameManager.GameStateController()->ChangeState(GameState::PRE_START_GAME);
    }
}

void ShowRoleAction::OnExit() {
    UiController* ui = gameManager.UiController();
    if (ui && ui->UiShowRole) {
        ui->UiShowRole->OnBackPressed();
    }
}
