/*
 * Plays tweens by turning elapsed time into an eased fraction and handing it to the Apply of the
 * concrete kind: value, rotation, punch, jump, path or sequence. A tween that runs by itself is
 * stepped through Advance, which spends the delay, counts passes and finishes. A tween inside a
 * sequence is placed at a point of the timeline through GotoLocal, with the sequence starting and
 * completing it. Both routes meet in ApplyPass, and start values are captured once, when play
 * first reaches the tween. Callbacks may kill the tween that runs them, so killed is read again
 * before work goes on.
 */
#include "engine/tween/TweenCore.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {
// Frame times are floats: a pass counts as ended within a microsecond of its end.
constexpr double kEps = 1e-6;

void Call(const std::function<void()>& fn) {
    if (fn) {
        auto copy = fn; // the callback may replace itself
        copy();
    }
}
} // namespace

// Returning b itself at e == 1 avoids the rounding error of a + (b - a). Other values of e are not
// clamped, so an e above 1 goes past b.
float LerpValue(float a, float b, float e) {
    return e == 1.0f ? b : a + (b - a) * e;
}
int LerpValue(int a, int b, float e) {
    if (e == 1.0f) {
        return b;
    }
    // From 0 to 10 at e = 0.26 gives 2.6, which rounds to 3. Float holds integers exactly only up
    // to 16777216, so larger goals rely on the e == 1 branch to be hit exactly.
    return Mathf::RoundToInt(static_cast<float>(a) + static_cast<float>(b - a) * e);
}
Vector2 LerpValue(Vector2 a, Vector2 b, float e) {
    return e == 1.0f ? b : Vector2{a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e};
}
Vector3 LerpValue(Vector3 a, Vector3 b, float e) {
    return e == 1.0f ? b : Vector3::LerpUnclamped(a, b, e);
}
Color LerpValue(Color a, Color b, float e) {
    if (e == 1.0f) {
        return b;
    }
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}

TweenCore::TweenCore() : holdFrame(Time::frameCount()) {}

// The flag is set before Startup and onStart, so a callback that completes this tween does not
// start it a second time. Callers must check killed afterwards.
void TweenCore::EnsureStarted() {
    if (!started) {
        started = true;
        Startup();
        Call(onStart);
    }
}

// Odd Yoyo passes are mirrored before easing, so they retrace the same curve backwards: progress
// 0.25 of pass 1 is evaluated at 0.75. With two Yoyo passes the last one therefore ends on the
// start value.
void TweenCore::ApplyPass(double progress, int loopIndex) {
    double p = std::clamp(progress, 0.0, 1.0);
    if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) {
        p = 1.0 - p;
    }
    Apply(Easing::Evaluate(ease, static_cast<float>(p)));
}

void TweenCore::Advance(float dt) {
    if (killed || !playing || complete) {
        return;
    }
    double step = dt;
    if (delayElapsed < delay) {
        delayElapsed += step;
        if (delayElapsed < delay - kEps) {
            return;
        }
        // Time beyond the delay goes into the first pass: with a delay of 0.5, 0.4 already waited
        // and a step of 0.25, 0.15 is played. Just under the delay this is a tiny negative number,
        // which the clamp in ApplyPass absorbs.
        step = delayElapsed - delay;
        delayElapsed = delay;
    }
    EnsureStarted();
    if (killed) {
        return;
    }
    StartNextPass();
    elapsed += step;
    // Several passes may end within one long frame.
    for (int guard = 0; guard < 100000; ++guard) {
        if (duration > 0.0f && elapsed < duration - kEps) {
            ApplyPass(elapsed / duration, completedLoops);
            if (!killed) {
                Call(onUpdate);
            }
            return;
        }
        // The index is passed before it is incremented, because Yoyo needs the parity of the pass
        // that is ending.
        ApplyPass(1.0, completedLoops);
        ++completedLoops;
        if (killed) {
            return;
        }
        Call(onUpdate);
        if (killed) {
            return;
        }
        Call(onStepComplete);
        if (killed) {
            return;
        }
        if (loops >= 0 && completedLoops >= PassCount()) {
            elapsed = duration;
            Finish();
            return;
        }
        // The overshoot is carried over: with duration 1 and elapsed 2.5, two passes end in this
        // call and the third is shown at 0.5.
        elapsed = duration > 0.0f ? std::max(0.0, elapsed - duration) : 0.0;
        // The reset waits until the next pass really begins, so the end value stays visible when a
        // pass ends with the frame. Yoyo needs none, as its next pass begins where this one ended.
        resetDue = loopType == LoopType::Restart;
        if (duration <= 0.0f || elapsed <= kEps) {
            return; // a pass that ends exactly with the frame shows its end; a zero-length loop passes once a
                    // frame
        }
        StartNextPass();
    }
}

