/*
 * Loads the five tables independently: one that fails leaves its pointer null and adds a line to
 * errors, and the others still load.
 */
#include "game/data/GameTables.h"

#include "game/data/TableLoad.h"

GameTables GameTables::Load(const std::string& folder) {
    GameTables tables;
    // T is deduced from the pointer passed in, which also selects the table type to parse.
    auto load = [&]<typename T>(std::shared_ptr<const T>& out, const char* file) {
        auto table = LoadTable<T>(folder + "/" + file);
        if (table) {
            out = std::move(*table);
        } else {
            tables.errors.push_back(table.error().ToString());
        }
    };
    load(tables.dataTexture, "DataTexture.json");
    load(tables.dataRewardEndGame, "DataRewardEndGame.json");
    load(tables.dataLuckyWheel, "DataLuckyWheel.json");
    load(tables.dataShopSkin, "DataShopSkin.json");
    load(tables.dataTextureSkin, "DataTextureSkin.json");
    return tables;
}
