/*
 * Keeps the gold text and the key slots in step with the player's profile. Start subscribes to the
 * player data's item event and paints both values without animation; after that an event either
 * refills the slots and moves the key panel, or counts the gold text and pops the coin. Balances
 * are read from the profile at each refresh, and a missing profile reads as 0.
 */
#include "game/ui/UiTop.h"

#include "engine/core/GameObject.h"
#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"

#include <algorithm>
#include <string>

int UiTop::Gold() {
    const Profile* profile = MatchContext::CurrentProfile();
    return profile ? profile->GetGold() : 0;
}

int UiTop::Keys() {
    const Profile* profile = MatchContext::CurrentProfile();
    return profile ? profile->GetKey() : 0;
}

void UiTop::Start() {
    if (btnSetting) {
        btnSetting->onClick.Subscribe(this, [this] { OnClickBtnSetting(); });
    }
    if (PlayerDataManager* data = MatchContext::CurrentPlayerData()) {
        data->actionUITop.Subscribe(this, [this](TypeItem type) { UpdateUIHaveAnim(type); });
    }
    UpdateUiGold(0);
    UpdateLayoutKey(false);
}

void UiTop::UpdateUiGold(int _type) {
    if (_type == static_cast<int>(TypeItem::Coin) && txtGold) {
        txtGold->text = std::to_string(Gold());
    }
}

void UiTop::UpdateUIHaveAnim(TypeItem _type) {
    if (_type == TypeItem::Key) {
        UpdateLayoutKey(true);
    } else {
        SetTextCoin(Gold());
        PlayAnimationScale(transCoin ? transCoin->transform() : nullptr);
    }
}

void UiTop::UpdateLayoutKey(bool isAni) {
    // With 2 keys, slots 0 and 1 get KeyHeld and the rest KeyEmpty; counts above 3 are treated as
    // 3.
    const int held = std::min(Keys(), 3);
    for (size_t i = 0; i < listImgKeys.size(); ++i) {
        if (engine::Image* slot = listImgKeys[i].get()) {
            slot->color = static_cast<int>(i) < held ? KeyHeld : KeyEmpty;
        }
    }
    if (!isAni || !objKey) {
        return;
    }
    engine::RectTransform* panel = objKey.get();
    engine::GameObject* go = panel->gameObject();
    // A move still running is stopped first, so two tweens do not fight over the panel. The new
    // one goes to y -50, waits a second and rises to 135; both heights are absolute, so an
    // interrupted run does not shift where the panel comes to rest.
    engine::Tweens::Kill(go);
    const auto get = [panel] { return panel->anchoredPosition(); };
    const auto set = [panel](engine::Vector2 p) { panel->SetAnchoredPosition(p); };
    const engine::Vector2 start = panel->anchoredPosition();
    engine::Tweens::DOAnchorPos(go, get, set, {start.x, -50.0f}, 1.0f).OnComplete([go, get, set, start] {
        engine::Tweens::DOAnchorPos(go, get, set, {start.x, 135.0f}, 1.0f).SetDelay(1.0f);
    });
}

void UiTop::SetTextCoin(int _coin) {
    if (!txtGold) {
        return;
    }
    // SetAutoKill(false) keeps the finished tween active, so it is built once and later calls
    // restart it from tmpCoin, the last number the count wrote.
    if (!tweenCoin.IsActive()) {
        engine::GameObject* target = txtGold->gameObject();
        tweenCoin = engine::Tweens::To<int>(
                        target, [this] { return tmpCoin; },
                        [this](int v) {
                            tmpCoin = v;
                            txtGold->text = std::to_string(v);
                        },
                        _coin, 0.3f)
                        .SetAutoKill(false)
                        .OnComplete([this] {
                            // The balance is read again here, so the text ends on the real amount
                            // even if gold changed during the count.
                            tmpCoin = Gold();
                            txtGold->text = std::to_string(tmpCoin);
                        });
        return;
    }
    tweenCoin.ChangeValues<int>(tmpCoin, _coin).Restart();
}

void UiTop::PlayAnimationScale(engine::Transform* transformScale) {
    if (!transformScale) {
        return;
    }
    engine::Tweens::Kill(transformScale);
    // Ends on an absolute scale of 1, so a pop cut short by the next one does not leave the coin
    // enlarged.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::DOScale(transformScale, 1.4f, 0.1f))
        .Append(engine::Tweens::DOScale(transformScale, 1.0f, 0.05f));
}
