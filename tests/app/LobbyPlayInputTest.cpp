// The window's stand-in for the lobby's play button: a tap, a left click,
// Space or Enter in the lobby starts the match; other input does not.
#include "app/LobbyPlayInput.h"

#include "engine/input/Input.h"
#include "tests/game/flow/BootedGame.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The other fields stay zero, so the event is a first press rather than a held key's repeat.
SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}
// The position is the middle of a 540x960 window, in pixels.
SDL_Event Click(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = 270;
    e.button.y = 480;
    return e;
}
// SDL gives finger positions as fractions of the window, so 0.5 is the middle at any size.
SDL_Event Tap() {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    return e;
}
} // namespace

TEST(LobbyPlayInput, StartsTheMatchFromTheLobbyOnATapAClickSpaceOrEnter) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool starts;
    };
    const Case cases[] = {
        {"space", Key(SDLK_SPACE), true},
        {"enter", Key(SDLK_RETURN), true},
        {"left click", Click(SDL_BUTTON_LEFT), true},
        {"tap", Tap(), true},
        {"another key", Key(SDLK_x), false},
        {"right click", Click(SDL_BUTTON_RIGHT), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Booted anew for each case, because a start leaves the lobby.
        BootedGame game;
        game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 600);
        engine::GameObject::Create("LobbyPlayInput")->AddComponent<LobbyPlayInput>();
        game.Step(3);
        // Three frames without input must change nothing; otherwise a start below could not be
        // credited to the event.
        ASSERT_EQ(game.state(), GameState::LOBBY) << "started with no input";
        engine::Input::HandleEvent(c.event);
        game.Step();
        // Checked after a single frame, so the input has to take effect in the same step that sees
        // it.
        EXPECT_EQ(game.state() != GameState::LOBBY, c.starts);
    }
}
