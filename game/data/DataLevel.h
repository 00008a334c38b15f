#pragma once
// The level-progress record, stored under "DataLevel" as compact JSON with its
// members in declaration order: {"level":4,"isKeyCollected":false,"displayLevel":17}.
#include "engine/core/Result.h"

#include <climits>
#include <string>
#include <string_view>

class DataLevel {
public:
    /// The first-run record is (1, 1, false). Note the argument order differs from the field order.
    DataLevel(int level = 1, int displayLevel = 1, bool isKeyCollected = false)
        : level(level), isKeyCollected(isKeyCollected), displayLevel(displayLevel) {}

    /// Build index of the level scene to load (the first level scene is 1).
    int Level() const { return level; }
    void SetLevel(int value) { level = value; }
    /// The current level's key pickup was already collected.
    bool IsKeyCollected() const { return isKeyCollected; }
    void SetIsKeyCollected(bool value) { isKeyCollected = value; }
    /// Level number shown to the player; grows by one with every win.
    int DisplayLevel() const { return displayLevel; }
    /// The display level after a win: one more, staying at the top of the int range.
    int NextDisplayLevel() const { return displayLevel < INT_MAX ? displayLevel + 1 : INT_MAX; }
    void SetDisplayLevel(int value) { displayLevel = value; }

    std::string ToJson() const;
    /// Parses the stored form. Members found by name replace the first-run
    /// values; a text that is not a JSON object, a member of the wrong type, or
    /// a level or display level below 1 gives an error naming the member.
    static engine::Result<DataLevel> FromJson(std::string_view text);

    bool operator==(const DataLevel&) const = default;

private:
    int level;
    bool isKeyCollected;
    int displayLevel;
};
