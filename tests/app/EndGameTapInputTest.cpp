// The stand-in for the win and lose screens' buttons: once a match has ended
// and its result has shown for a second, a tap loads the level to play next
// (the next one after a win, the same one after a loss); an earlier tap, or
// one during play, does nothing.
#include "app/EndGameTapInput.h"

#include "engine/input/Input.h"
#include "tests/game/flow/BootedGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
// A finger lands for one frame and lifts.
void Tap(BootedGame& game, int64_t finger) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = finger;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    engine::Input::HandleEvent(e);
    game.Step();
    e.type = SDL_FINGERUP;
    engine::Input::HandleEvent(e);
}
} // namespace

TEST(EndGameTapInput, GoesOnToTheLevelToPlayNextOnATapOnceTheResultHasShown) {
    for (LevelResult result : {LevelResult::Win, LevelResult::Lose}) {
        SCOPED_TRACE(result == LevelResult::Win ? "won" : "lost");
        BootedGame game;
        game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 600);
        engine::GameObject::Create("EndGameTapInput")->AddComponent<EndGameTapInput>();
        game.gm().StartCurrentLevel();
        game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 600);
        Tap(game, 1);
        EXPECT_EQ(game.state(), GameState::IN_GAME) << "a tap in play does not end it";

        game.level().EndGame(result, "test");
        game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 60);
        const int next = result == LevelResult::Win ? 2 : 1;
        EXPECT_EQ(game.gm().CurrentLevel, next);
        Tap(game, 2);
        game.Step(30);
        EXPECT_EQ(game.state(), GameState::END_GAME) << "a tap in the result's first second does not count";

        game.Step(40);
        Tap(game, 3);
        game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 600);
        EXPECT_EQ(game.gm().CurrentLevel, next);
        EXPECT_EQ(game.fsm().currentState, game.fsm().lobbyGameState);
    }
}
