// Every reader of outside text (the stored level record, the remote
// interstitial pattern, the table files) given damaged versions of valid
// input: each either reads a value or reports why, and never crashes.
#include "engine/time/Random.h"
#include "game/data/DataLevel.h"
#include "game/data/GameTables.h"
#include "game/data/TableLoad.h"
#include "game/flow/InfoInterAds.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::string Mutate(std::string text) {
    const int edits = engine::Random::Range(1, 6);
    static const std::string alphabet = "{}[]\":,0123456789-eE.truefalsn \\\x01\xff";
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(text.size())));
        const char c =
            alphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alphabet.size())))];
        switch (engine::Random::Range(0, 3)) {
        case 0:
            text[at] = c;
            break;
        case 1:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
            break;
        default:
            text.erase(at, static_cast<size_t>(engine::Random::Range(1, 8)));
            break;
        }
    }
    return text;
}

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
    const std::string pattern = R"({"Level":3,"Configs":[0,1]})";
    auto file = [](const char* name) {
        auto json = engine::ReadJsonFile(std::string(HS_CONTENT_DIR) + "/tables/" + name);
        return json ? json->dump() : std::string{};
    };
    const std::string rewards = file("DataRewardEndGame.json"), wheel = file("DataLuckyWheel.json"),
                      shop = file("DataShopSkin.json"), texture = file("DataTexture.json"),
                      skins = file("DataTextureSkin.json");
    for (int i = 0; i < 3000; ++i) {
        const engine::Result<DataLevel> level = DataLevel::FromJson(Mutate(record));
        EXPECT_TRUE(level || !level.error().reason.empty());
        const engine::Result<InfoInterAds> info = InfoInterAds::Parse(Mutate(pattern));
        EXPECT_TRUE(info ? !info->Configs.empty() : !info.error().reason.empty());
        if (i % 10 == 0) {
            ParseTable<DataRewardEndGame>(Mutate(rewards));
            ParseTable<DataLuckyWheel>(Mutate(wheel));
            ParseTable<DataShopSkin>(Mutate(shop));
            ParseTable<DataTexture>(Mutate(texture));
            ParseTable<DataTextureSkin>(Mutate(skins));
        }
    }
}
