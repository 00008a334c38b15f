/*
 * Polls the input devices once per frame and, while the game is in its lobby state, turns a fresh
 * press into the start of the current level.
 */
#include "app/LobbyPlayInput.h"

#include "engine/input/Input.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"

bool ScreenTapped() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space) ||
        Input::GetKeyDown(KeyCode::Return)) {
        return true;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).phase == engine::TouchPhase::Began) {
            return true;
        }
    }
    return false;
}

void LobbyPlayInput::Update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        return;
    }
    const GameFSM* fsm = gm->GameStateController();
    // currentState is tested first, so the state is not asked for before the state machine has
    // entered one.
    if (fsm->currentState && fsm->CurrentGameState() == GameState::LOBBY && ScreenTapped()) {
        gm->StartCurrentLevel();
    }
}
