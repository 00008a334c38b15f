#pragma once
// Plays a controller's states on a rig: the named bones below this object.
// Game code drives it by parameter (SetBool, SetTrigger …) or jumps to a
// state (Play); each frame, after every Update, the animator takes at most
// one transition, advances the state and writes the bones' local position,
// rotation and scale. Bones missing from the model are skipped.
//
// When the object is enabled again the animator restarts in the default
// state; parameter values (and triggers not yet used) are kept.
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

/// Which clock drives the animator: game time (stops at time scale 0) or real time.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
    /// A parameter's value (the field its type uses).
    struct Param {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

public:
    /// 32-bit FNV-1a of the UTF-8 name, as a signed int: the same on every run and platform.
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return ctrl; }
    /// Finds the bones again and takes their current local poses as the rest poses.
    void Rebind();

    /// A parameter, by name or by StringToHash(name) (the name, when given,
    /// is kept for the warning about an unknown parameter).
    struct ParameterKey {
        ParameterKey(int nameHash) : id(nameHash) {}
        ParameterKey(std::string_view parameterName) : id(StringToHash(parameterName)), name(parameterName) {}
        ParameterKey(const char* parameterName) : ParameterKey(std::string_view(parameterName)) {}
        ParameterKey(const std::string& parameterName) : ParameterKey(std::string_view(parameterName)) {}
        int id;
        std::string_view name;
    };

    // An unknown parameter, or one of another type, logs a warning once per
    // animator and parameter and is otherwise ignored (reads 0/false).
    // Bools and triggers stand for each other.
    void SetBool(ParameterKey key, bool value) {
        Write(key, AnimatorControllerParameterType::Bool, &Param::b, value);
    }
    /// For a trigger: whether it is set and not yet used.
    bool GetBool(ParameterKey key) const {
        return Read(key, AnimatorControllerParameterType::Bool, &Param::b);
    }
    void SetFloat(ParameterKey key, float value) {
        Write(key, AnimatorControllerParameterType::Float, &Param::f, value);
    }
    float GetFloat(ParameterKey key) const {
        return Read(key, AnimatorControllerParameterType::Float, &Param::f);
    }
    void SetInteger(ParameterKey key, int value) {
        Write(key, AnimatorControllerParameterType::Int, &Param::i, value);
    }
    int GetInteger(ParameterKey key) const {
        return Read(key, AnimatorControllerParameterType::Int, &Param::i);
    }
    /// Sets a trigger: it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(ParameterKey key) { SetBool(key, true); }
    void ResetTrigger(ParameterKey key) { SetBool(key, false); }

    /// Jumps to a state now (no cross-fade), at a normalized time 0..1.
    /// An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f) {
        Play(StringToHash(stateName), normalizedTime);
    }
    void Play(int stateHash, float normalizedTime = 0.0f);
    /// Moves to a state over `duration` seconds, blending the poses.
    void CrossFade(std::string_view stateName, float duration);

    /// Name of the state playing ("" without a controller).
    const std::string& GetCurrentStateName() const;
    int currentStateHash() const;
    bool IsInState(std::string_view stateName) const;
    /// Seconds / length of the current state (grows past 1 as a loop repeats).
    float GetCurrentNormalizedTime() const;
    bool IsInTransition() const { return blendFrom >= 0; }

    /// Playback rate multiplier (1 = normal, 0 = frozen).
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// Advances by `deltaTime` seconds and writes the pose (the animation system
    /// calls it each frame; tests may call it directly).
    void Advance(float deltaTime);
    /// Advance without the pose: transitions, state times and blends only.
    void AdvanceState(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Bone {
        Ref<GameObject> object;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
    };
    /// Index of a parameter of that kind (bools and triggers stand for each
    /// other), or -1 after a one-time warning naming it (its name, else its hash).
    int Index(ParameterKey key, AnimatorControllerParameterType wanted) const;
    template <typename V>
    void Write(ParameterKey key, AnimatorControllerParameterType wanted, V Param::*field, V value) {
        if (const int i = Index(key, wanted); i >= 0) {
            params[static_cast<size_t>(i)].*field = value;
        }
    }
    template <typename V>
    V Read(ParameterKey key, AnimatorControllerParameterType wanted, V Param::*field) const {
        const int i = Index(key, wanted);
        return i >= 0 ? params[static_cast<size_t>(i)].*field : V{};
    }
    /// Puts the bound bones back in their rest poses and forgets them.
    void ReleaseBones();
    bool Holds(const AnimatorController::ResolvedCondition& c) const;
    void EvaluateTransitions();
    void Enter(int state, float normalizedTime, float fade);
    void ApplyPose();
    void Evaluate(int state, float seconds, std::vector<BonePose>& out) const;

    std::shared_ptr<const AnimatorController> ctrl;
    std::vector<Param> params;
    std::vector<Bone> boneRefs;
    std::vector<BonePose> poseA;
    std::vector<BonePose> poseB;
    mutable std::unordered_set<int> warned;
    int current = -1;
    float stateTime = 0.0f;
    int blendFrom = -1;
    float blendFromTime = 0.0f;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    bool bound = false;
};

} // namespace engine
