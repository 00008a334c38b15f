/*
 * Parses the end-of-level rewards from JSON in file order, refusing an entry whose NumberWin is
 * below 1 and a table without entries.
 */
#include "game/data/DataRewardEndGame.h"

#include "game/data/TableLoad.h"

engine::Result<DataRewardEndGame> DataRewardEndGame::FromJson(const Json& json) {
    return engine::ReadObject<DataRewardEndGame>(
        json, [&](engine::JsonReader& r, const Json& o, DataRewardEndGame& table) {
            const Where top;
            r.ReadObjects(
                o, top, "Datas",
                [&](const Json& item, const Where& w) {
                    RewardEndGame reward;
                    ReadReward(r, item, w, true, reward);
                    if (reward.NumberWin < 1) {
                        r.FailAt(w, "NumberWin", "NumberWin must be at least 1");
                    }
                    table.Datas.push_back(reward);
                    return r.ok();
                },
                true);
            // The reward sequence wraps round to its first entry, so a list that is present but
            // empty is refused too.
            if (table.Datas.empty()) {
                r.FailAt(top, "Datas", "Datas is empty");
            }
        });
}
