#pragma once
// The top bar: the gold balance (counted up or down when it changes, the coin
// popping), three key slots that drop into view when a key is picked up, and
// a settings button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/TypeItem.h"

#include <vector>

class UiTop : public engine::Component {
public:
    /// Key slot colours: a held key and an empty slot.
    static constexpr engine::Color KeyHeld{1.0f, 0.78f, 0.16f, 1.0f};
    static constexpr engine::Color KeyEmpty{0.15f, 0.15f, 0.22f, 0.55f};

    engine::Ref<engine::Text> txtGold;
    engine::Ref<engine::Button> btnSetting;
    engine::Ref<engine::RectTransform> transCoin;
    std::vector<engine::Ref<engine::Image>> listImgKeys;
    engine::Ref<engine::RectTransform> objKey;

    /// Shows the balance at once (0 = gold; other kinds leave it).
    void UpdateUiGold(int _type);
    void UpdateUIHaveAnim(TypeItem _type);
    /// Fills the key slots from the key count; with isAni the key panel drops in and goes back up.
    void UpdateLayoutKey(bool isAni);
    /// Counts the gold text from what it showed last to `_coin` over 0.3 s.
    void SetTextCoin(int _coin);
    void PlayAnimationScale(engine::Transform* transformScale);
    void OnClickBtnSetting() {}

protected:
    void Start() override;

private:
    static int Gold();
    static int Keys();

    engine::TweenHandle tweenCoin;
    int tmpCoin = 0;
};
