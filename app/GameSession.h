#pragma once
// What one run of the game holds, made in this order: the save store (bound
// to PlayerPrefs), the window (and with it SDL), the world. It is torn down
// in reverse: the world and its services first, so a value saved while
// objects are being destroyed still reaches the store and SDL resources are
// closed while SDL runs; then the window, then SDL; the store is closed last.
#include "engine/app/Window.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

#include <memory>
#include <string>

class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Opens "save.db" in `dataDir` (the user's data folder when empty) and
    /// binds it to PlayerPrefs. Before OpenWindow and CreateWorld.
    void OpenStore(const std::string& dataDir);
    /// Opens the window; false with the reason in *error. Before CreateWorld.
    bool OpenWindow(const engine::WindowSettings& settings, std::string* error);
    /// Makes the world; once per session.
    engine::World& CreateWorld();

    engine::Window* window() const { return windowPtr.get(); }
    engine::World* world() const { return worldPtr.get(); }
    engine::KeyValueStore* store() const { return storePtr.get(); }

private:
    std::unique_ptr<engine::KeyValueStore> storePtr;
    std::unique_ptr<engine::Window> windowPtr;
    std::unique_ptr<engine::World> worldPtr;
};
