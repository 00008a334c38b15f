#pragma once
// The suspicion mark a computer Seeker shows over its head: it pops up
// ("appear") when a chase starts and hides itself after `duration` seconds,
// or blinks through a fixed sequence when the countdown warns the player.
// It always turns to face the camera. It lives on its own object inside the
// character and shows while this component is enabled (its object stays
// active, so showing and hiding it is a flag, not an activation).
#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

class SuspiciousIndicator : public engine::Component {
public:
    /// The sequence of ShowFor: this long between the appearances, three times.
    static constexpr float BlinkInterval = 1.167f;
    static constexpr int BlinkCount = 3;
    /// timeStart while a ShowFor sequence owns the mark (it does not hide by itself).
    static constexpr float OwnedBySequence = -1.0f;

    /// Shows the mark for its blinking sequence, restarting it; `time` does not change the sequence.
    void ShowFor(float time);
    /// Shows the mark for `duration` seconds (it plays "appear"); nothing when already shown.
    void Show() { SetEnabled(true); }
    void Hide() { SetEnabled(false); }
    bool IsShown() const { return enabled() && gameObject()->activeInHierarchy(); }
    /// Stops the sequence and plays "appear" on track 0 once.
    void RunAnimation();
    float TimeStart() const { return timeStart; }
    bool InSequence() const { return blinksDone >= 0; }

    /// Seconds the mark stays once shown by Show.
    float duration = 2.0f;
    /// Found on (or added to) the mark's object when it wakes.
    engine::Ref<engine::SkeletonAnimation> animation;
    /// Its sprite, when it has one: "?" while warning, "!" for a chase.
    engine::Ref<engine::SpriteRenderer> sprite;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetAlerted(bool alerted);
    void FindCamera();

    engine::Ref<engine::Camera> mainCamera;
    float timeStart = 0.0f;
    float sequenceStart = 0.0f;
    int blinksDone = -1; // appearances of the running sequence after its first; -1: none runs
    engine::TexturePtr warning, alerted;
};

/// The mark as the characters' model names it.
using Indicator = SuspiciousIndicator;
