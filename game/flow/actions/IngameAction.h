#pragma once
// IN_GAME: the player acts every frame, the computer characters and pickups
// every physics step; the play time counts down until a result.
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class IngameAction : public Common::FSM::FSMAction {
public:
    IngameAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnExit() override;

private:
    GameManager& gameManager;
};
