#pragma once
// One reward: an item of a kind, earned after NumberWin wins (end-of-level list)
// or NumberWin total wheel spins (the wheel's milestones).
#include "game/data/TypeEquipment.h"

struct RewardEndGame {
    TypeEquipment Type = TypeEquipment::SKIN;
    int Id = 0;
    /// Wins needed (end-of-level list; at least 1) or total spins needed (milestones).
    int NumberWin = 1;
    /// Coins given instead when the item is already owned (end-of-level list only).
    int NumberCoinReplace = 0;
};
