#pragma once
// Loading a table file: read the JSON, build the table, explain a failure.
#include "engine/storage/Json.h"
#include "game/data/RewardEndGame.h"
#include "game/data/TypeEquipment.h"

#include <memory>
#include <string>

using engine::Json;
using Where = engine::JsonReader::Where;

/// Reads `path` (engine::ReadJsonFile: missing, a folder, too large, not JSON)
/// and builds the table with T::FromJson(json). The error names the file.
template <typename T>
engine::Result<std::shared_ptr<const T>> LoadTable(const std::string& path) {
    engine::Result<Json> json = engine::ReadJsonFile(path);
    if (!json) {
        return json.error();
    }
    engine::Result<T> table = T::FromJson(*json);
    if (!table) {
        return engine::Error{path, 0, table.error().reason};
    }
    return std::shared_ptr<const T>(std::make_shared<const T>(std::move(*table)));
}

/// A member holding "HAT", "SKIN" or "PET".
inline bool ReadTypeEquipment(engine::JsonReader& r, const Json& o, const Where& w, const char* key,
                              TypeEquipment& out) {
    static constexpr std::pair<const char*, TypeEquipment> names[] = {
        {"HAT", TypeEquipment::HAT}, {"SKIN", TypeEquipment::SKIN}, {"PET", TypeEquipment::PET}};
    return r.ReadChoice(o, w, key, names, out, true);
}

/// A reward: Type, Id, NumberWin and NumberCoinReplace (optional unless `coinsRequired`).
inline bool ReadReward(engine::JsonReader& r, const Json& o, const Where& w, bool coinsRequired,
                       RewardEndGame& out) {
    return ReadTypeEquipment(r, o, w, "Type", out.Type) && r.ReadInt(o, w, "Id", out.Id, true) &&
           r.ReadInt(o, w, "NumberWin", out.NumberWin, true) &&
           r.ReadInt(o, w, "NumberCoinReplace", out.NumberCoinReplace, coinsRequired);
}
