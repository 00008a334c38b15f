#pragma once
// PRE_START_GAME: the level is populated on entry, then a 3 s countdown in
// which only the hiders act; below 0 the match starts (IN_GAME).
#include "game/flow/fsm/FSMAction.h"

class GameManager;

class PreStartAction : public Common::FSM::FSMAction {
public:
    PreStartAction(GameManager& gameManager, Common::FSM::FSMState* owner)
        : FSMAction(owner), gameManager(gameManager) {}
    void OnEnter() override;
    void OnUpdate() override;

    static constexpr float timeCountDown = 3.0f; // seconds
    float timeCountDownLeft = 0.0f;              // seconds

    /// One countdown frame, shared with the revive countdown: the time runs down
    /// (IN_GAME once it is below 0), then every alive hider acts and every alive
    /// pickup updates, also in the frame of the change.
    static void CountDownStep(GameManager& gameManager, float& timeCountDownLeft);

private:
    GameManager& gameManager;
};
