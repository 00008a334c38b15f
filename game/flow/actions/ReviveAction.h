#pragma once
// REVIVE: everyone alive goes back to idle, then a 3 s countdown back to IN_GAME.
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class ReviveAction : public Common::FSM::FSMAction {
public:
    ReviveAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;
    /// As the pre-start countdown.
    void OnUpdate() override;

    static constexpr float timeCountDown = 3.0f; // seconds
    float timeCountDownLeft = 0.0f;              // seconds

private:
    GameManager& gameManager;
};
