#pragma once
// What one run of the game holds, made in this order: the window (and with
// it SDL), the world, the save store (bound to the world's PlayerPrefs, so
// it is the world's oldest service). It is torn down in reverse: the world
// first, its objects and then its services newest first, so a value saved
// while objects are being destroyed still reaches the store, SDL resources
// close while SDL runs and the store closes after every other service; then
// the window, then SDL.
#include "engine/app/Window.h"
#include "engine/core/World.h"

#include <memory>
#include <string>

class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Opens the window; false with the reason in *error. Before CreateWorld.
    bool OpenWindow(const engine::WindowSettings& settings, std::string* error);
    /// Makes the world; once per session.
    engine::World& CreateWorld();
    /// Opens "save.db" in `dataDir` (the user's data folder when empty) and
    /// binds it to the world's PlayerPrefs. Right after CreateWorld, before
    /// anything else uses the world's services.
    void OpenStore(const std::string& dataDir);

    engine::Window* window() const { return windowPtr.get(); }
    engine::World* world() const { return worldPtr.get(); }

private:
    std::unique_ptr<engine::Window> windowPtr;
    std::unique_ptr<engine::World> worldPtr;
};
