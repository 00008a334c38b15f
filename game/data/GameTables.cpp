#include "game/data/GameTables.h"

#include "game/data/TableLoad.h"

GameTables GameTables::Load(const std::string& folder) {
    GameTables tables;
    auto load = [&]<typename T>(std::shared_ptr<const T>& out, const char* file) {
        std::string error;
        out = LoadTable<T>(folder + "/" + file, &error);
        if (!out) {
            tables.errors.push_back(error);
        }
    };
    load(tables.dataTexture, "DataTexture.json");
    load(tables.dataRewardEndGame, "DataRewardEndGame.json");
    load(tables.dataLuckyWheel, "DataLuckyWheel.json");
    load(tables.dataShopSkin, "DataShopSkin.json");
    load(tables.dataTextureSkin, "DataTextureSkin.json");
    return tables;
}
