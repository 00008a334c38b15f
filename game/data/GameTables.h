#pragma once
// The designer-filled tables, loaded once from content/tables and shared
// read-only by everything that reads them.
#include "game/data/DataLuckyWheel.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataShopSkin.h"
#include "game/data/DataTexture.h"
#include "game/data/DataTextureSkin.h"

#include <memory>
#include <string>
#include <vector>

struct GameTables {
    std::shared_ptr<const DataTexture> dataTexture;
    std::shared_ptr<const DataRewardEndGame> dataRewardEndGame;
    std::shared_ptr<const DataLuckyWheel> dataLuckyWheel;
    std::shared_ptr<const DataShopSkin> dataShopSkin;
    std::shared_ptr<const DataTextureSkin> dataTextureSkin;
    /// One line per table that could not be loaded (that table is then missing).
    std::vector<std::string> errors;

    /// Loads every table from `folder` (content/tables).
    static GameTables Load(const std::string& folder);
};
