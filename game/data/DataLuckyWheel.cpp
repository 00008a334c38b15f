/*
 * Loads the lucky wheel's table from JSON and draws a random slot from it. Loading fills the daily
 * spin count, the wheel's slots and the free-reward milestones, then checks the values that must
 * hold for the table as a whole.
 */
#include "game/data/DataLuckyWheel.h"

#include "engine/time/Random.h"
#include "game/data/TableLoad.h"

// The result is an index into ListDataRewrds. An empty list also gives 0, so the caller must not
// index with it before knowing that the list has entries.
int DataLuckyWheel::GetIdLuckyWheel() const {
    return ListDataRewrds.empty() ? 0 : engine::Random::Range(0, static_cast<int>(ListDataRewrds.size()));
}

engine::Result<DataLuckyWheel> DataLuckyWheel::FromJson(const Json& json) {
    static constexpr std::pair<const char*, TypeGift> gifts[] = {
        {"GOLD", TypeGift::GOLD}, {"MINI_CEW", TypeGift::MINI_CEW}, {"X5_GOLD", TypeGift::X5_GOLD},
        {"HAT", TypeGift::HAT},   {"SKIN", TypeGift::SKIN},         {"PET", TypeGift::PET}};
    return engine::ReadObject<DataLuckyWheel>(
        json, [&](engine::JsonReader& r, const Json& o, DataLuckyWheel& table) {
            const Where top;
            r.ReadInt(o, top, "NumberSpinDaily", table.NumberSpinDaily, true);
            r.ReadObjects(
                o, top, "ListDataRewrds",
                [&](const Json& item, const Where& w) {
                    // Starts fresh for each entry, so nothing carries over from the slot before.
                    DataRewardLuckyWheel slot;
                    r.ReadChoice(item, w, "Type", gifts, slot.Type, true);
                    r.ReadInt(item, w, "IdType", slot.IdType);
                    r.ReadInt(item, w, "Amount", slot.Amount);
                    r.ReadInt(item, w, "NumberCoinReplace", slot.NumberCoinReplace);
                    table.ListDataRewrds.push_back(slot);
                    return r.ok();
                },
                true);
            r.ReadObjects(
                o, top, "ListDataReceiveFrees",
                [&](const Json& item, const Where& w) {
                    RewardEndGame milestone;
                    ReadReward(r, item, w, false, milestone);
                    table.ListDataReceiveFrees.push_back(milestone);
                    return r.ok();
                },
                true);
            // Zero spins a day is accepted; -1 is refused.
            if (table.NumberSpinDaily < 0) {
                r.FailAt(top, "NumberSpinDaily", "NumberSpinDaily must not be negative");
            }
            // A wheel without slots is refused, since there would be nothing to draw.
            if (table.ListDataRewrds.empty()) {
                r.FailAt(top, "ListDataRewrds", "ListDataRewrds is empty");
            }
        });
}
