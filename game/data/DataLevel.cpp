#include "game/data/DataLevel.h"

#include "engine/storage/Json.h"

using engine::Json;

std::string DataLevel::ToJson() const {
    Json j = Json::object();
    j["level"] = level;
    j["isKeyCollected"] = isKeyCollected;
    j["displayLevel"] = displayLevel;
    return engine::WriteJson(j);
}

engine::Result<DataLevel> DataLevel::FromJson(std::string_view text) {
    return engine::ParseObject<DataLevel>(text, [](engine::JsonReader& r, const Json& o, DataLevel& record) {
        const engine::JsonReader::Where top;
        r.ReadInt(o, top, "level", record.level);
        r.ReadBool(o, top, "isKeyCollected", record.isKeyCollected);
        r.ReadInt(o, top, "displayLevel", record.displayLevel);
    });
}
