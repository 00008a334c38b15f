#pragma once
// Tweens: values that move from their current state to a goal over time on
// the main thread. They advance in the frame's Timed phase with scaled frame
// time (frozen at time scale 0) unless SetUpdate(true) asks for real time; a
// tween made during a frame first moves on the next one. Every completion
// callback runs in the Timed phase. Every tween has a target object (the
// transform's, or the one a value tween changes) held by a weak handle: when
// the object is destroyed the tween is killed (no completion callback) and
// never calls its setter again.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// How a tween repeats: from the start each time, or back and forth.
enum class LoopType { Restart, Yoyo };
/// Fast: each Euler axis turns the short way (at most 180°, one 360° correction);
/// FastBeyond360: exactly target - current; WorldAxisAdd / LocalAxisAdd: the given
/// Euler angles are added to the current rotation in world or local axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
/// Linear: straight segments; CatmullRom: a smooth curve through the points.
enum class PathType { Linear, CatmullRom };

template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Color>;

namespace detail {
class TweenCore;
}

/// A cheap copyable reference to a tween. Every method is safe on a finished,
/// killed or empty handle (it then does nothing). Setters return the handle for chaining.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    /// Seconds to wait before the first pass (not repeated between loops).
    TweenHandle SetDelay(float seconds) const;
    /// Number of passes; -1 repeats forever.
    TweenHandle SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
    TweenHandle OnStart(std::function<void()> fn) const;
    /// After every applied step.
    TweenHandle OnUpdate(std::function<void()> fn) const;
    /// At the end of each pass.
    TweenHandle OnStepComplete(std::function<void()> fn) const;
    /// Once, when the last pass ends (or Complete / Kill(true)); not when killed otherwise.
    TweenHandle OnComplete(std::function<void()> fn) const;
    /// When the tween is killed, for whatever reason (also after completing with auto-kill).
    TweenHandle OnKill(std::function<void()> fn) const;
    /// false keeps a finished tween (not destroyed when finished) so it can be restarted.
    TweenHandle SetAutoKill(bool autoKill = true) const;
    /// true: advance with unscaled (real) frame time, also at time scale 0.
    TweenHandle SetUpdate(bool unscaled) const;
    /// Kills the tween when `object` is destroyed.
    TweenHandle SetLink(GameObject* object) const;

    /// Stops for good; with complete = true the value first jumps to its end and OnComplete runs.
    void Kill(bool complete = false) const;
    /// Jumps to the end and completes (does nothing for endless loops).
    TweenHandle Complete() const;
    /// Back to the start value (and the delay) and plays again.
    TweenHandle Restart() const;
    /// Back to the start value, paused.
    TweenHandle Rewind() const;
    TweenHandle Play() const;
    TweenHandle Pause() const;

    /// Alive (not killed); a finished tween with auto-kill off stays active.
    bool IsActive() const;
    /// Active, not paused and not finished.
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds of one pass, without the delay.
    float Duration() const;
    /// Seconds played in the current pass.
    float Elapsed() const;

    /// Retargets a value tween (To, moves, scales, rotations' Euler goals) while it runs:
    /// elapsed time and duration are kept, so it still ends on time, on the new end.
    template <TweenValue T>
    TweenHandle ChangeValues(T start, T end) const;
    template <TweenValue T>
    TweenHandle ChangeStartValue(T start) const;
    template <TweenValue T>
    TweenHandle ChangeEndValue(T end) const;

    bool operator==(const TweenHandle& o) const { return core.lock() == o.core.lock(); }

protected:
    friend class SequenceHandle;
    friend struct TweenAccess;
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> c) : core(std::move(c)) {}
    std::weak_ptr<detail::TweenCore> core;
};

