#include "game/data/DataRewardEndGame.h"

#include "game/data/TableLoad.h"

std::optional<DataRewardEndGame> DataRewardEndGame::FromJson(const Json& json, std::string* error) {
    DataRewardEndGame table;
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    JsonReader reader(json, "");
    reader.Objects("Datas", [&](JsonReader& item) {
        RewardEndGame reward;
        reward.Type = ReadTypeEquipment(item, "Type");
        reward.Id = item.Int("Id");
        reward.NumberWin = item.Int("NumberWin");
        reward.NumberCoinReplace = item.Int("NumberCoinReplace");
        if (item.ok() && reward.NumberWin < 1) {
            item.Fail("NumberWin must be at least 1");
        }
        table.Datas.push_back(reward);
    });
    if (reader.ok() && table.Datas.empty()) {
        reader.Fail("Datas is empty");
    }
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return table;
}
