/*
 * Plays the states of an AnimatorController on the bones below this object. Each step,
 * AdvanceState binds the bones if needed, takes at most one transition and moves the clocks;
 * ApplyPose then samples the current state, mixes in the one being faded out and writes the result
 * to the transforms. Poses are offsets from the rest pose recorded in Rebind, and bones, poseA and
 * poseB share the index order of the controller's bone list. A value of -1 in current or blendFrom
 * means no state. Bones are looked up by name on the first step after SetController, so the
 * hierarchy should be built by then.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

#include <bit>
#include <cmath>

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;

// Searches depth first and returns the first match, testing a child before its descendants, so
// with duplicate names the earliest in that order wins. The root itself is never matched.
Transform* FindBone(Transform* root, const std::string& name) {
    for (Transform* child : root->Children()) {
        if (child->gameObject()->name() == name) {
            return child;
        }
        if (Transform* deeper = FindBone(child, name)) {
            return deeper;
        }
    }
    return nullptr;
}

// Lets GetCurrentStateName return a reference that stays valid when there is no state to name.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

} // namespace

// 32-bit FNV-1a. The cast to uint8_t keeps bytes above 127, as in UTF-8 names, from being
// sign-extended, and the unsigned multiplication wraps by design.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return std::bit_cast<int32_t>(h);
}

// Puts the bones back to rest before forgetting them. Otherwise the next Rebind would record an
// animated pose as the rest pose and the offsets would pile up. Bones whose object is gone are
// skipped.
void Animator::ReleaseBones() {
    for (const Bone& b : boneRefs) {
        if (GameObject* g = b.object.get()) {
            g->transform()->SetLocalPosition(b.restPosition);
            g->transform()->SetLocalRotation(b.restRotation);
            g->transform()->SetLocalScale(b.restScale);
        }
    }
    boneRefs.clear();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    ReleaseBones();
    // Only marks the bones as unbound; AdvanceState does the lookup on its next call.
    bound = false;
    ctrl = std::move(controller);
    warned.clear();
    params.clear();
    blendFrom = -1;
    current = -1;
    stateTime = 0.0f;
    if (!ctrl) {
        return;
    }
    // Values are stored in the controller's parameter order, so an index from ParameterIndex fits
    // both lists.
    for (const AnimatorControllerParameter& p : ctrl->parameters()) {
        params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // Both buffers are sized here once, so sampling a pose later only overwrites them.
    poseA.assign(ctrl->bones().size(), BonePose{});
    poseB.assign(ctrl->bones().size(), BonePose{});
    if (ctrl->stateCount() > 0) {
        current = ctrl->defaultState();
    }
}

void Animator::Rebind() {
    ReleaseBones();
    bound = true;
    if (!ctrl || !gameObject()) {
        return;
    }
    for (const std::string& name : ctrl->bones()) {
        Transform* t = FindBone(transform(), name);
        // A bone that is not found still takes a slot with a null object. Leaving it out would
        // shift the later bones onto the wrong poses.
        boneRefs.push_back(t ? Bone{t->gameObject(), t->localPosition(), t->localRotation(), t->localScale()}
                             : Bone{nullptr, {}, {}, {1, 1, 1}});
    }
}

int Animator::Index(ParameterKey key, Type wanted) const {
    const int index = ctrl ? ctrl->ParameterIndex(key.id) : -1;
    if (index >= 0) {
        const Type t = ctrl->parameters()[static_cast<size_t>(index)].type;
        // Bool and Trigger parameters may stand in for each other; Float and Int must match
        // exactly.
        const bool boolLike = wanted == Type::Bool || wanted == Type::Trigger;
        if (t == wanted || (boolLike && (t == Type::Bool || t == Type::Trigger))) {
            return index;
        }
    }
    // insert reports whether the key is new, so a bad parameter used every frame is logged once
    // until the controller is replaced.
    if (warned.insert(key.id).second) {
        Log::Warning(Format("Animator {0}: parameter {1} does not exist or is of another type",
                            gameObject() ? gameObject()->name() : "",
                            key.name.empty() ? Format("{0}", key.id) : key.name));
    }
    return -1;
}

void Animator::Play(int stateHash, float normalizedTime) {
    const int state = ctrl ? ctrl->StateIndex(stateHash) : -1;
    if (state < 0) {
        Log::Warning(
            Format("Animator {0}: state {1} not found", gameObject() ? gameObject()->name() : "", stateHash));
        return;
    }
    Enter(state, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view stateName, float duration) {
    const int state = ctrl ? ctrl->StateIndex(StringToHash(stateName)) : -1;
    if (state < 0) {
        Log::Warning(
            Format("Animator {0}: state {1} not found", gameObject() ? gameObject()->name() : "", stateName));
        return;
    }
    Enter(state, 0.0f, duration);
}

const std::string& Animator::GetCurrentStateName() const {
    return ctrl && current >= 0 ? ctrl->state(current).name : EmptyName();
}

int Animator::currentStateHash() const {
    return StringToHash(GetCurrentStateName());
}

bool Animator::IsInState(std::string_view stateName) const {
    return ctrl && current >= 0 && ctrl->state(current).name == stateName;
}

float Animator::GetCurrentNormalizedTime() const {
    // stateTime is never wrapped, so a looping state goes past 1: 5 seconds into a state of length
    // 2 gives 2.5. An exit time, once passed, therefore stays passed until the state is entered
    // again.
    return ctrl && current >= 0 ? stateTime / ctrl->state(current).length : 0.0f;
}

void Animator::Enter(int state, float normalizedTime, float fade) {
    // The old state and its time must be saved before they are overwritten below. A fade that
    // begins during another one drops the older state and blends from the one that was being faded
    // in.
    if (fade > 0.0f && current >= 0) {
        blendFrom = current;
        blendFromTime = stateTime;
        blendElapsed = 0.0f;
        blendDuration = fade;
    } else {
        blendFrom = -1;
    }
    current = state;
    stateTime = Mathf::Clamp01(normalizedTime) * ctrl->state(state).length;
}

// Float parameters compare their float and the others their integer. If and IfNot read the flag of
// a Bool or Trigger, and test a number against zero.
bool Animator::Holds(const AnimatorController::ResolvedCondition& c) const {
    const Param& p = params[static_cast<size_t>(c.parameter)];
    const Type type = ctrl->parameters()[static_cast<size_t>(c.parameter)].type;
    const float value = type == Type::Float ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return type == Type::Bool || type == Type::Trigger ? p.b : value != 0.0f;
    case AnimatorConditionMode::IfNot:
        return type == Type::Bool || type == Type::Trigger ? !p.b : value == 0.0f;
    case AnimatorConditionMode::Greater:
        return value > c.threshold;
    case AnimatorConditionMode::Less:
        return value < c.threshold;
    case AnimatorConditionMode::Equals:
        return value == c.threshold;
    case AnimatorConditionMode::NotEqual:
        return value != c.threshold;
    }
    return false;
}

// List order is priority: the first transition that passes wins and ends the call. A negative from
// matches any state, a negative exitTime sets no time limit, and an empty condition list holds.
void Animator::EvaluateTransitions() {
    const float normalized = GetCurrentNormalizedTime();
    for (const AnimatorController::ResolvedTransition& t : ctrl->transitions()) {
        if (t.from >= 0 && t.from != current) {
            continue;
        }
        if (t.exitTime >= 0.0f && normalized < t.exitTime) {
            continue;
        }
        bool holds = true;
        for (const auto& c : t.conditions) {
            holds = holds && Holds(c);
        }
        if (!holds) {
            continue;
        }
        // Triggers are used up only once all conditions hold, so a partly met transition leaves
        // them set. This comes before the self-transition check, so a request for the state
        // already playing uses them up too.
        for (const auto& c : t.conditions) {
            if (ctrl->parameters()[static_cast<size_t>(c.parameter)].type == Type::Trigger) {
                params[static_cast<size_t>(c.parameter)].b = false;
            }
        }
        if (t.from < 0 && t.to == current && !t.canTransitionToSelf) {
            return; // asked for what already plays: it plays on
        }
        Enter(t.to, 0.0f, t.duration);
        return;
    }
}

void Animator::Evaluate(int state, float seconds, std::vector<BonePose>& out) const {
    // Buffers are reused, so they are reset first; a state without a pose function then yields
    // default poses instead of those of the last sample.
    std::fill(out.begin(), out.end(), BonePose{});
    const AnimatorStateDescription& s = ctrl->state(state);
    if (!s.pose) {
        return;
    }
    // With length 2 and 5 seconds played, a looping state samples at 1 and any other holds its end
    // at 2.
    const float t = s.loop ? std::fmod(seconds, s.length) : std::min(seconds, s.length);
    s.pose(t, t / s.length, out);
}

void Animator::ApplyPose() {
    Evaluate(current, stateTime, poseA);
    if (blendFrom >= 0) {
        Evaluate(blendFrom, blendFromTime, poseB);
        // The weight runs from 0, all old state, to 1, all new state.
        const float w = blendDuration > 0.0f ? Mathf::Clamp01(blendElapsed / blendDuration) : 1.0f;
        for (size_t i = 0; i < poseA.size(); ++i) {
            poseA[i].position = Vector3::Lerp(poseB[i].position, poseA[i].position, w);
            // Angles are mixed per component, not along the shortest turn: halfway from 350 to 10
            // degrees is 180.
            poseA[i].euler = Vector3::Lerp(poseB[i].euler, poseA[i].euler, w);
            poseA[i].scale = Vector3::Lerp(poseB[i].scale, poseA[i].scale, w);
        }
    }
    for (size_t i = 0; i < boneRefs.size() && i < poseA.size(); ++i) {
        GameObject* g = boneRefs[i].object.get();
        if (!g) {
            continue;
        }
        Transform* t = g->transform();
        // Each write starts from the stored rest pose, not from the bone's present values, so
        // offsets do not add up from frame to frame.
        t->SetLocalPosition(boneRefs[i].restPosition + poseA[i].position);
        t->SetLocalRotation(boneRefs[i].restRotation * Quaternion::Euler(poseA[i].euler));
        t->SetLocalScale(Vector3::Scale(boneRefs[i].restScale, poseA[i].scale));
    }
}

void Animator::Advance(float deltaTime) {
    if (!ctrl || current < 0) {
        return;
    }
    AdvanceState(deltaTime);
    ApplyPose();
}

// Moves the state machine on without touching the transforms, except that binding records their
// rest pose.
void Animator::AdvanceState(float deltaTime) {
    if (!ctrl || current < 0) {
        return;
    }
    if (!bound) {
        Rebind();
    }
    // Transitions are tested against the time reached in the previous step, and a state entered
    // here receives the whole of this step's time.
    EvaluateTransitions();
    // A negative delta counts as zero. The animator's speed also scales the fade, while each
    // state's own speed affects only its own clock.
    const float dt = std::max(0.0f, deltaTime) * speed;
    stateTime += dt * ctrl->state(current).speed;
    if (blendFrom >= 0) {
        blendFromTime += dt * ctrl->state(blendFrom).speed;
        blendElapsed += dt;
        if (blendElapsed >= blendDuration) {
            blendFrom = -1;
        }
    }
}

void Animator::Awake() {
    World::Current().Service<AnimatorSystem>().Register(this, World::Current());
}

void Animator::OnEnable() {
    // Enabling starts the default state from its beginning without a fade; parameter values are
    // left as they are.
    if (ctrl && ctrl->stateCount() > 0) {
        Enter(ctrl->defaultState(), 0.0f, 0.0f);
    }
}

void Animator::OnDestroy() {
    // Looks the system up with a null check, since it may not be there when the animator is
    // destroyed.
    if (auto* system = World::Current().FindService<AnimatorSystem>()) {
        system->Unregister(this);
    }
}

} // namespace engine