void TweenCore::StartNextPass() {
    if (resetDue) {
        resetDue = false;
        ResetPass();
    }
}

// complete is set before the callback, so Complete or Kill(true) called from onComplete cannot run
// it again.
void TweenCore::Finish() {
    complete = true;
    playing = false;
    Call(onComplete);
    if (autoKill && !killed) {
        Kill(false);
    }
}

void TweenCore::GotoLocal(double local) {
    if (killed) {
        return;
    }
    const int passes = PassCount();
    int loopIndex = passes - 1;
    double p = 1.0;
    if (duration > 0.0f && local < duration * passes - kEps) {
        // With duration 2 and three passes, local 5 gives index 2 and p = 0.5. At or past the end,
        // the defaults above keep the last pass at 1.
        loopIndex = std::max(0, static_cast<int>(std::floor(local / duration)));
        p = (local - loopIndex * static_cast<double>(duration)) / duration;
    }
    if (loopIndex != appliedLoop) {
        // Entering a later Restart pass resets state such as the fired callbacks of a nested
        // sequence. Moving to an earlier pass does not.
        if (loopType == LoopType::Restart && loopIndex > appliedLoop) {
            ResetPass();
        }
        appliedLoop = loopIndex;
    }
    ApplyPass(p, loopIndex);
    if (!killed) {
        Call(onUpdate);
    }
}

void TweenCore::Kill(bool completeFirst) {
    if (killed) {
        return;
    }
    if (completeFirst && !complete) {
        Complete();
        // Completing may already have killed the tween through auto-kill or a callback; going on
        // would run onKill twice.
        if (killed) {
            return;
        }
    }
    killed = true;
    playing = false;
    OnKilled();
    Call(onKill);
}

void TweenCore::Complete() {
    if (killed || complete || loops < 0) {
        return;
    }
    EnsureStarted();
    if (killed) {
        return;
    }
    delayElapsed = delay;
    // Jumps straight to the end of the last pass, so onUpdate and onStepComplete do not run for
    // the passes skipped.
    ApplyPass(1.0, PassCount() - 1);
    if (killed) {
        return;
    }
    elapsed = duration;
    completedLoops = PassCount();
    Finish();
}

void TweenCore::Rewind() {
    if (killed) {
        return;
    }
    // Before the first start no start value has been captured, so there is nothing to show.
    if (started) {
        ShowStart();
    }
    elapsed = 0.0;
    delayElapsed = 0.0;
    resetDue = false;
    completedLoops = 0;
    appliedLoop = 0;
    complete = false;
    playing = false;
}

void TweenCore::Restart() {
    if (killed) {
        return;
    }
    Rewind();
    playing = true;
    holdFrame = Time::frameCount();
}

// Rotation --------------------------------------------------------------------

void RotateTween::Startup() {
    // Captured even when start was set explicitly, because the axis-add modes turn from this
    // rotation.
    startRotation = getRotation();
    if (!startSet) {
        start = startRotation.eulerAngles();
        startSet = true;
    }
    Prepare();
}

void RotateTween::Prepare() {
    change = end - start;
    if (mode == RotateMode::Fast) {
        for (int i = 0; i < 3; ++i) {
            // From 350 to 10 the change is -340, which becomes +20. A single correction is enough
            // while the two angles are at most 540 apart.
            if (change[i] > 180.0f) {
                change[i] -= 360.0f;
            } else if (change[i] < -180.0f) {
                change[i] += 360.0f;
            }
        }
    }
}

