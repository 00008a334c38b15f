#pragma once
// END_GAME: stops play input and sound, works out the level's gold and opens
// the win or lose screen. Runs before a win advances the stored level.
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class EndgameAction : public Common::FSM::FSMAction {
public:
    EndgameAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;

private:
    void ProcessWinLose(int gold);
    GameManager& gameManager;
};
