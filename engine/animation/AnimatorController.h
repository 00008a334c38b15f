#pragma once
// What an Animator plays: a rig's bone names, its parameters, its states
// (each a procedural pose over time) and the transitions between them.
// A controller is built once per rig and shared, immutable, by every
// Animator that uses it.
#include "engine/math/Vector.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// How a condition tests its parameter: If/IfNot for bools and triggers
/// (a trigger counts as true while set), the rest for floats and ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

/// One way out of a state ("" as `from` = from any state). It is taken when
/// every condition holds and, with an exit time, once the state has played
/// that fraction of its length (1 = once through). Triggers in its
/// conditions are consumed when it is taken. A from-any transition into the
/// state already playing only restarts it with canTransitionToSelf; otherwise
/// its triggers are consumed and the state plays on.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1.0f; ///< normalized state time; < 0: none
    float duration = 0.1f;  ///< cross-fade seconds
    bool canTransitionToSelf = false;
};

/// A bone's pose as an offset from its rest pose: the position is added, the
/// Euler angles (degrees) rotate after the rest rotation, the scale multiplies.
struct BonePose {
    Vector3 position{0, 0, 0};
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
};

/// Fills the pose of every bone (indexed as the controller's bone list) at
/// `seconds` into the state; `normalized` = seconds / length (wrapped for loops,
/// held at 1 when a one-shot has ended). The vector comes in at rest.
using PoseFunction = std::function<void(float seconds, float normalized, std::vector<BonePose>& bones)>;

struct AnimatorStateDescription {
    std::string name;
    float length = 1.0f; ///< seconds of one cycle
    bool loop = true;    ///< one-shots hold their last pose
    float speed = 1.0f;
    PoseFunction pose;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name) : controllerName(std::move(name)) {}

    // Building (before the controller is shared). The first state added is the default.
    AnimatorController& AddBone(std::string name);
    AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorController& AddState(AnimatorStateDescription state);
    AnimatorController& AddTransition(AnimatorTransition transition);
    /// Resolves names; logs an error for each transition that names an
    /// unknown state or parameter and leaves that transition out.
    std::shared_ptr<const AnimatorController> Build();

    const std::string& name() const { return controllerName; }
    const std::vector<std::string>& bones() const { return boneNames; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return params; }
    int defaultState() const { return 0; }
    int stateCount() const { return static_cast<int>(states.size()); }
    const AnimatorStateDescription& state(int index) const { return states[static_cast<size_t>(index)]; }
    /// Index of a parameter or state by name hash; -1 when there is none.
    int ParameterIndex(int nameHash) const;
    int StateIndex(int nameHash) const;

    struct ResolvedCondition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct ResolvedTransition {
        int from; ///< -1: any state
        int to;
        std::vector<ResolvedCondition> conditions;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
    };
    /// From-any transitions first, then the others, each in the order added.
    const std::vector<ResolvedTransition>& transitions() const { return resolved; }

private:
    std::string controllerName;
    std::vector<std::string> boneNames;
    std::vector<AnimatorControllerParameter> params;
    std::vector<AnimatorStateDescription> states;
    std::vector<AnimatorTransition> pending;
    std::vector<ResolvedTransition> resolved;
    std::unordered_map<int, int> paramByHash;
    std::unordered_map<int, int> stateByHash;
};

/// Shorthands for controller descriptions.
inline AnimatorCondition IfTrue(std::string parameter) {
    return {std::move(parameter), AnimatorConditionMode::If, 0};
}
inline AnimatorCondition IfFalse(std::string parameter) {
    return {std::move(parameter), AnimatorConditionMode::IfNot, 0};
}

} // namespace engine
