#include "game/ui/UiRemainTimeToPlay.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "game/characters/MatchContext.h"
#include "game/data/Helper.h"
#include "game/services/SoundManager.h"

#include <algorithm>
#include <cmath>

void UiRemainTimeToPlay::ActiveUI(bool isActive) {
    gameObject()->SetActive(isActive);
    if (txtTime) {
        txtTime->color = engine::Color::white();
    }
}

void UiRemainTimeToPlay::SetLayout(float time) {
    timeRemain = std::max(time, 0.0f);
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    const float full = level ? level->TimeToPlay() : 0.0f;
    if (imgTimeRunner) {
        // In steps finer than a pixel of the bar, so the UI's mesh is rebuilt
        // when the bar visibly grows, not every frame.
        constexpr float kFillSteps = 512.0f;
        const float fill = full > 0.0f ? std::clamp(1.0f - timeRemain / full, 0.0f, 1.0f) : 1.0f;
        imgTimeRunner->fillAmount = std::round(fill * kFillSteps) / kFillSteps;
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
    if (txtTime) {
        txtTime->color = engine::Color::red();
        engine::Transform* t = txtTime->transform();
        engine::Tweens::Kill(t);
        t->SetLocalScale({1.0f, 1.0f, 1.0f});
        engine::Tweens::DOPunchScale(t, {1.2f, 1.2f, 1.2f}, 0.2f, 5, 1.0f);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundOverTime();
    }
}
