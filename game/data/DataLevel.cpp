/*
 * Converts the level-progress record to and from its JSON text. Both directions use the same three
 * member names, so a renamed member must change in both.
 */
#include "game/data/DataLevel.h"

#include "engine/storage/Json.h"

#include <climits>

using engine::Json;

std::string DataLevel::ToJson() const {
    Json j = Json::object();
    j["level"] = level;
    j["isKeyCollected"] = isKeyCollected;
    j["displayLevel"] = displayLevel;
    return engine::WriteJson(j);
}

// The callback fills a record that starts with the first-run values; level 1 is accepted and 0 is
// refused.
engine::Result<DataLevel> DataLevel::FromJson(std::string_view text) {
    return engine::ParseObject<DataLevel>(text, [](engine::JsonReader& r, const Json& o, DataLevel& record) {
        const engine::JsonReader::Where top;
        // Level numbers start at 1; a record below that is damaged, not a level.
        r.ReadInt(o, top, "level", record.level, 1, INT_MAX);
        r.ReadBool(o, top, "isKeyCollected", record.isKeyCollected);
        r.ReadInt(o, top, "displayLevel", record.displayLevel, 1, INT_MAX);
    });
}
