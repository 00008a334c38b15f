/*
 * Moves the hand along a path read from the marker points, looping while the object is enabled,
 * and deactivates the object at the first joystick input.
 */
#include "game/ui/TutHand.h"

#include "engine/core/GameObject.h"
#include "engine/input/Joystick.h"
#include "game/flow/Constants.h"

void TutHand::OnEnable() {
    // The positions are read once, so points moved later do not change the path.
    if (!pathsFilled) {
        pathsFilled = true;
        for (const engine::Ref<engine::RectTransform>& point : listTransPoint) {
            if (const engine::RectTransform* p = point.get()) {
                p->Sync();
                paths.push_back(p->transform()->position());
            }
        }
    }
    // A tween kept from an earlier showing is replayed instead of being built again.
    if (tween.IsActive()) {
        tween.Restart();
        return;
    }
    if (!transHands || paths.empty()) {
        return;
    }
    tween = engine::Tweens::DOPath(transHands->transform(), paths, 2.0f, engine::PathType::Linear, 10)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart);
}

void TutHand::OnDisable() {
    tween.Rewind();
}

void TutHand::Update() {
    const engine::Joystick* joystick = engine::Joystick::Get(Constants::MAIN_JOINSTICK);
    if (joystick->Horizontal() != 0.0f || joystick->Vertical() != 0.0f) {
        gameObject()->SetActive(false);
    }
}
