#pragma once
// The mode of a match, drawn when play is tapped.
enum class GameMode { NONE = 0, HIDE = 1, SEEK = 2 };
