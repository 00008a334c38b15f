#pragma once
// SHOW_ROLE: the role-reveal screen, for a little more than timeShowRole seconds.
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class ShowRoleAction : public Common::FSM::FSMAction {
public:
    ShowRoleAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;
    /// Changes to PRE_START_GAME in the first frame whose accumulated time exceeds timeShowRole.
    void OnUpdate() override;
    void OnExit() override;

    float time = 0.0f;         // seconds spent in the state
    float timeShowRole = 2.0f; // seconds

private:
    GameManager& gameManager;
};
