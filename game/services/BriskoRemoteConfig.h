#pragma once
// Stand-in for BriskoRemoteConfig, awaiting its own issue: the remote service
// is never ready, so every read returns the caller's default unless a value
// was set with SetValue (tests) in the current world.
#include "engine/core/World.h"

#include <map>
#include <string>

class BriskoRemoteConfig {
public:
    static std::string GetStringConfig(const std::string& key, const std::string& defaultValue) {
        auto it = Values().find(key);
        return it == Values().end() ? defaultValue : it->second;
    }
    static void SetValue(const std::string& key, const std::string& value) { Values()[key] = value; }

private:
    struct SetValues {
        std::map<std::string, std::string> values;
    };
    static std::map<std::string, std::string>& Values() {
        return engine::World::Current().Service<SetValues>().values;
    }
};
