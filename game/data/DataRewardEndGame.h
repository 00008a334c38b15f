#pragma once
// The end-of-level rewards, earned one after the other; after the last one
// the sequence starts over at the first.
#include "engine/storage/Json.h"
#include "game/data/RewardEndGame.h"

#include <string>
#include <vector>

class DataRewardEndGame {
public:
    std::vector<RewardEndGame> Datas;

    /// From {"Datas":[{"Type":"SKIN","Id":12,"NumberWin":2,"NumberCoinReplace":200}, ...]};
    /// the list must not be empty and every NumberWin must be at least 1.
    static engine::Result<DataRewardEndGame> FromJson(const engine::Json& json);
};
