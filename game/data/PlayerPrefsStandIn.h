#pragma once
// Stand-in for the engine's persistent key-value facade (engine::PlayerPrefs),
// awaiting its own issue: an in-memory store with the same static API, so the
// game's data layer is written against the real names. Nothing survives the run.
#include <map>
#include <string>
#include <variant>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0) {
        auto it = Values().find(key);
        return it != Values().end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : defaultValue;
    }
    static void SetInt(const std::string& key, int value) { Values()[key] = value; }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        auto it = Values().find(key);
        return it != Values().end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                      : defaultValue;
    }
    static void SetString(const std::string& key, const std::string& value) { Values()[key] = value; }
    static bool HasKey(const std::string& key) { return Values().contains(key); }
    static void DeleteKey(const std::string& key) { Values().erase(key); }
    /// Back to an empty store (what binding nothing does in the real facade).
    static void Bind(std::nullptr_t) { Values().clear(); }

private:
    static std::map<std::string, std::variant<int, std::string>>& Values() {
        static std::map<std::string, std::variant<int, std::string>> values;
        return values;
    }
};

} // namespace engine
