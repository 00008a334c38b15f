#include "game/flow/GameFSM.h"

// Member initialisers run in declaration order, which interleaves states and
// actions; the states are therefore registered in the initialisers (LOBBY,
// PRE_START_GAME, IN_GAME, END_GAME, SHOW_ROLE, REVIVE, as declared) and each
// action is made with its own state right after it.
GameFSM::GameFSM(GameManager& gameController)
    : FSM("Game FSM"), lobbyGameState(AddState(static_cast<int>(GameState::LOBBY))),
      lobbyGameAction(gameController, lobbyGameState),
      prepareStartGameState(AddState(static_cast<int>(GameState::PRE_START_GAME))),
      preStartGameAction(gameController, prepareStartGameState),
      inGameState(AddState(static_cast<int>(GameState::IN_GAME))), inGameAction(gameController, inGameState),
      endGameState(AddState(static_cast<int>(GameState::END_GAME))),
      endGameAction(gameController, endGameState),
      showRoleState(AddState(static_cast<int>(GameState::SHOW_ROLE))),
      showRoleAction(gameController, showRoleState),
      reviveGameState(AddState(static_cast<int>(GameState::REVIVE))),
      reviveGameAction(gameController, reviveGameState) {
    lobbyGameState->AddAction(&lobbyGameAction);
    prepareStartGameState->AddAction(&preStartGameAction);
    inGameState->AddAction(&inGameAction);
    endGameState->AddAction(&endGameAction);
    showRoleState->AddAction(&showRoleAction);
    reviveGameState->AddAction(&reviveGameAction);
}

void GameFSM::ChangeState(GameState state) {
    switch (state) {
    case GameState::LOBBY:
        ChangeToState(lobbyGameState);
        break;
    case GameState::PRE_START_GAME:
        ChangeToState(prepareStartGameState);
        break;
    case GameState::REVIVE:
        ChangeToState(reviveGameState);
        break;
    case GameState::IN_GAME:
        ChangeToState(inGameState);
        break;
    case GameState::END_GAME:
        ChangeToState(endGameState);
        break;
    case GameState::SHOW_ROLE:
        ChangeToState(showRoleState);
        break;
    }
}
