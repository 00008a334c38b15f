/*
 * Builds tweens and sequences and implements the handles that steer them. A factory checks its
 * target, fills a core with an end value and accessors, and registers it with the current runner,
 * which does the stepping. Callers get handles that refer weakly to the core, so calls on a
 * finished or killed tween do nothing. Settings reach any live core, while control calls are
 * refused for a tween inside a sequence. Sequences take items only until they start, and each item
 * is placed at a time in seconds from the sequence's beginning.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace engine {

using detail::TweenCore;

// The one place that turns cores into handles and back, for the free functions below. Get returns
// null once the core is gone, but still returns a killed one that something holds.
struct TweenAccess {
    static TweenHandle Make(const std::shared_ptr<TweenCore>& c) { return TweenHandle(c); }
    static SequenceHandle MakeSequence(const std::shared_ptr<TweenCore>& c) { return SequenceHandle(c); }
    static std::shared_ptr<TweenCore> Get(const TweenHandle& h) { return h.core.lock(); }
};

namespace {

std::shared_ptr<TweenCore> Live(const std::weak_ptr<TweenCore>& w) {
    // Null for an empty handle, a destroyed core or a killed one. A completed tween that was not
    // killed still counts as live.
    auto c = w.lock();
    return c && !c->killed ? c : nullptr;
}

// Control of a tween placed in a sequence goes through the sequence.
std::shared_ptr<TweenCore> Controllable(const std::weak_ptr<TweenCore>& w) {
    auto c = Live(w);
    if (c && c->IsNested()) {
        // Only the nested case warns; a dead or empty handle gives null quietly.
        Log::Warning("A tween inside a sequence is controlled through its sequence; the call is ignored");
        return nullptr;
    }
    return c;
}

TweenHandle Register(const std::shared_ptr<TweenCore>& t) {
    TweenRunner* runner = TweenRunner::Current();
    // The handle does not own the core, so without a runner the new tween is dropped here and the
    // caller gets an empty handle, on which chained calls are harmless.
    if (runner == nullptr) {
        return {};
    }
    runner->Add(t);
    return TweenAccess::Make(t);
}

bool CheckTransform(const Transform* t, const char* what) {
    // The factories use the transform's object right after this check, so a transform without an
    // object is refused as well.
    if (t == nullptr || t->gameObject() == nullptr) {
        Log::Error(Format("{0} was asked for a missing transform; no tween was made", what));
        return false;
    }
    return true;
}

// A tween that dies with `target`: the runner kills it before a step once the
// object is gone, so its setter is never called again.
template <typename Core>
std::shared_ptr<Core> ForTarget(GameObject* target, float duration) {
    auto core = std::make_shared<Core>();
    core->target = Ref<GameObject>(target);
    // Recorded apart from the reference, which reads as null once the object is gone: the flag
    // tells a lost target from a tween that never had one, such as a sequence.
    core->hasTarget = true;
    core->duration = std::max(0.0f, duration);
    return core;
}

// A getter and setter for one property of a transform, reaching the transform
// again through its object on every use (default value once it is gone).
template <typename Get, typename Set>
auto Accessors(Transform* t, Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, const Transform&>>;
    // Holds the object, not the transform pointer, which would dangle once the object is
    // destroyed. V is the getter's result without const or reference, so values are copied out.
    const Ref<GameObject> object(t->gameObject());
    auto read = [object, get] {
        GameObject* g = object.get();
        return g ? std::invoke(get, *g->transform()) : V{};
    };
    auto write = [object, set](V v) {
        if (GameObject* g = object.get()) {
            std::invoke(set, *g->transform(), v);
        }
    };
    // Wrapping in std::function gives every property of one value type the same pair type.
    // PositionAccessors and RotationAccessors need that, because both branches of their
    // conditional must have one type, and two lambdas never do.
    return std::pair{std::function<V()>(std::move(read)), std::function<void(V)>(std::move(write))};
}

auto PositionAccessors(Transform* t, bool local) {
    return local ? Accessors(t, &Transform::localPosition, &Transform::SetLocalPosition)
                 : Accessors(t, &Transform::position, &Transform::SetPosition);
}

auto RotationAccessors(Transform* t, bool local) {
    return local ? Accessors(t, &Transform::localRotation, &Transform::SetLocalRotation)
                 : Accessors(t, &Transform::rotation, &Transform::SetRotation);
}

// Moves a whole vector property. Only the end is set here, along with the accessors; the core gets
// no start value.
template <typename Get, typename Set>
TweenHandle VectorTween(const char* what, Transform* t, float duration, Vector3 end, Get get, Set set) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::ValueTween<Vector3>>(t->gameObject(), duration);
    std::tie(core->getter, core->setter) = Accessors(t, get, set);
    core->end = end;
    return Register(core);
}

// One axis of a vector property; the other axes stay as they are each step.
template <typename Get, typename Set>
TweenHandle AxisTween(const char* what, Transform* t, float end, float duration, int axis, Get get, Set set) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::ValueTween<float>>(t->gameObject(), duration);
    const Ref<GameObject> object(t->gameObject());
    // Reads the property afresh and picks one component: axis 0 is x, 1 is y and 2 is z.
    core->getter = [object, get, axis] {
        GameObject* g = object.get();
        return g ? std::invoke(get, *g->transform())[axis] : 0.0f;
    };
    core->setter = [object, get, set, axis](float v) {
        if (GameObject* g = object.get()) {
            // Reads the current vector on each write, so tweens on different axes can run
            // together: with DOMoveX and DOMoveY on one transform, each keeps what the other
            // wrote. A vector captured once would undo the other's movement.
            Vector3 p = std::invoke(get, *g->transform());
            p[axis] = v;
            std::invoke(set, *g->transform(), p);
        }
    };
    core->end = end;
    return Register(core);
}

// The end stays in Euler angles and goes to the core together with the mode, while the accessors
// read and write the rotation itself.
TweenHandle Rotate(const char* what, Transform* t, Vector3 euler, float duration, RotateMode mode,
                   bool local) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::RotateTween>(t->gameObject(), duration);
    core->mode = mode;
    core->end = euler;
    std::tie(core->getRotation, core->setRotation) = RotationAccessors(t, local);
    return Register(core);
}

enum class PunchKind { Position, Scale, Rotation };

// All three kinds work in local space, so a punched object still follows its parent. The kind
// decides which pair of accessors is filled.
TweenHandle Punch(const char* what, Transform* t, Vector3 punch, float duration, int vibrato,
                  float elasticity, PunchKind kind) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::PunchTween>(t->gameObject(), duration);
    core->end = punch;
    core->vibrato = vibrato;
    core->elasticity = elasticity;
    switch (kind) {
    case PunchKind::Rotation:
        // The flag goes with the rotation accessors; the other two kinds leave it alone and fill
        // the vector pair instead.
        core->rotation = true;
        std::tie(core->getRotation, core->setRotation) = RotationAccessors(t, true);
        break;
    case PunchKind::Scale:
        std::tie(core->getter, core->setter) =
            Accessors(t, &Transform::localScale, &Transform::SetLocalScale);
        break;
    case PunchKind::Position:
        std::tie(core->getter, core->setter) = PositionAccessors(t, true);
        break;
    }
    return Register(core);
}

TweenHandle Jump(const char* what, Transform* t, Vector3 end, float power, int jumps, float duration,
                 bool local) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::JumpTween>(t->gameObject(), duration);
    core->end = end;
    core->power = power;
    // A count of 0 or less still makes one jump.
    core->jumps = std::max(1, jumps);
    std::tie(core->getter, core->setter) = PositionAccessors(t, local);
    return Register(core);
}

TweenHandle Path(const char* what, Transform* t, std::vector<Vector3> points, float duration, PathType type,
                 int resolution, bool local) {
    if (!CheckTransform(t, what)) {
        return {};
    }
    auto core = ForTarget<detail::PathTween>(t->gameObject(), duration);
    core->waypoints = std::move(points);
    core->type = type;
    // At least 1, whatever the caller passes.
    core->resolution = std::max(1, resolution);
    std::tie(core->getter, core->setter) = PositionAccessors(t, local);
    return Register(core);
}

} // namespace

// Handle ----------------------------------------------------------------------

namespace {
// Applies a setting to a live tween; a finished, killed or empty handle ignores it.
template <typename Fn>
TweenHandle Configure(const TweenHandle& self, const std::weak_ptr<TweenCore>& core, Fn&& fn) {
    // Uses Live, not Controllable, so a tween already placed in a sequence can still be given
    // settings. The handle comes back even when nothing was applied, so a chain never breaks.
    if (auto c = Live(core)) {
        fn(*c);
    }
    return self;
}
} // namespace

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return Configure(*this, core, [ease](TweenCore& c) { c.ease = ease; });
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    return Configure(*this, core, [seconds](TweenCore& c) { c.delay = std::max(0.0f, seconds); });
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType loopType) const {
    return Configure(*this, core, [loops, loopType](TweenCore& c) {
        // Any negative count is stored as -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 gives 3.
        c.loops = loops < 0 ? -1 : std::max(1, loops);
        c.loopType = loopType;
    });
}

// Writes one setter per callback field. The lambda may capture fn by reference because Configure
// runs it before returning. A second call replaces the earlier callback, and on a dead handle fn
// is simply discarded.
#define HS_TWEEN_CALLBACK_SETTER(Method, field)                                                              \
    TweenHandle TweenHandle::Method(std::function<void()> fn) const {                                        \
        return Configure(*this, core, [&fn](TweenCore& c) { c.field = std::move(fn); });                     \
    }
HS_TWEEN_CALLBACK_SETTER(OnStart, onStart)
HS_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
HS_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
HS_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
HS_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef HS_TWEEN_CALLBACK_SETTER

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    return Configure(*this, core, [autoKill](TweenCore& c) { c.autoKill = autoKill; });
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    return Configure(*this, core, [unscaled](TweenCore& c) { c.unscaled = unscaled; });
}

TweenHandle TweenHandle::SetLink(GameObject* object) const {
    return Configure(*this, core, [object](TweenCore& c) {
        c.link = Ref<GameObject>(object);
        // Passing null removes the link. The separate flag is needed because the reference of a
        // destroyed object also reads as null.
        c.hasLink = object != nullptr;
    });
}

void TweenHandle::Kill(bool complete) const {
    // The local shared pointer keeps the core alive until the call returns, even if a callback
    // makes its other holders let go. The control methods below rely on the same thing.
    if (auto c = Controllable(core)) {
        c->Kill(complete);
    }
}

TweenHandle TweenHandle::Complete() const {
    if (auto c = Controllable(core)) {
        c->Complete();
    }
    return *this;
}

TweenHandle TweenHandle::Restart() const {
    if (auto c = Controllable(core)) {
        c->Restart();
    }
    return *this;
}

TweenHandle TweenHandle::Rewind() const {
    if (auto c = Controllable(core)) {
        c->Rewind();
    }
    return *this;
}

TweenHandle TweenHandle::Play() const {
    // A completed tween is not set playing again by this call.
    if (auto c = Controllable(core); c && !c->complete) {
        c->playing = true;
    }
    return *this;
}

TweenHandle TweenHandle::Pause() const {
    if (auto c = Controllable(core)) {
        c->playing = false;
    }
    return *this;
}

bool TweenHandle::IsActive() const {
    auto c = Live(core);
    if (!c) {
        return false;
    }
    // A placed tween is active only while the sequence holding it has not been killed.
    auto p = c->parent.lock();
    return !p || !p->killed;
}

bool TweenHandle::IsPlaying() const {
    auto c = Live(core);
    if (!c) {
        return false;
    }
    if (auto p = c->parent.lock()) {
        // Inside a sequence the tween's own playing flag is not consulted: the sequence must be
        // running, and neither of the two may be complete.
        return !p->killed && p->playing && !p->complete && !c->complete;
    }
    return c->playing && !c->complete;
}

bool TweenHandle::IsComplete() const {
    // Locks the core directly instead of through Live, as do Duration and Elapsed, so a killed
    // tween still answers for as long as something holds it. After that they give false or 0.
    auto c = core.lock();
    return c && c->complete;
}

float TweenHandle::Duration() const {
    auto c = core.lock();
    return c ? c->duration : 0.0f;
}

float TweenHandle::Elapsed() const {
    auto c = core.lock();
    return c ? static_cast<float>(c->elapsed) : 0.0f;
}

namespace {
// Finds the value tween of type T, accepting int for float tweens and back.
template <typename T, typename Fn>
void WithValueTween(const std::weak_ptr<TweenCore>& weak, Fn&& fn) {
    // Passes fn the tween and a converter from T to the tween's own type, so one generic lambda
    // serves both the exact and the converted case. A dead handle returns before the error below.
    auto c = Live(weak);
    if (!c) {
        return;
    }
    if (auto* v = dynamic_cast<detail::ValueTween<T>*>(c.get())) {
        fn(*v, [](T x) { return x; });
        return;
    }
    // Decided at compile time, because the converters take numbers and would not compile for
    // vectors or colours.
    if constexpr (std::is_same_v<T, int>) {
        if (auto* v = dynamic_cast<detail::ValueTween<float>*>(c.get())) {
            fn(*v, [](int x) { return static_cast<float>(x); });
            return;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto* v = dynamic_cast<detail::ValueTween<int>*>(c.get())) {
            // Rounds instead of cutting off: an end of 2.6 on an int tween becomes 3, not 2.
            fn(*v, [](float x) { return Mathf::RoundToInt(x); });
            return;
        }
    }
    Log::Error("A tween was given new values of another kind than it moves; it is left unchanged");
}
} // namespace

template <TweenValue T>
TweenHandle TweenHandle::ChangeValues(T start, T end) const {
    // Both values go through the converter, so new float limits on an int tween are rounded alike.
    WithValueTween<T>(core, [&](auto& v, auto convert) { v.ChangeValues(convert(start), convert(end)); });
    return *this;
}

template <TweenValue T>
TweenHandle TweenHandle::ChangeStartValue(T start) const {
    WithValueTween<T>(core, [&](auto& v, auto convert) { v.ChangeStart(convert(start)); });
    return *this;
}

template <TweenValue T>
TweenHandle TweenHandle::ChangeEndValue(T end) const {
    WithValueTween<T>(core, [&](auto& v, auto convert) { v.ChangeEnd(convert(end)); });
    return *this;
}

// The template bodies are in a source file, so other files can link only to the types instantiated
// here. A new value type needs its own line below.
#define HS_TWEEN_VALUE_TYPE(T)                                                                               \
    template TweenHandle TweenHandle::ChangeValues<T>(T, T) const;                                           \
    template TweenHandle TweenHandle::ChangeStartValue<T>(T) const;                                          \
    template TweenHandle TweenHandle::ChangeEndValue<T>(T) const;                                            \
    template TweenHandle Tweens::To<T>(GameObject*, std::function<T()>, std::function<void(T)>, T, float);
HS_TWEEN_VALUE_TYPE(float)
HS_TWEEN_VALUE_TYPE(int)
HS_TWEEN_VALUE_TYPE(Vector2)
HS_TWEEN_VALUE_TYPE(Vector3)
HS_TWEEN_VALUE_TYPE(Color)
#undef HS_TWEEN_VALUE_TYPE

// Sequence ----------------------------------------------------------------------

namespace {
// The sequence, if items may still be added to it.
std::shared_ptr<detail::SequenceCore> OpenSequence(const std::weak_ptr<TweenCore>& weak) {
    auto c = Live(weak);
    // A dead handle and a handle to an ordinary tween both end up null here and are ignored
    // without a message; only a sequence that has started logs an error.
    auto* seq = dynamic_cast<detail::SequenceCore*>(c.get());
    if (seq == nullptr) {
        return nullptr;
    }
    if (seq->started) {
        Log::Error("A sequence that has started cannot take more items; the item is ignored");
        return nullptr;
    }
    // The cast above has proved the type, so a static cast is enough and shares ownership with c.
    return std::static_pointer_cast<detail::SequenceCore>(c);
}

void Place(const std::weak_ptr<TweenCore>& weak, const TweenHandle& tween, double at) {
    auto seq = OpenSequence(weak);
    if (!seq) {
        return;
    }
    auto child = TweenAccess::Get(tween);
    // Checked before anything changes, so a refused tween leaves both itself and the sequence as
    // they were. The last test stops a sequence from being placed inside itself.
    if (!child || child->killed || child->started || child->IsNested() || child.get() == seq.get()) {
        Log::Error(
            "Only a fresh tween, not yet playing nor in another sequence, can be placed in a sequence");
        return;
    }
    // From here on the tween counts as nested. The link is weak, so a child does not keep its
    // sequence alive.
    child->parent = seq;
    const double start = at + child->delay; // a placed tween's delay moves its start
    // Cleared because it now lies in the start time and would otherwise be waited for twice:
    // placed at 1.0 with a delay of 0.5, the tween starts at 1.5.
    child->delay = 0.0f;
    seq->AddItem({start, child, {}, false});
    // Stores the point without the delay, so a tween joined to a delayed one starts at the
    // placement point, not after that delay.
    seq->lastInsertAt = at;
}
} // namespace

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    if (auto seq = OpenSequence(core)) {
        // The append point is read before Place changes the sequence.
        Place(core, tween, seq->appendPoint);
    }
    return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    if (auto seq = OpenSequence(core)) {
        // Lines up with the latest placement of any sort, so a Join after an Insert starts at the
        // inserted time.
        Place(core, tween, seq->lastInsertAt);
    }
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) const {
    if (OpenSequence(core)) {
        // Times before the start of the sequence are moved to 0.
        Place(core, tween, std::max(0.0f, atSeconds));
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    if (auto seq = OpenSequence(core)) {
        // Set to the start of the gap, before the append point moves. With the append point at 2.0
        // and a gap of 0.5, a following Join starts at 2.0 and the next Append at 2.5.
        seq->lastInsertAt = seq->appendPoint;
        seq->appendPoint += std::max(0.0f, seconds);
        // Lets a pause at the very end count towards the length; the maximum keeps a longer one
        // already reached by an inserted item.
        seq->duration = std::max(seq->duration, static_cast<float>(seq->appendPoint));
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> fn) const {
    if (auto seq = OpenSequence(core)) {
        // An item without a tween. lastInsertAt stays as it is, so a Join after a callback still
        // lines up with the last tween or gap.
        seq->AddItem({seq->appendPoint, nullptr, std::move(fn), false});
    }
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atSeconds, std::function<void()> fn) const {
    if (auto seq = OpenSequence(core)) {
        const double at = std::max(0.0f, atSeconds);
        seq->AddItem({at, nullptr, std::move(fn), false});
        // A callback later than the current end lengthens the sequence to reach it.
        seq->duration = std::max(seq->duration, static_cast<float>(at));
    }
    return *this;
}

// Factories ---------------------------------------------------------------------

namespace Tweens {

// The identity wrappers keep T from being deduced from the accessors, so lambdas can be passed and
// the end value alone decides the type: 1.0f makes a float tween, 1 an int tween.
template <TweenValue T>
TweenHandle To(GameObject* target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    if (target == nullptr || !getter || !setter) {
        Log::Error("A value tween needs the object it changes, a getter and a setter; no tween was made");
        return {};
    }
    // The target sets how long the tween may live; what actually moves is up to the getter and
    // setter.
    auto core = ForTarget<detail::ValueTween<T>>(target, duration);
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = end;
    return Register(core);
}

TweenHandle DOMove(Transform* t, Vector3 end, float d) {
    return VectorTween("DOMove", t, d, end, &Transform::position, &Transform::SetPosition);
}
TweenHandle DOLocalMove(Transform* t, Vector3 end, float d) {
    return VectorTween("DOLocalMove", t, d, end, &Transform::localPosition, &Transform::SetLocalPosition);
}

// The name is also turned into text for the error log. AxisTween takes the end before the
// duration, the reverse of VectorTween, and as both are floats here a swap would compile
// unnoticed.
#define HS_AXIS_TWEEN(Name, axis, get, set)                                                                  \
    TweenHandle Name(Transform* t, float end, float d) {                                                     \
        return AxisTween(#Name, t, end, d, axis, &Transform::get, &Transform::set);                          \
    }
HS_AXIS_TWEEN(DOMoveX, 0, position, SetPosition)
HS_AXIS_TWEEN(DOMoveY, 1, position, SetPosition)
HS_AXIS_TWEEN(DOMoveZ, 2, position, SetPosition)
HS_AXIS_TWEEN(DOScaleX, 0, localScale, SetLocalScale)
HS_AXIS_TWEEN(DOScaleY, 1, localScale, SetLocalScale)
HS_AXIS_TWEEN(DOScaleZ, 2, localScale, SetLocalScale)
#undef HS_AXIS_TWEEN

TweenHandle DORotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    return Rotate("DORotate", t, euler, d, mode, false);
}
TweenHandle DOLocalRotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    return Rotate("DOLocalRotate", t, euler, d, mode, true);
}

TweenHandle DOScale(Transform* t, Vector3 end, float d) {
    return VectorTween("DOScale", t, d, end, &Transform::localScale, &Transform::SetLocalScale);
}
TweenHandle DOScale(Transform* t, float end, float d) {
    return DOScale(t, Vector3{end, end, end}, d);
}

TweenHandle DOPunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchPosition", t, punch, d, vibrato, elasticity, PunchKind::Position);
}
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchScale", t, punch, d, vibrato, elasticity, PunchKind::Scale);
}
TweenHandle DOPunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchRotation", t, punch, d, vibrato, elasticity, PunchKind::Rotation);
}

TweenHandle DOJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    return Jump("DOJump", t, end, power, jumps, d, false);
}
TweenHandle DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    return Jump("DOLocalJump", t, end, power, jumps, d, true);
}

TweenHandle DOPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return Path("DOPath", t, std::move(points), d, type, resolution, false);
}
TweenHandle DOLocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return Path("DOLocalPath", t, std::move(points), d, type, resolution, true);
}

TweenHandle DOFade(GameObject* target, std::function<float()> get, std::function<void(float)> set, float end,
                   float d) {
    // DOFade, DOFillAmount and DOAnchorPos add nothing but a name and a value type; the caller's
    // accessors choose the property.
    return To<float>(target, std::move(get), std::move(set), end, d);
}
TweenHandle DOFillAmount(GameObject* target, std::function<float()> get, std::function<void(float)> set,
                         float end, float d) {
    return To<float>(target, std::move(get), std::move(set), end, d);
}
TweenHandle DOAnchorPos(GameObject* target, std::function<Vector2()> get, std::function<void(Vector2)> set,
                        Vector2 end, float d) {
    return To<Vector2>(target, std::move(get), std::move(set), end, d);
}

SequenceHandle NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // The handle from Register serves only to tell whether a runner took the core. If none did,
    // the empty sequence handle makes later Append and Join calls do nothing.
    if (!Register(core).IsActive()) {
        return {};
    }
    return TweenAccess::MakeSequence(core);
}

int Kill(GameObject* target, bool complete) {
    // Looks for a world first, so the call also works when there is none, for example during
    // shutdown, and then reports 0. The three queries below do the same.
    TweenRunner* r = World::Exists() ? World::Current().FindService<TweenRunner>() : nullptr;
    return r ? r->KillTarget(target, complete) : 0;
}
int Kill(Transform* target, bool complete) {
    // A null transform has to be caught here, before its object is asked for.
    return target ? Kill(target->gameObject(), complete) : 0;
}

bool IsTweening(GameObject* target) {
    TweenRunner* r = World::Exists() ? World::Current().FindService<TweenRunner>() : nullptr;
    return r && r->IsTweening(target);
}

void KillAll(bool complete) {
    if (TweenRunner* r = World::Exists() ? World::Current().FindService<TweenRunner>() : nullptr) {
        r->KillAll(complete);
    }
}

int ActiveCount() {
    TweenRunner* r = World::Exists() ? World::Current().FindService<TweenRunner>() : nullptr;
    return r ? r->ActiveCount() : 0;
}

} // namespace Tweens
} // namespace engine
