#pragma once
// Internal: the state and stepping of one tween or sequence. Reached only
// through TweenHandle (weak) and owned by the TweenRunner or a parent sequence.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

class TweenCore {
public:
    TweenCore();
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool autoKill = true;
    bool unscaled = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    Ref<GameObject> target; // the object the tween changes (none for a sequence)
    Ref<GameObject> link;
    bool hasTarget = false;
    bool hasLink = false;

    // State.
    double elapsed = 0.0; // within the current pass
    double delayElapsed = 0.0;
    int completedLoops = 0;
    int appliedLoop = 0; // pass last applied while nested
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool resetDue = false; // a Restart loop ended; the next pass starts over first
    int holdFrame = 0;     // not advanced in this frame (made or restarted during it)
    std::weak_ptr<TweenCore> parent;

    bool TargetsAlive() const {
        return (!hasTarget || target.get() != nullptr) && (!hasLink || link.get() != nullptr);
    }
    bool IsNested() const { return !parent.expired(); }
    /// Passes, with endless loops counted once (as inside a sequence).
    int PassCount() const { return loops < 1 ? 1 : loops; }
    double FullDuration() const { return static_cast<double>(duration) * PassCount(); }

    /// Top-level stepping by dt seconds.
    void Advance(float dt);
    /// Nested: shows the state `local` seconds after this tween's start in its sequence.
    void GotoLocal(double local);
    void Kill(bool completeFirst);
    void Complete();
    void Rewind();
    void Restart();

    /// Reads the start state (first start only).
    virtual void Startup() {}
    /// Shows eased progress e of one pass.
    virtual void Apply(float e) = 0;
    /// A new pass starts over (sequences reset their items).
    virtual void ResetPass() {}
    /// Shows the start state (Rewind).
    virtual void ShowStart() { ApplyPass(0.0, 0); }
    virtual void OnKilled() {}

protected:
    void EnsureStarted();
    void StartNextPass();
    void ApplyPass(double progress, int loopIndex);
    void Finish();
};

// Unclamped interpolation (Back and Elastic overshoot); exactly b at e = 1.
float LerpValue(float a, float b, float e);
int LerpValue(int a, int b, float e);
Vector2 LerpValue(Vector2 a, Vector2 b, float e);
Vector3 LerpValue(Vector3 a, Vector3 b, float e);
Color LerpValue(Color a, Color b, float e);

/// Getter/setter tween of one value type.
template <typename T>
class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
    bool startSet = false;

    void Startup() override {
        if (!startSet) {
            start = getter();
            startSet = true;
        }
        Prepare();
    }
    void Apply(float e) override { setter(Evaluate(e)); }
    virtual T Evaluate(float e) const { return LerpValue(start, end, e); }
    /// Recomputes what depends on start and end.
    virtual void Prepare() {}

    void ChangeValues(T s, T e) {
        start = s;
        end = e;
        startSet = true;
        Prepare();
    }
    void ChangeStart(T s) {
        start = s;
        startSet = true;
        Prepare();
    }
    void ChangeEnd(T e) {
        end = e;
        if (startSet) {
            Prepare();
        }
    }
};

/// Euler-angle turn of a transform (world or local).
class RotateTween final : public ValueTween<Vector3> {
public:
    RotateMode mode = RotateMode::Fast;
    std::function<Quaternion()> getRotation;
    std::function<void(Quaternion)> setRotation;
    Quaternion startRotation;
    Vector3 change;

    void Startup() override;
    void Prepare() override;
    void Apply(float e) override;
};

/// Decaying swing about the start (position, scale or rotation).
class PunchTween final : public ValueTween<Vector3> {
public:
    int vibrato = 10;
    float elasticity = 1.0f;
    bool rotation = false;
    std::function<Quaternion()> getRotation;
    std::function<void(Quaternion)> setRotation;
    Quaternion startRotation;

    void Startup() override;
    void Apply(float e) override;
    /// Offset factor at eased progress e: 0 at both ends.
    float Curve(float e) const;
};

class JumpTween final : public ValueTween<Vector3> {
public:
    float power = 1.0f;
    int jumps = 1;
    Vector3 Evaluate(float e) const override;
};

class PathTween final : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    std::vector<Vector3> waypoints;
    PathType type = PathType::Linear;
    int resolution = 10;
    std::vector<Vector3> samples;
    std::vector<float> lengths; // cumulative, per sample

    void Startup() override;
    void Apply(float e) override;
    Vector3 PointAt(float e) const;
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items; // ordered by start time, then by insertion
    double appendPoint = 0.0;
    double lastInsertAt = 0.0;
    double position = 0.0;

    SequenceCore() { ease = Ease::Linear; }
    void AddItem(Item item);
    void Startup() override;
    void Apply(float e) override;
    void ResetPass() override;
    void ShowStart() override;
    void OnKilled() override;
    void Goto(double target);
};

} // namespace engine::detail
