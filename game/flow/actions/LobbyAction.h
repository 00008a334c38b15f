#pragma once
// LOBBY: the lobby camera glides to the overview, then the lobby screen
// opens; with 3 keys or more the key-chest popup opens too.
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class LobbyAction : public Common::FSM::FSMAction {
public:
    LobbyAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;

private:
    void SetupDoneCam();
    void ShowChestKey();
    GameManager& gameManager;
};