void RotateTween::Apply(float e) {
    switch (mode) {
    case RotateMode::Fast:
    case RotateMode::FastBeyond360:
        setRotation(Quaternion::Euler(e == 1.0f ? start + change : start + change * e));
        break;
    case RotateMode::WorldAxisAdd:
        // Multiplying on the left turns about world axes, on the right about the object's own.
        // Both work from startRotation, so nothing accumulates between frames.
        setRotation(Quaternion::Euler(end * e) * startRotation);
        break;
    case RotateMode::LocalAxisAdd:
        setRotation(startRotation * Quaternion::Euler(end * e));
        break;
    }
}

// Punch -----------------------------------------------------------------------

void PunchTween::Startup() {
    if (rotation) {
        startRotation = getRotation();
        startSet = true;
        return;
    }
    ValueTween<Vector3>::Startup();
}

float PunchTween::Curve(float e) const {
    if (e <= 0.0f || e >= 1.0f) {
        return 0.0f;
    }
    // Each of the vibrato half waves alternates in sign under a linear decay. With vibrato 2 and
    // elasticity 0.5, e = 0.25 gives 0.75 and e = 0.75 gives -0.125.
    float swing = std::sin(e * static_cast<float>(std::max(1, vibrato)) * Mathf::PI);
    if (swing < 0.0f) {
        swing *= Mathf::Clamp01(elasticity);
    }
    return (1.0f - e) * swing;
}

void PunchTween::Apply(float e) {
    // Here end holds the punch vector rather than a goal, and the offset is added to the captured
    // start, not to the current value.
    const Vector3 offset = end * Curve(e);
    if (rotation) {
        setRotation(startRotation * Quaternion::Euler(offset));
    } else {
        setter(start + offset);
    }
}

// Jump ------------------------------------------------------------------------

Vector3 JumpTween::Evaluate(float e) const {
    if (e == 1.0f) {
        return end;
    }
    Vector3 p = Vector3::LerpUnclamped(start, end, e);
    const float hops = e * static_cast<float>(std::max(1, jumps));
    const float f = hops - std::floor(hops);
    // 4f(1 - f) is 0 at take-off and landing and 1 at mid-hop. With two jumps, e = 0.25 gives f =
    // 0.5, so the height is exactly power.
    p.y += power * 4.0f * f * (1.0f - f);
    return p;
}

// Path ------------------------------------------------------------------------

namespace {
// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents there.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}
} // namespace

void PathTween::Startup() {
    std::vector<Vector3> points{getter()};
    for (const Vector3& w : waypoints) {
        // Consecutive equal points, including a first waypoint at the current position, would add
        // segments of zero length.
        if (w != points.back()) {
            points.push_back(w);
        }
    }
    samples.clear();
    if (type == PathType::Linear || points.size() < 3) {
        samples = points;
    } else {
        const int steps = std::max(1, resolution);
        const size_t n = points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            // The outermost segments have no neighbour on one side, so their own end point stands
            // in for it.
            const Vector3 p0 = points[i == 0 ? 0 : i - 1];
            const Vector3 p3 = points[i + 2 < n ? i + 2 : n - 1];
            // Stops short of t = 1 because the next segment begins with that point; the final
            // point is added after the loop. Three points at resolution 10 give 21 samples.
            for (int k = 0; k < steps; ++k) {
                samples.push_back(CatmullRom(p0, points[i], points[i + 1], p3,
                                             static_cast<float>(k) / static_cast<float>(steps)));
            }
        }
        samples.push_back(points.back());
    }
    lengths.assign(samples.size(), 0.0f);
    for (size_t i = 1; i < samples.size(); ++i) {
        // Running distance from the start; it never decreases, which the binary search in PointAt
        // depends on.
        lengths[i] = lengths[i - 1] + Vector3::Distance(samples[i - 1], samples[i]);
    }
}

