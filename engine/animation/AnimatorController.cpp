/*
 * Collects a rig's bones, parameters, states and transitions, then turns them into one immutable
 * controller. The Add calls store descriptions and map the name hash of a state or parameter to
 * its index; transitions wait as names until Build, so they may name states added after them.
 * Build swaps the names for indices and moves the whole object into the shared result, so it comes
 * last and the builder is spent afterwards.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

AnimatorController& AnimatorController::AddBone(std::string name) {
    boneNames.push_back(std::move(name));
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    // Hashed first, because the next line moves the name away.
    p.nameHash = Animator::StringToHash(name);
    p.name = std::move(name);
    p.type = type;
    // The size before push_back is the new entry's index; a repeated name points the hash to the
    // later entry.
    paramByHash[p.nameHash] = static_cast<int>(params.size());
    params.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddState(AnimatorStateDescription state) {
    // Keeps the length above zero, since normalized time is seconds divided by length.
    if (state.length <= 0.0f) {
        state.length = 1.0f;
    }
    stateByHash[Animator::StringToHash(state.name)] = static_cast<int>(states.size());
    states.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    pending.push_back(std::move(transition));
    return *this;
}

int AnimatorController::ParameterIndex(int nameHash) const {
    auto it = paramByHash.find(nameHash);
    return it == paramByHash.end() ? -1 : it->second;
}

int AnimatorController::StateIndex(int nameHash) const {
    auto it = stateByHash.find(nameHash);
    return it == stateByHash.end() ? -1 : it->second;
}

std::shared_ptr<const AnimatorController> AnimatorController::Build() {
    std::vector<ResolvedTransition> fromAny;
    std::vector<ResolvedTransition> fromState;
    for (const AnimatorTransition& t : pending) {
        const int from = t.from.empty() ? -1 : StateIndex(Animator::StringToHash(t.from));
        const int to = StateIndex(Animator::StringToHash(t.to));
        // An index of -1 stands for both "any state" and a name not found; only an empty from
        // makes it acceptable.
        bool ok = to >= 0 && (t.from.empty() || from >= 0);
        ResolvedTransition r{from, to, {}, t.exitTime, t.duration, t.canTransitionToSelf};
        for (const AnimatorCondition& c : t.conditions) {
            const int p = ParameterIndex(Animator::StringToHash(c.parameter));
            ok = ok && p >= 0;
            r.conditions.push_back({p, c.mode, c.threshold});
        }
        if (!ok) {
            Log::Error(
                Format("Animator controller {0}: transition {1} -> {2} names an unknown state or parameter",
                       controllerName, t.from.empty() ? "Any State" : t.from, t.to));
            continue;
        }
        (from < 0 ? fromAny : fromState).push_back(std::move(r));
    }
    resolved = std::move(fromAny);
    resolved.insert(resolved.end(), fromState.begin(), fromState.end());
    pending.clear();
    return std::make_shared<const AnimatorController>(std::move(*this));
}

} // namespace engine
