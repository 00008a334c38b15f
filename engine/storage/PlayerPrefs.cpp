#include "engine/storage/PlayerPrefs.h"

#include <memory>

namespace engine {
namespace {
struct PrefsState {
    std::unique_ptr<KeyValueStore> fallback;
    KeyValueStore* bound = nullptr;
};
PrefsState& State() {
    static PrefsState state;
    return state;
}
} // namespace

void PlayerPrefs::Bind(KeyValueStore* store) {
    PrefsState& s = State();
    if (store != nullptr) {
        s.bound = store;
        return;
    }
    s.fallback = KeyValueStore::InMemory();
    s.bound = s.fallback.get();
}

KeyValueStore& PlayerPrefs::Store() {
    PrefsState& s = State();
    if (s.bound == nullptr) {
        Bind(nullptr);
    }
    return *s.bound;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}

} // namespace engine
