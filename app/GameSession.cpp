/*
 * Creates and destroys the window and the world behind one run of the game; both sit in owning
 * pointers that stay null until asked for.
 */
#include "app/GameSession.h"

#include "app/GameBoot.h"

#include <SDL.h>

GameSession::~GameSession() {
    worldPtr.reset();
    // Read before the reset below clears the pointer, so SDL_Quit runs only if a window was really
    // opened.
    const bool windowed = windowPtr != nullptr;
    windowPtr.reset();
    if (windowed) {
        SDL_Quit();
    }
}

bool GameSession::OpenWindow(const engine::WindowSettings& settings, std::string* error) {
    windowPtr = engine::Window::Open(settings, error);
    return windowPtr != nullptr;
}

engine::World& GameSession::CreateWorld() {
    if (!worldPtr) {
        worldPtr = std::make_unique<engine::World>();
    }
    return *worldPtr;
}

void GameSession::OpenStore(const std::string& dataDir) {
    OpenPlayerStore(dataDir);
}
