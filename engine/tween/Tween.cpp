#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenRunner.h"

#include <algorithm>

namespace engine {

using detail::TweenCore;

struct TweenAccess {
    static TweenHandle Make(const std::shared_ptr<TweenCore>& c) { return TweenHandle(c); }
    static SequenceHandle MakeSequence(const std::shared_ptr<TweenCore>& c) { return SequenceHandle(c); }
    static std::shared_ptr<TweenCore> Get(const TweenHandle& h) { return h.core.lock(); }
};

namespace {

std::shared_ptr<TweenCore> Live(const std::weak_ptr<TweenCore>& w) {
    auto c = w.lock();
    return c && !c->killed ? c : nullptr;
}

// Control of a tween placed in a sequence goes through the sequence.
std::shared_ptr<TweenCore> Controllable(const std::weak_ptr<TweenCore>& w) {
    auto c = Live(w);
    if (c && c->IsNested()) {
        Log::Warning("A tween inside a sequence is controlled through its sequence; the call is ignored");
        return nullptr;
    }
    return c;
}

TweenHandle Register(const std::shared_ptr<TweenCore>& t) {
    TweenRunner* runner = TweenRunner::Current();
    if (runner == nullptr) {
        return {};
    }
    runner->Add(t);
    return TweenAccess::Make(t);
}

bool CheckTransform(const Transform* t, const char* what) {
    if (t == nullptr || t->gameObject() == nullptr) {
        Log::Error(Format("{0} was asked for a missing transform; no tween was made", what));
        return false;
    }
    return true;
}

// Accessors that reach the transform again through its object on every use.
struct TransformRef {
    Ref<GameObject> object;
    Transform* get() const {
        GameObject* g = object.get();
        return g ? g->transform() : nullptr;
    }
};

template <typename Core>
std::shared_ptr<Core> ForTransform(Transform* t, float duration) {
    auto core = std::make_shared<Core>();
    core->target = Ref<GameObject>(t->gameObject());
    core->hasTarget = true;
    core->duration = std::max(0.0f, duration);
    return core;
}

std::shared_ptr<detail::ValueTween<Vector3>> VectorTween(Transform* t, float duration, Vector3 end,
                                                         Vector3 (Transform::*get)() const,
                                                         void (Transform::*set)(Vector3)) {
    auto core = ForTransform<detail::ValueTween<Vector3>>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->getter = [ref, get] {
        Transform* tr = ref.get();
        return tr ? (tr->*get)() : Vector3{};
    };
    core->setter = [ref, set](Vector3 v) {
        if (Transform* tr = ref.get()) {
            (tr->*set)(v);
        }
    };
    core->end = end;
    return core;
}

// One axis of a vector property; the other axes stay as they are each step.
TweenHandle AxisTween(Transform* t, float end, float duration, int axis, Vector3 (Transform::*get)() const,
                      void (Transform::*set)(Vector3)) {
    auto core = ForTransform<detail::ValueTween<float>>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->getter = [ref, get, axis] {
        Transform* tr = ref.get();
        return tr ? (tr->*get)()[axis] : 0.0f;
    };
    core->setter = [ref, get, set, axis](float v) {
        if (Transform* tr = ref.get()) {
            Vector3 p = (tr->*get)();
            p[axis] = v;
            (tr->*set)(p);
        }
    };
    core->end = end;
    return Register(core);
}

TweenHandle Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode, bool local) {
    auto core = ForTransform<detail::RotateTween>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->mode = mode;
    core->end = euler;
    core->getRotation = [ref, local] {
        Transform* tr = ref.get();
        return tr ? (local ? tr->localRotation() : tr->rotation()) : Quaternion::identity();
    };
    core->setRotation = [ref, local](Quaternion q) {
        if (Transform* tr = ref.get()) {
            local ? tr->SetLocalRotation(q) : tr->SetRotation(q);
        }
    };
    return Register(core);
}

TweenHandle Punch(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, int kind) {
    auto core = ForTransform<detail::PunchTween>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->end = punch;
    core->vibrato = vibrato;
    core->elasticity = elasticity;
    if (kind == 2) {
        core->rotation = true;
        core->getRotation = [ref] {
            Transform* tr = ref.get();
            return tr ? tr->localRotation() : Quaternion::identity();
        };
        core->setRotation = [ref](Quaternion q) {
            if (Transform* tr = ref.get()) {
                tr->SetLocalRotation(q);
            }
        };
    } else {
        const bool scale = kind == 1;
        core->getter = [ref, scale] {
            Transform* tr = ref.get();
            return tr ? (scale ? tr->localScale() : tr->localPosition()) : Vector3{};
        };
        core->setter = [ref, scale](Vector3 v) {
            if (Transform* tr = ref.get()) {
                scale ? tr->SetLocalScale(v) : tr->SetLocalPosition(v);
            }
        };
    }
    return Register(core);
}

TweenHandle Jump(Transform* t, Vector3 end, float power, int jumps, float duration, bool local) {
    auto core = ForTransform<detail::JumpTween>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->end = end;
    core->power = power;
    core->jumps = std::max(1, jumps);
    core->getter = [ref, local] {
        Transform* tr = ref.get();
        return tr ? (local ? tr->localPosition() : tr->position()) : Vector3{};
    };
    core->setter = [ref, local](Vector3 v) {
        if (Transform* tr = ref.get()) {
            local ? tr->SetLocalPosition(v) : tr->SetPosition(v);
        }
    };
    return Register(core);
}

TweenHandle Path(Transform* t, std::vector<Vector3> points, float duration, PathType type, int resolution,
                 bool local) {
    auto core = ForTransform<detail::PathTween>(t, duration);
    const TransformRef ref{Ref<GameObject>(t->gameObject())};
    core->waypoints = std::move(points);
    core->type = type;
    core->resolution = std::max(1, resolution);
    core->getter = [ref, local] {
        Transform* tr = ref.get();
        return tr ? (local ? tr->localPosition() : tr->position()) : Vector3{};
    };
    core->setter = [ref, local](Vector3 v) {
        if (Transform* tr = ref.get()) {
            local ? tr->SetLocalPosition(v) : tr->SetPosition(v);
        }
    };
    return Register(core);
}

} // namespace

