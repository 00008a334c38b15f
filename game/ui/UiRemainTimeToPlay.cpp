#include "game/ui/UiRemainTimeToPlay.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "game/data/Helper.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <algorithm>

void UiRemainTimeToPlay::ActiveUI(bool isActive) {
    gameObject()->SetActive(isActive);
    if (txtTime) {
        txtTime->color = engine::Color::white();
    }
}

void UiRemainTimeToPlay::SetLayout(float time) {
    timeRemain = std::max(time, 0.0f);
    const GameManager* gm = GameManager::Instance.get();
    const LevelManager* level = gm ? gm->CurrentLevelManager() : nullptr;
    const float full = level ? level->TimeToPlay() : 0.0f;
    if (imgTimeRunner) {
        imgTimeRunner->fillAmount = full > 0.0f ? 1.0f - timeRemain / full : 1.0f;
    }
    // Nearest whole second, halves to the even one; the text changes only with it.
    const int seconds = engine::Mathf::RoundToInt(timeRemain);
    if (seconds == shownSeconds) {
        return;
    }
    const bool hadText = shownSeconds >= 0;
    shownSeconds = seconds;
    if (timeRemain < 5.0f && hadText) {
        RunFxOverTime();
    }
    if (txtTime) {
        txtTime->text = Helper::FormatTime(seconds / 60, seconds % 60, false);
    }
}

void UiRemainTimeToPlay::RunFxOverTime() {
    ++fxCount;
    if (!txtTime) {
        return;
    }
    txtTime->color = engine::Color::red();
    engine::Transform* t = txtTime->transform();
    engine::Tweens::Kill(t);
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::DOPunchScale(t, {1.2f, 1.2f, 1.2f}, 0.2f, 5, 1.0f);
}
