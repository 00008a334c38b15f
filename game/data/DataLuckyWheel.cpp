#include "game/data/DataLuckyWheel.h"

#include "engine/time/Random.h"
#include "game/data/TableLoad.h"

int DataLuckyWheel::GetIdLuckyWheel() const {
    return ListDataRewrds.empty() ? 0 : engine::Random::Range(0, static_cast<int>(ListDataRewrds.size()));
}

std::optional<DataLuckyWheel> DataLuckyWheel::FromJson(const Json& json, std::string* error) {
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    static constexpr std::pair<const char*, TypeGift> gifts[] = {
        {"GOLD", TypeGift::GOLD}, {"MINI_CEW", TypeGift::MINI_CEW}, {"X5_GOLD", TypeGift::X5_GOLD},
        {"HAT", TypeGift::HAT},   {"SKIN", TypeGift::SKIN},         {"PET", TypeGift::PET}};
    DataLuckyWheel table;
    JsonReader reader(json, "");
    table.NumberSpinDaily = reader.Int("NumberSpinDaily");
    reader.Objects("ListDataRewrds", [&](JsonReader& item) {
        DataRewardLuckyWheel slot;
        slot.Type = ReadEnumName(item, "Type", gifts);
        slot.IdType = item.IntOr("IdType", 0);
        slot.Amount = item.IntOr("Amount", 0);
        slot.NumberCoinReplace = item.IntOr("NumberCoinReplace", 0);
        table.ListDataRewrds.push_back(slot);
    });
    reader.Objects("ListDataReceiveFrees", [&](JsonReader& item) {
        RewardEndGame milestone;
        milestone.Type = ReadTypeEquipment(item, "Type");
        milestone.Id = item.Int("Id");
        milestone.NumberWin = item.Int("NumberWin");
        milestone.NumberCoinReplace = item.IntOr("NumberCoinReplace", 0);
        table.ListDataReceiveFrees.push_back(milestone);
    });
    if (reader.ok() && table.NumberSpinDaily < 0) {
        reader.Fail("NumberSpinDaily must not be negative");
    }
    if (reader.ok() && table.ListDataRewrds.empty()) {
        reader.Fail("ListDataRewrds is empty");
    }
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return table;
}
