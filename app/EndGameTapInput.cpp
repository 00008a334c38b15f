/*
 * Watches the game state on each update and, once END_GAME has lasted long enough, turns the first
 * screen tap into one GameManager::LoadLevel call.
 */
#include "app/EndGameTapInput.h"

#include "app/LobbyPlayInput.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"

void EndGameTapInput::Update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->GameStateController()->currentState) {
        return;
    }
    const bool ended = gm->GameStateController()->CurrentGameState() == GameState::END_GAME;
    // Runs on entering and on leaving END_GAME, so each match end restarts the wait and clears
    // continued, which otherwise blocks a second LoadLevel.
    if (ended != inEndGame) {
        inEndGame = ended;
        continued = false;
        endedAt = engine::Time::time();
    }
    if (!ended || continued || engine::Time::time() - endedAt < ignoreFor || !ScreenTapped()) {
        return;
    }
    continued = true;
    gm->LoadLevel();
}

void AddScreenTapInputs(engine::Scene& scene) {
    engine::GameObject::Create("LobbyPlayInput", &scene)->AddComponent<LobbyPlayInput>();
    engine::GameObject::Create("EndGameTapInput", &scene)->AddComponent<EndGameTapInput>();
}
