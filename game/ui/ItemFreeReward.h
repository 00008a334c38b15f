#pragma once
// One milestone marker on the lucky wheel's progress bar: the item earned
// after a number of wheel spins, placed along the bar (which spans 20 spins),
// ticked once owned. Set up when the milestone is reached, it grants the
// item and announces it with the reward popup.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RewardEndGame.h"

class UiController;

class ItemFreeReward : public engine::Component {
public:
    static constexpr engine::Color BgOwned{0.24f, 0.76f, 0.48f, 1.0f};
    static constexpr engine::Color BgToReach{0.35f, 0.37f, 0.47f, 1.0f};

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> txtIcon; ///< the icon's caption
    engine::Ref<engine::Text> txtNumberSpin;
    engine::Ref<engine::GameObject> ObjTick;
    engine::Ref<engine::Image> imgBg;
    engine::Ref<UiController> uiController;
    /// Length of the wheel's progress bar, in canvas units.
    float WidthBar = 800.0f;

    /// `data.NumberWin` is the total of wheel spins that earns the item.
    void Init(const RewardEndGame& data);
};
