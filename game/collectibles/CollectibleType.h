#pragma once
// The kinds of resource a pickup grants.
enum class CollectibleType { Gold = 0, Speed = 1, Key = 2, Invisible = 3, ReduceDetectRange = 4 };
