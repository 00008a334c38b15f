#pragma once
// Loading a table file: read the JSON, build the table, explain a failure.
#include "game/data/TableJson.h"
#include "game/data/TypeEquipment.h"

#include <memory>
#include <string>

/// Reads `path` (engine::ReadJsonFile: missing, a folder, too large, not JSON)
/// and builds the table with T::FromJson(json, error). The error names the file.
template <typename T>
engine::Result<std::shared_ptr<const T>> LoadTable(const std::string& path) {
    engine::Result<Json> json = engine::ReadJsonFile(path);
    if (!json) {
        return json.error();
    }
    std::string reason;
    std::optional<T> table = T::FromJson(*json, &reason);
    if (!table) {
        return engine::Error{path, 0, reason};
    }
    return std::shared_ptr<const T>(std::make_shared<const T>(std::move(*table)));
}

/// Reads a member holding one of the names of an enumeration.
template <typename E, size_t N>
E ReadEnumName(JsonReader& reader, const char* member, const std::pair<const char*, E> (&names)[N]) {
    const std::string text = reader.String(member);
    if (!reader.ok()) {
        return names[0].second;
    }
    for (const auto& [name, value] : names) {
        if (text == name) {
            return value;
        }
    }
    std::string known;
    for (const auto& entry : names) {
        known += (known.empty() ? "" : ", ") + std::string(entry.first);
    }
    reader.Fail(std::string(member) + " \"" + text + "\" is not one of " + known);
    return names[0].second;
}

inline TypeEquipment ReadTypeEquipment(JsonReader& reader, const char* member) {
    static constexpr std::pair<const char*, TypeEquipment> names[] = {
        {"HAT", TypeEquipment::HAT}, {"SKIN", TypeEquipment::SKIN}, {"PET", TypeEquipment::PET}};
    return ReadEnumName(reader, member, names);
}
