#pragma once
// The game's static view of the key-value store. Until the app binds its file
// store, values go to a fresh in-memory store (so tests and tools need no file).
#include "engine/storage/KeyValueStore.h"

#include <string>

namespace engine {

class PlayerPrefs {
public:
    /// Routes every call to `store` (not owned: keep it alive, and Bind(nullptr) before
    /// destroying it). nullptr goes back to a fresh, empty in-memory store.
    static void Bind(KeyValueStore* store);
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
};

} // namespace engine
