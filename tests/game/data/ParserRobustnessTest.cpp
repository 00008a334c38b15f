// Every reader of outside text in the game's data (the stored level record,
// the table files) given damaged versions of valid input: each either reads a
// value or reports why, and never crashes.
#include "engine/time/Random.h"
#include "game/data/DataLevel.h"
#include "game/data/GameTables.h"
#include "game/data/TableLoad.h"
#include "tests/common/MutateText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

template <typename T>
void ParseTable(const std::string& text) {
    if (auto json = engine::ParseJson(text)) {
        engine::Result<T> table = T::FromJson(*json);
        EXPECT_TRUE(table || !table.error().reason.empty());
    } else {
        EXPECT_FALSE(json.error().reason.empty());
    }
}
} // namespace

TEST(ParserRobustness, DamagedInputIsReadOrRefusedWithAReason) {
    engine::Random::InitState(2026);
    const std::string record = R"({"level":4,"isKeyCollected":false,"displayLevel":17})";
    auto file = [](const char* name) {
        auto json = engine::ReadJsonFile(std::string(HS_CONTENT_DIR) + "/tables/" + name);
        return json ? json->dump() : std::string{};
    };
    const std::string rewards = file("DataRewardEndGame.json"), wheel = file("DataLuckyWheel.json"),
                      shop = file("DataShopSkin.json"), texture = file("DataTexture.json"),
                      skins = file("DataTextureSkin.json");
    for (int i = 0; i < 3000; ++i) {
        const engine::Result<DataLevel> level = DataLevel::FromJson(MutateText(record));
        EXPECT_TRUE(level || !level.error().reason.empty());
        if (i % 10 == 0) {
            ParseTable<DataRewardEndGame>(MutateText(rewards));
            ParseTable<DataLuckyWheel>(MutateText(wheel));
            ParseTable<DataShopSkin>(MutateText(shop));
            ParseTable<DataTexture>(MutateText(texture));
            ParseTable<DataTextureSkin>(MutateText(skins));
        }
    }
}
