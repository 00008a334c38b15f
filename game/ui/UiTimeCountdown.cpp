/*
 * Counts seconds down on screen: Setup loads the start value and shows the object, then Update
 * steps the number and hides the object at zero.
 */
#include "game/ui/UiTimeCountdown.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/characters/MatchContext.h"

#include <algorithm>
#include <string>

void UiTimeCountdown::Setup() {
    time = 0.0f;
    indexTime = timeCountdown;
    ShowNumber();
    gameObject()->SetActive(true);
    if (txtTitle) {
        txtTitle->text = MatchContext::CurrentMode() == GameMode::HIDE ? TitleHide : TitleSeek;
    }
}

void UiTimeCountdown::Update() {
    time += engine::Time::deltaTime();
    if (time <= 1.0f) {
        return;
    }
    // The overshoot past one second is dropped, so steps run slightly long. From 3 the text goes
    // to 2, 1 and 0, and the object hides in the same update that writes 0.
    time = 0.0f;
    indexTime = std::max(indexTime - 1, 0);
    ShowNumber();
    if (indexTime <= 0) {
        gameObject()->SetActive(false);
    }
}

void UiTimeCountdown::ShowNumber() {
    if (!txtTime) {
        return;
    }
    txtTime->text = std::to_string(indexTime);
    // Each new number lands with a small pop.
    engine::Transform* t = txtTime->transform();
    engine::Tweens::Kill(t);
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::DOPunchScale(t, {0.35f, 0.35f, 0.35f}, 0.35f, 4, 0.5f);
}