// Handle ----------------------------------------------------------------------

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto c = Live(core)) {
        c->ease = ease;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto c = Live(core)) {
        c->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType loopType) const {
    if (auto c = Live(core)) {
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = loopType;
    }
    return *this;
}

#define HS_TWEEN_CALLBACK_SETTER(Method, field)                                                              \
    TweenHandle TweenHandle::Method(std::function<void()> fn) const {                                        \
        if (auto c = Live(core)) {                                                                           \
            c->field = std::move(fn);                                                                        \
        }                                                                                                    \
        return *this;                                                                                        \
    }
HS_TWEEN_CALLBACK_SETTER(OnStart, onStart)
HS_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
HS_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
HS_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
HS_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef HS_TWEEN_CALLBACK_SETTER

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (auto c = Live(core)) {
        c->autoKill = autoKill;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    if (auto c = Live(core)) {
        c->unscaled = unscaled;
    }
    return *this;
}

TweenHandle TweenHandle::SetLink(GameObject* object) const {
    if (auto c = Live(core)) {
        c->link = Ref<GameObject>(object);
        c->hasLink = object != nullptr;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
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
    auto p = c->parent.lock();
    return !p || !p->killed;
}

bool TweenHandle::IsPlaying() const {
    auto c = Live(core);
    if (!c) {
        return false;
    }
    if (auto p = c->parent.lock()) {
        return !p->killed && p->playing && !p->complete && !c->complete;
    }
    return c->playing && !c->complete;
}

bool TweenHandle::IsComplete() const {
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
    auto c = Live(weak);
    if (!c) {
        return;
    }
    if (auto* v = dynamic_cast<detail::ValueTween<T>*>(c.get())) {
        fn(*v, [](T x) { return x; });
        return;
    }
    if constexpr (std::is_same_v<T, int>) {
        if (auto* v = dynamic_cast<detail::ValueTween<float>*>(c.get())) {
            fn(*v, [](int x) { return static_cast<float>(x); });
            return;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto* v = dynamic_cast<detail::ValueTween<int>*>(c.get())) {
            fn(*v, [](float x) { return Mathf::RoundToInt(x); });
            return;
        }
    }
    Log::Error("A tween was given new values of another kind than it moves; it is left unchanged");
}
} // namespace