Vector3 PathTween::PointAt(float e) const {
    if (samples.empty()) {
        return getter();
    }
    const float total = lengths.back();
    if (e >= 1.0f || total <= 0.0f) {
        return samples.back();
    }
    if (e <= 0.0f) {
        return samples.front();
    }
    const float d = e * total;
    // Finds the first sample beyond d. As lengths[0] is 0 and d is not negative, i is at least 1
    // and i - 1 is valid. With lengths 0, 3, 7 and e = 0.5, d is 3.5, i is 2 and f is 0.125.
    const size_t i =
        static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), d) - lengths.begin());
    if (i >= samples.size()) {
        return samples.back();
    }
    const float span = lengths[i] - lengths[i - 1];
    const float f = span > 0.0f ? (d - lengths[i - 1]) / span : 0.0f;
    return Vector3::LerpUnclamped(samples[i - 1], samples[i], f);
}

void PathTween::Apply(float e) {
    setter(PointAt(e));
}

// Sequence --------------------------------------------------------------------

void SequenceCore::AddItem(Item item) {
    // upper_bound puts an item after those with the same time, so ties keep the order in which
    // they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), item.at,
                                [](double at, const Item& existing) { return at < existing.at; });
    const double end = item.at + (item.tween ? item.tween->FullDuration() : 0.0);
    lastInsertAt = item.at;
    items.insert(pos, std::move(item));
    appendPoint = std::max(appendPoint, end); // the next Append goes after everything placed so far
    duration = static_cast<float>(std::max<double>(duration, end));
}

void SequenceCore::Startup() {
    // Child lengths are read again, since a child's delay or loops may have changed after it was
    // added.
    double end = appendPoint;
    for (const Item& item : items) {
        end = std::max(end, item.at + (item.tween ? item.tween->FullDuration() : 0.0));
    }
    duration = static_cast<float>(end);
}

void SequenceCore::Apply(float e) {
    Goto(static_cast<double>(e) * duration);
}

void SequenceCore::Goto(double target) {
    if (target >= position - kEps) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            // Items are sorted by time, so no later one can be due either.
            if (item.at > target + kEps) {
                break;
            }
            if (!item.tween) {
                // Only ResetPass clears fired, so moving backwards does not make a callback run
                // again.
                if (!item.fired) {
                    item.fired = true;
                    Call(item.callback);
                    if (killed) {
                        return;
                    }
                }
                continue;
            }
            TweenCore& child = *item.tween;
            if (child.complete || child.killed) {
                continue;
            }
            // One lost target ends the whole sequence, not just the child.
            if (!child.TargetsAlive()) {
                Kill(false);
                return;
            }
            // Starting a child only when the playhead reaches it lets it read the value that
            // earlier children left behind.
            if (!child.started) {
                child.started = true;
                child.Startup();
                Call(child.onStart);
                if (killed) {
                    return;
                }
            }
            const double local = std::max(0.0, target - item.at);
            child.GotoLocal(local);
            if (killed) {
                return;
            }
            if (local >= child.FullDuration() - kEps) {
                // Marked here instead of through Finish, so auto-kill does not apply and the child
                // can be played again in a later pass.
                child.complete = true;
                Call(child.onComplete);
                if (killed) {
                    return;
                }
            }
        }
    } else {
        // Goes from last to first so that, where children change the same value, the earliest
        // writes last and its value stands.
        for (size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            if (!item.tween || !item.tween->started) {
                continue;
            }
            const double full = item.tween->FullDuration();
            const double local = std::clamp(target - item.at, 0.0, full);
            item.tween->GotoLocal(local);
            if (killed) {
                return;
            }
            if (local < full - kEps) {
                // Lets forward play drive this child again, since completed children are skipped
                // there.
                item.tween->complete = false;
            }
        }
    }
    position = target;
}

void SequenceCore::ResetPass() {
    // Reverse order again leaves the earliest child's start value in place. Children stay started,
    // so later passes reuse the start values they captured first.
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        item.fired = false;
        if (item.tween && item.tween->started) {
            item.tween->GotoLocal(0.0);
            item.tween->ResetPass();
            item.tween->complete = false;
            item.tween->appliedLoop = 0;
        }
    }
    position = 0.0;
}

void SequenceCore::ShowStart() {
    ResetPass();
}

void SequenceCore::OnKilled() {
    for (Item& item : items) {
        if (item.tween) {
            item.tween->killed = true;
            item.tween->playing = false;
            // Carries the kill down into nested sequences.
            item.tween->OnKilled();
        }
    }
}

} // namespace engine::detail
