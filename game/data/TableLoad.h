#pragma once
// Loading a table file: read the JSON, build the table, explain a failure.
#include "game/data/TableJson.h"
#include "game/data/TypeEquipment.h"

#include <memory>
#include <string>

/// T::FromJson(json, error) builds the table. Nothing and a reason naming the
/// file when the file is missing, not JSON, or not a valid table.
template <typename T>
std::shared_ptr<const T> LoadTable(const std::string& path, std::string* error) {
    std::optional<Json> json = ReadJsonFile(path, error);
    if (!json) {
        return nullptr;
    }
    std::string reason;
    std::optional<T> table = T::FromJson(*json, &reason);
    if (!table) {
        if (error) {
            *error = path + ": " + reason;
        }
        return nullptr;
    }
    return std::make_shared<const T>(std::move(*table));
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
