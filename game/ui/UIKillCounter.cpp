/*
 * Keeps a row of markers in which killCount is both the number of hiders shown alive and the index
 * of the next marker to restore. Init sizes the row from the level, Clear empties it, and the
 * death and revive events move that boundary one step down or up. The marker list only grows, so
 * later levels reuse what earlier ones made and hide the surplus.
 */
#include "game/ui/UIKillCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/characters/Character.h"
#include "game/characters/MatchContext.h"
#include "game/flow/GameManager.h"

void UIKillCounterItem::SetAlive(bool isAlive) {
    if (!imgDead) {
        return;
    }
    imgDead->gameObject()->SetActive(!isAlive);
    engine::Transform* t = imgDead->transform();
    // A punch still running from an earlier death would keep writing the scale, so it is killed
    // before the reset.
    engine::Tweens::Kill(t);
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (!isAlive) {
        engine::Tweens::DOPunchScale(t, {1.3f, 1.3f, 1.3f}, 0.5f, 5, 1.0f);
    }
}

void UIKillCounter::Awake() {
    Character::OnDie.Subscribe(this, [this](Character* dead) { OnCharacterDie(dead); });
    GameManager::OnRevive.Subscribe(this, [this] { OnRevive(); });
}

void UIKillCounter::Init() {
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    killCount = level ? static_cast<int>(level->Hiders().size()) : 0;
    for (int i = 0; i < killCount; ++i) {
        if (static_cast<size_t>(i) >= killCounterItems.size()) {
            UIKillCounterItem* item = killCounterPrefab ? killCounterPrefab(transform()) : nullptr;
            if (!item) {
                engine::Log::Error("The hider tally has no marker template");
                // Without a new marker the count is cut to those already set up, so the loops
                // below stay in range.
                killCount = i;
                break;
            }
            killCounterItems.emplace_back(item);
        }
        UIKillCounterItem* item = killCounterItems[static_cast<size_t>(i)].get();
        item->gameObject()->SetActive(true);
        item->SetAlive(true);
    }
    if (itemSpacing > 0.0f) {
        // Positions are symmetric about zero: three markers with a spacing of 40 land at -40, 0
        // and 40.
        for (int i = 0; i < killCount; ++i) {
            if (auto* rt = killCounterItems[static_cast<size_t>(i)]->GetComponent<engine::RectTransform>()) {
                rt->SetAnchoredPosition(
                    {(static_cast<float>(i) - static_cast<float>(killCount - 1) * 0.5f) * itemSpacing, 0.0f});
            }
        }
    }
    for (size_t i = static_cast<size_t>(killCount); i < killCounterItems.size(); ++i) {
        killCounterItems[i]->gameObject()->SetActive(false);
    }
}

void UIKillCounter::Clear() {
    killCount = 0;
    for (const engine::Ref<UIKillCounterItem>& item : killCounterItems) {
        item->gameObject()->SetActive(false);
    }
}

void UIKillCounter::OnCharacterDie(Character* character) {
    if (!character || !HasFlag(character->GetRole(), Role::Hider)) {
        return;
    }
    // More deaths than markers (a hider added after the tally was built) cross out nothing more.
    if (killCount <= 0) {
        return;
    }
    // With 3 alive the count drops to 2 and the marker at index 2 is crossed out; a revive
    // restores index 2 first and then counts back to 3.
    killCount -= 1;
    killCounterItems[static_cast<size_t>(killCount)]->SetAlive(false);
}

void UIKillCounter::OnRevive() {
    if (MatchContext::CurrentMode() != GameMode::HIDE) {
        return;
    }
    if (static_cast<size_t>(killCount) >= killCounterItems.size()) {
        return; // nothing crossed out to restore
    }
    killCounterItems[static_cast<size_t>(killCount)]->SetAlive(true);
    killCount += 1;
}
