#include "game/flow/InfoInterAds.h"

#include "game/data/TableJson.h"

std::optional<InfoInterAds> InfoInterAds::Parse(std::string_view text, std::string* error) {
    engine::Result<Json> json = engine::ParseJson(text);
    if (!json) {
        *error = json.error().ToString();
        return std::nullopt;
    }
    if (!json->is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    InfoInterAds info;
    info.Configs.clear();
    JsonReader reader(*json, "");
    info.Level = reader.Int("Level");
    if (reader.ok()) {
        auto it = json->find("Configs");
        if (it == json->end() || !it->is_array()) {
            reader.Fail("Configs is not an array of integers");
        } else {
            for (const Json& value : *it) {
                const std::optional<int> config = JsonInt32(value);
                if (!config) {
                    reader.Fail("Configs is not an array of integers");
                    break;
                }
                info.Configs.push_back(*config);
            }
        }
    }
    if (reader.ok() && info.Configs.empty()) {
        reader.Fail("Configs is empty");
    }
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return info;
}