template <TweenValue T>
TweenHandle TweenHandle::ChangeValues(T start, T end) const {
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

#define HS_TWEEN_VALUE_TYPE(T)                                                                               \
    template TweenHandle TweenHandle::ChangeValues<T>(T, T) const;                                           \
    template TweenHandle TweenHandle::ChangeStartValue<T>(T) const;                                          \
    template TweenHandle TweenHandle::ChangeEndValue<T>(T) const;                                            \
    template TweenHandle Tweens::To<T>(std::function<T()>, std::function<void(T)>, T, float);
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
    auto* seq = dynamic_cast<detail::SequenceCore*>(c.get());
    if (seq == nullptr) {
        return nullptr;
    }
    if (seq->started) {
        Log::Error("A sequence that has started cannot take more items; the item is ignored");
        return nullptr;
    }
    return std::static_pointer_cast<detail::SequenceCore>(c);
}

void Place(const std::weak_ptr<TweenCore>& weak, const TweenHandle& tween, double at) {
    auto seq = OpenSequence(weak);
    if (!seq) {
        return;
    }
    auto child = TweenAccess::Get(tween);
    if (!child || child->killed || child->started || child->IsNested() || child.get() == seq.get()) {
        Log::Error(
            "Only a fresh tween, not yet playing nor in another sequence, can be placed in a sequence");
        return;
    }
    child->parent = seq;
    const double start = at + child->delay; // a placed tween's delay moves its start
    child->delay = 0.0f;
    seq->AddItem({start, child, {}, false});
    seq->lastInsertAt = at;
}
} // namespace

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    if (auto seq = OpenSequence(core)) {
        Place(core, tween, seq->appendPoint);
    }
    return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    if (auto seq = OpenSequence(core)) {
        Place(core, tween, seq->lastInsertAt);
    }
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) const {
    if (OpenSequence(core)) {
        Place(core, tween, std::max(0.0f, atSeconds));
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    if (auto seq = OpenSequence(core)) {
        seq->lastInsertAt = seq->appendPoint;
        seq->appendPoint += std::max(0.0f, seconds);
        seq->duration = std::max(seq->duration, static_cast<float>(seq->appendPoint));
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> fn) const {
    if (auto seq = OpenSequence(core)) {
        seq->AddItem({seq->appendPoint, nullptr, std::move(fn), false});
    }
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atSeconds, std::function<void()> fn) const {
    if (auto seq = OpenSequence(core)) {
        const double at = std::max(0.0f, atSeconds);
        seq->AddItem({at, nullptr, std::move(fn), false});
        seq->duration = std::max(seq->duration, static_cast<float>(at));
    }
    return *this;
}

// Factories ---------------------------------------------------------------------

namespace Tweens {

template <TweenValue T>
TweenHandle To(std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    if (!getter || !setter) {
        Log::Error("A value tween needs a getter and a setter; no tween was made");
        return {};
    }
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = end;
    core->duration = std::max(0.0f, duration);
    return Register(core);
}

TweenHandle DOMove(Transform* t, Vector3 end, float d) {
    if (!CheckTransform(t, "DOMove")) {
        return {};
    }
    return Register(VectorTween(t, d, end, &Transform::position, &Transform::SetPosition));
}

TweenHandle DOLocalMove(Transform* t, Vector3 end, float d) {
    if (!CheckTransform(t, "DOLocalMove")) {
        return {};
    }
    return Register(VectorTween(t, d, end, &Transform::localPosition, &Transform::SetLocalPosition));
}

TweenHandle DOMoveX(Transform* t, float end, float d) {
    return CheckTransform(t, "DOMoveX")
               ? AxisTween(t, end, d, 0, &Transform::position, &Transform::SetPosition)
               : TweenHandle{};
}
TweenHandle DOMoveY(Transform* t, float end, float d) {
    return CheckTransform(t, "DOMoveY")
               ? AxisTween(t, end, d, 1, &Transform::position, &Transform::SetPosition)
               : TweenHandle{};
}
TweenHandle DOMoveZ(Transform* t, float end, float d) {
    return CheckTransform(t, "DOMoveZ")
               ? AxisTween(t, end, d, 2, &Transform::position, &Transform::SetPosition)
               : TweenHandle{};
}

TweenHandle DORotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    return CheckTransform(t, "DORotate") ? Rotate(t, euler, d, mode, false) : TweenHandle{};
}
TweenHandle DOLocalRotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    return CheckTransform(t, "DOLocalRotate") ? Rotate(t, euler, d, mode, true) : TweenHandle{};
}

TweenHandle DOScale(Transform* t, Vector3 end, float d) {
    if (!CheckTransform(t, "DOScale")) {
        return {};
    }
    return Register(VectorTween(t, d, end, &Transform::localScale, &Transform::SetLocalScale));
}
TweenHandle DOScale(Transform* t, float end, float d) {
    return DOScale(t, Vector3{end, end, end}, d);
}
TweenHandle DOScaleX(Transform* t, float end, float d) {
    return CheckTransform(t, "DOScaleX")
               ? AxisTween(t, end, d, 0, &Transform::localScale, &Transform::SetLocalScale)
               : TweenHandle{};
}
TweenHandle DOScaleY(Transform* t, float end, float d) {
    return CheckTransform(t, "DOScaleY")
               ? AxisTween(t, end, d, 1, &Transform::localScale, &Transform::SetLocalScale)
               : TweenHandle{};
}
TweenHandle DOScaleZ(Transform* t, float end, float d) {
    return CheckTransform(t, "DOScaleZ")
               ? AxisTween(t, end, d, 2, &Transform::localScale, &Transform::SetLocalScale)
               : TweenHandle{};
}

TweenHandle DOPunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return CheckTransform(t, "DOPunchPosition") ? Punch(t, punch, d, vibrato, elasticity, 0) : TweenHandle{};
}
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return CheckTransform(t, "DOPunchScale") ? Punch(t, punch, d, vibrato, elasticity, 1) : TweenHandle{};
}
TweenHandle DOPunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return CheckTransform(t, "DOPunchRotation") ? Punch(t, punch, d, vibrato, elasticity, 2) : TweenHandle{};
}

