/*
 * Shows or hides a mark by enabling or disabling the component, and turns it toward the camera on
 * every update. OnEnable starts a timed appearance, which Update ends after duration. ShowFor goes
 * through the same path and then overwrites the state OnEnable left, so timeStart and blinksDone
 * decide which of the two endings applies.
 */
#include "game/characters/SuspiciousIndicator.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/art/Art.h"

void SuspiciousIndicator::Awake() {
    engine::SkeletonAnimation* anim = gameObject()->GetComponent<engine::SkeletonAnimation>();
    animation = anim ? anim : gameObject()->AddComponent<engine::SkeletonAnimation>();
    if (!sprite) {
        sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
    }
    warning = Art::SuspicionTexture(false);
    alerted = Art::SuspicionTexture(true);
}

void SuspiciousIndicator::Start() {
    FindCamera();
}

void SuspiciousIndicator::FindCamera() {
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamera = camera;
    }
}

void SuspiciousIndicator::RunAnimation() {
    // Reset ahead of the null check, so a running sequence ends even when there is no animation to
    // play.
    blinksDone = -1;
    engine::SkeletonAnimation* anim = animation.get();
    if (!anim) {
        return;
    }
    if (!anim->valid()) {
        anim->Initialize(false);
    }
    anim->timeScale = 1.0f;
    anim->animationState()->SetAnimation(0, "appear", false);
}

void SuspiciousIndicator::OnEnable() {
    if (engine::SpriteRenderer* s = sprite.get()) {
        s->SetEnabled(true);
    }
    SetAlerted(true);
    RunAnimation();
    timeStart = engine::Time::time();
}

void SuspiciousIndicator::OnDisable() {
    blinksDone = -1; // hiding ends any sequence
    if (engine::SpriteRenderer* s = sprite.get()) {
        s->SetEnabled(false);
    }
}

void SuspiciousIndicator::ShowFor(float) {
    // Hiding first makes Show a real change when the mark is already up. The assignments must
    // follow Show, because OnEnable picks the alerted texture, sets timeStart and, through
    // RunAnimation, clears blinksDone.
    Hide();
    Show();
    SetAlerted(false);
    timeStart = OwnedBySequence;
    sequenceStart = engine::Time::time();
    blinksDone = 0;
}

void SuspiciousIndicator::Update() {
    if (!mainCamera) {
        FindCamera(); // a camera made after the mark first showed
    }
    if (engine::Camera* camera = mainCamera.get()) {
        const engine::Vector3 toCamera = camera->transform()->position() - transform()->position();
        // A zero vector gives no direction to look in, so the last rotation is kept.
        if (!(toCamera == engine::Vector3::zero())) {
            transform()->SetRotation(engine::Quaternion::LookRotation(toCamera, engine::Vector3::up()));
        }
    }
    const float now = engine::Time::time();
    if (blinksDone >= 0) {
        // Deadlines count from sequenceStart, so late frames do not add up, and one long frame can
        // pass several steps. The mark appears at 0 s, replays at 1.167 s and 2.334 s, and hides
        // at 3.501 s.
        while (blinksDone < BlinkCount &&
               now - sequenceStart >= BlinkInterval * static_cast<float>(blinksDone + 1)) {
            ++blinksDone;
            const int done = blinksDone;
            RunAnimation(); // replays "appear" (and would end the sequence: keep it)
            blinksDone = done;
            if (done == BlinkCount) {
                Hide();
                return;
            }
        }
    }
    if (timeStart != OwnedBySequence && now - timeStart >= duration) {
        Hide();
    }
}

void SuspiciousIndicator::SetAlerted(bool value) {
    if (engine::SpriteRenderer* s = sprite.get()) {
        s->sprite = value ? alerted : warning;
    }
}
