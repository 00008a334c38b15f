/*
 * Forwards static calls to whichever key-value store the current world holds, looking the binding
 * up afresh on each call, so the same call reaches another store once the world changes. Store and
 * notices sit together in one service object, with a process-wide one standing in when no world
 * exists. The bound store is kept non-null, which lets the forwarding calls dereference it
 * unchecked.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// A world's binding, one of its services.
struct PrefsBinding {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
    std::vector<std::string> notices;
};

PrefsBinding& Binding() {
    if (World::Exists()) {
        return World::Current().Service<PrefsBinding>();
    }
    static PrefsBinding outsideAnyWorld;
    static bool reported = false;
    if (!reported) {
        reported = true;
        Log::Error("PlayerPrefs was used with no World: values are kept in memory only");
    }
    return outsideAnyWorld;
}
} // namespace

void PlayerPrefs::Bind(std::unique_ptr<KeyValueStore> store) {
    // The assignment destroys the previous store, so a reference taken earlier from Store() must
    // not be used afterwards. Notices stay.
    Binding().store = store ? std::move(store) : KeyValueStore::InMemory();
}

KeyValueStore& PlayerPrefs::Store() {
    return *Binding().store;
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

void PlayerPrefs::AddNotice(std::string text) {
    Binding().notices.push_back(std::move(text));
}
const std::vector<std::string>& PlayerPrefs::Notices() {
    return Binding().notices;
}

} // namespace engine
