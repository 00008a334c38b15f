#pragma once
// The game-state machine: one state per GameState value (the state's id is the
// value) and one action per state. No transitions or events are registered;
// every change is a direct change, asked for by the game manager or by the
// timed states themselves. Created with the game manager; not started.
#include "game/flow/GameState.h"
#include "game/flow/actions/EndgameAction.h"
#include "game/flow/actions/IngameAction.h"
#include "game/flow/actions/LobbyAction.h"
#include "game/flow/actions/PreStartAction.h"
#include "game/flow/actions/ReviveAction.h"
#include "game/flow/actions/ShowRoleAction.h"
#include "game/flow/fsm/FSM.h"

#include <functional>

class GameManager;

class GameFSM : public Common::FSM::FSM {
public:
    explicit GameFSM(GameManager& gameController);

    /// Changes to the state of that value; a value outside the enumeration is ignored.
    void ChangeState(GameState state);
    /// The current state as a GameState. Requires a current state.
    GameState CurrentGameState() const { return static_cast<GameState>(GetCurrentState()); }

    Common::FSM::FSMState* const lobbyGameState;
    LobbyAction lobbyGameAction;
    Common::FSM::FSMState* const prepareStartGameState;
    PreStartAction preStartGameAction;
    Common::FSM::FSMState* const inGameState;
    IngameAction inGameAction;
    Common::FSM::FSMState* const endGameState;
    EndgameAction endGameAction;
    Common::FSM::FSMState* const showRoleState;
    ShowRoleAction showRoleAction;
    Common::FSM::FSMState* const reviveGameState;
    ReviveAction reviveGameAction;
};