/// A timeline of tweens and callbacks played as one tween (default ease Linear).
/// Tweens placed in it are driven by it only (control the sequence, not them);
/// items are added before the sequence starts playing.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    /// Places the tween at the end of the timeline (after its own delay).
    SequenceHandle Append(const TweenHandle& tween) const;
    /// Places the tween at the start time of the item added last.
    SequenceHandle Join(const TweenHandle& tween) const;
    /// Places the tween at `atSeconds` from the start.
    SequenceHandle Insert(float atSeconds, const TweenHandle& tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle AppendCallback(std::function<void()> fn) const;
    SequenceHandle InsertCallback(float atSeconds, std::function<void()> fn) const;

    SequenceHandle SetEase(Ease ease) const { return Same(TweenHandle::SetEase(ease)); }
    SequenceHandle SetDelay(float seconds) const { return Same(TweenHandle::SetDelay(seconds)); }
    SequenceHandle SetLoops(int loops, LoopType t = LoopType::Restart) const {
        return Same(TweenHandle::SetLoops(loops, t));
    }
    SequenceHandle OnStart(std::function<void()> fn) const {
        return Same(TweenHandle::OnStart(std::move(fn)));
    }
    SequenceHandle OnUpdate(std::function<void()> fn) const {
        return Same(TweenHandle::OnUpdate(std::move(fn)));
    }
    SequenceHandle OnStepComplete(std::function<void()> fn) const {
        return Same(TweenHandle::OnStepComplete(std::move(fn)));
    }
    SequenceHandle OnComplete(std::function<void()> fn) const {
        return Same(TweenHandle::OnComplete(std::move(fn)));
    }
    SequenceHandle OnKill(std::function<void()> fn) const { return Same(TweenHandle::OnKill(std::move(fn))); }
    SequenceHandle SetAutoKill(bool autoKill = true) const {
        return Same(TweenHandle::SetAutoKill(autoKill));
    }
    SequenceHandle SetUpdate(bool unscaled) const { return Same(TweenHandle::SetUpdate(unscaled)); }
    SequenceHandle SetLink(GameObject* object) const { return Same(TweenHandle::SetLink(object)); }

private:
    friend struct TweenAccess;
    explicit SequenceHandle(std::weak_ptr<detail::TweenCore> c) : TweenHandle(std::move(c)) {}
    SequenceHandle Same(const TweenHandle&) const { return *this; }
};

namespace Tweens {

/// A value tween from getter() (read when the tween starts) to end over `duration` seconds.
/// Integers round to the nearest value (ties to even). `target` is the object whose state
/// the setter changes: the tween ends with it. Without a target, getter or setter an error
/// is logged and no tween is made.
template <TweenValue T>
TweenHandle To(GameObject* target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float duration);

/// World (DOMove*) and parent-relative (DOLocalMove) position moves.
TweenHandle DOMove(Transform* t, Vector3 end, float duration);
TweenHandle DOLocalMove(Transform* t, Vector3 end, float duration);
TweenHandle DOMoveX(Transform* t, float end, float duration);
TweenHandle DOMoveY(Transform* t, float end, float duration);
TweenHandle DOMoveZ(Transform* t, float end, float duration);
/// Turns to the Euler angles `euler` (degrees) in world or local space; see RotateMode.
TweenHandle DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
/// Local scale.
TweenHandle DOScale(Transform* t, Vector3 end, float duration);
TweenHandle DOScale(Transform* t, float end, float duration);
TweenHandle DOScaleX(Transform* t, float end, float duration);
TweenHandle DOScaleY(Transform* t, float end, float duration);
TweenHandle DOScaleZ(Transform* t, float end, float duration);
/// Pushes the local position / scale / rotation (Euler degrees) by `punch`, then swings
/// back and forth about the start `vibrato` times, decaying, and ends exactly at the start.
/// elasticity in [0, 1]: how far the swings go past the start (0 = never).
TweenHandle DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1.0f);
TweenHandle DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
/// Moves to the world point `end` in `jumps` hops, each rising `power` units above
/// the straight line; ends exactly on `end`.
TweenHandle DOJump(Transform* t, Vector3 end, float power, int jumps, float duration);
TweenHandle DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float duration);
/// Moves through the world points at constant speed, from the current position.
/// `resolution` is the number of samples per segment of a curved path.
TweenHandle DOPath(Transform* t, std::vector<Vector3> points, float duration,
                   PathType type = PathType::Linear, int resolution = 10);
TweenHandle DOLocalPath(Transform* t, std::vector<Vector3> points, float duration,
                        PathType type = PathType::Linear, int resolution = 10);
/// Opacity (alpha in 0…1) of `target` through a getter and setter.
TweenHandle DOFade(GameObject* target, std::function<float()> get, std::function<void(float)> set, float end,
                   float duration);
/// Image fill amount (0…1) of `target`.
TweenHandle DOFillAmount(GameObject* target, std::function<float()> get, std::function<void(float)> set,
                         float end, float duration);
/// UI anchored position of `target`.
TweenHandle DOAnchorPos(GameObject* target, std::function<Vector2()> get, std::function<void(Vector2)> set,
                        Vector2 end, float duration);

SequenceHandle NewSequence();

/// Kills every tween whose target or link is this object; returns how many.
int Kill(GameObject* target, bool complete = false);
int Kill(Transform* target, bool complete = false);
bool IsTweening(GameObject* target);
void KillAll(bool complete = false);
/// Tweens alive in the current world (top level, sequences count once).
int ActiveCount();

} // namespace Tweens
} // namespace engine