TweenHandle DOJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    return CheckTransform(t, "DOJump") ? Jump(t, end, power, jumps, d, false) : TweenHandle{};
}
TweenHandle DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    return CheckTransform(t, "DOLocalJump") ? Jump(t, end, power, jumps, d, true) : TweenHandle{};
}

TweenHandle DOPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return CheckTransform(t, "DOPath") ? Path(t, std::move(points), d, type, resolution, false)
                                       : TweenHandle{};
}
TweenHandle DOLocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return CheckTransform(t, "DOLocalPath") ? Path(t, std::move(points), d, type, resolution, true)
                                            : TweenHandle{};
}

TweenHandle DOFade(std::function<float()> get, std::function<void(float)> set, float end, float d) {
    return To<float>(std::move(get), std::move(set), end, d);
}
TweenHandle DOFillAmount(std::function<float()> get, std::function<void(float)> set, float end, float d) {
    return To<float>(std::move(get), std::move(set), end, d);
}
TweenHandle DOAnchorPos(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                        float d) {
    return To<Vector2>(std::move(get), std::move(set), end, d);
}

SequenceHandle NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    if (!Register(core).IsActive()) {
        return {};
    }
    return TweenAccess::MakeSequence(core);
}

int Kill(GameObject* target, bool complete) {
    TweenRunner* r = World::Exists() ? World::Current().FindService<TweenRunner>() : nullptr;
    return r ? r->KillTarget(target, complete) : 0;
}
int Kill(Transform* target, bool complete) {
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
