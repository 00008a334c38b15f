#pragma once
// What the top bar is told changed.
enum class TypeItem { Coin = 0, Key = 1 };
