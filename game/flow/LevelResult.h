#pragma once
// The outcome of a level; decided once per match (until a revive clears it).
enum class LevelResult { NotDecided = 0, Win = 1, Lose = 2 };
