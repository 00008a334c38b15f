#pragma once
// The game's static view of the key-value store. The binding is per world: each
// World starts with a fresh in-memory store (so tests and tools need no file)
// until the app binds its file store, which the world then owns and closes after
// every object is gone, so saves made while shutting down are kept. The world
// also keeps the start-up notices (damaged save set aside, saving off …) for the
// first screen to show.
#include "engine/storage/KeyValueStore.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlayerPrefs {
public:
    /// Hands `store` to the current world; nullptr binds a fresh, empty in-memory store.
    static void Bind(std::unique_ptr<KeyValueStore> store);
    /// The current world's store. Used with no world, it is a memory store of its own
    /// (an error is logged once).
    static KeyValueStore& Store();
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// Commits before returning; a failed commit is logged and keeps the previous value.
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    /// Every write is already committed; kept for callers that save explicitly.
    static void Save() {}

    /// Keeps a message for the player about the save, raised at start-up.
    static void AddNotice(std::string text);
    /// The notices kept so far, oldest first.
    static const std::vector<std::string>& Notices();
};

} // namespace engine
