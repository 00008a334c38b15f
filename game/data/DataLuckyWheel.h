#pragma once
// The lucky wheel: its slots in wheel order, the daily video-spin allowance
// and the milestone rewards for total spins.
#include "engine/storage/Json.h"
#include "game/data/RewardEndGame.h"

#include <string>
#include <vector>

/// What a wheel slot gives. The wheel pays GOLD, HAT, SKIN and PET; other values give nothing.
enum class TypeGift { GOLD = 0, MINI_CEW = 1, X5_GOLD = 2, HAT = 4, SKIN = 5, PET = 6 };

struct DataRewardLuckyWheel {
    TypeGift Type = TypeGift::GOLD;
    int IdType = 0;            // item id for HAT, SKIN, PET
    int Amount = 0;            // coins for GOLD
    int NumberCoinReplace = 0; // coins given instead of an owned item
};

class DataLuckyWheel {
public:
    /// Video spins allowed per day; also the default of the stored daily count.
    int NumberSpinDaily = 0;
    std::vector<DataRewardLuckyWheel> ListDataRewrds;
    std::vector<RewardEndGame> ListDataReceiveFrees;

    /// A slot index drawn uniformly from [0, slot count); 0 when there are no slots.
    int GetIdLuckyWheel() const;

    static engine::Result<DataLuckyWheel> FromJson(const engine::Json& json);
};
