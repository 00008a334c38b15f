#pragma once
// The hider tally: one marker per hider of the level, crossed out from the
// last one backwards as hiders are caught; a revived player hider gets the
// last crossed marker back. Markers are made on demand and kept between levels.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <functional>
#include <vector>

class Character;

class UIKillCounterItem : public engine::Component {
public:
    /// Shown when this marker's hider is caught.
    engine::Ref<engine::Image> imgDead;

    void SetAlive(bool isAlive);
    bool IsAlive() const { return !imgDead || !imgDead->gameObject()->activeSelf(); }
};

class UIKillCounter : public engine::Component {
public:
    /// Makes one marker under the given parent.
    std::function<UIKillCounterItem*(engine::Transform* parent)> killCounterPrefab;
    /// Canvas units between the centres of neighbouring markers; Init lays the
    /// shown markers out in one row centred on this object (0: left as made).
    float itemSpacing = 0.0f;

    /// Rebuilt at every level's pre-start from the level's hiders.
    void Init();
    /// Hides every marker (the level they counted is going).
    void Clear();
    void OnCharacterDie(Character* character);
    void OnRevive();

    /// Hiders still alive, as the markers show.
    int KillCount() const { return killCount; }
    const std::vector<engine::Ref<UIKillCounterItem>>& Items() const { return killCounterItems; }

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<UIKillCounterItem>> killCounterItems;
    int killCount = 0;
};
