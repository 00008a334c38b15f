#include "game/data/DataLevel.h"

#include "game/data/TableJson.h"

std::string DataLevel::ToJson() const {
    Json j = Json::object();
    j["level"] = level;
    j["isKeyCollected"] = isKeyCollected;
    j["displayLevel"] = displayLevel;
    return engine::WriteJson(j);
}

std::optional<DataLevel> DataLevel::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<DataLevel> {
        if (error) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    engine::Result<Json> parsed = engine::ParseJson(text);
    if (!parsed) {
        return fail(parsed.error().ToString());
    }
    if (!parsed->is_object()) {
        return fail("not a JSON object");
    }
    DataLevel record;
    auto readInt = [&](const char* name, int& out) -> bool {
        auto it = parsed->find(name);
        if (it == parsed->end()) {
            return true;
        }
        const std::optional<int> value = JsonInt32(*it);
        if (!value) {
            return false;
        }
        out = *value;
        return true;
    };
    if (!readInt("level", record.level)) {
        return fail("\"level\" is not a 32-bit integer");
    }
    if (!readInt("displayLevel", record.displayLevel)) {
        return fail("\"displayLevel\" is not a 32-bit integer");
    }
    if (auto it = parsed->find("isKeyCollected"); it != parsed->end()) {
        if (!it->is_boolean()) {
            return fail("\"isKeyCollected\" is not true or false");
        }
        record.isKeyCollected = it->get<bool>();
    }
    return record;
}
