/*
 * Poses a character's bones by formula and wires the poses into two animator controllers, one for
 * the living model and one for the corpse. Each pose function takes n, the progress through its
 * state from 0 to 1, and writes offsets, angles and scales into the bone list by index. Alive and
 * Corpse register the bones through AddBones, hand the functions over as states and keep the
 * finished controller for all later calls.
 */
#include "game/art/CharacterRig.h"

#include "engine/math/Mathf.h"

#include <cmath>

using namespace engine;

namespace {

using B = CharacterRig;
// One full sine turn as n goes from 0 to 1, so a looping pose ends where it began.
constexpr float kTau = 2.0f * Mathf::PI;

// Fast at first, then settling: 0.5 gives 1 - 0.125 = 0.875. The clamp holds the result at 1 for
// larger x.
float EaseOut(float x) {
    const float k = 1.0f - Mathf::Clamp01(x);
    return 1.0f - k * k * k;
}

// The index is not checked, so the list must hold all the bones that AddBones registers.
BonePose& At(std::vector<BonePose>& bones, int bone) {
    return bones[static_cast<size_t>(bone)];
}

// Breathing: the body swells and settles, the head nods a little.
void Idle(float, float n, std::vector<BonePose>& b) {
    // At n = 0.25 the body is 3% taller and 1.5% narrower, which keeps its volume about the same.
    const float s = std::sin(kTau * n);
    At(b, B::Body).scale = {1.0f - 0.015f * s, 1.0f + 0.03f * s, 1.0f - 0.015f * s};
    At(b, B::Body).position.y = 0.01f * s;
    At(b, B::Head).euler.x = 2.0f * s;
    At(b, B::ArmL).euler.z = 4.0f * s;
    At(b, B::ArmR).euler.z = -4.0f * s;
}

// Legs and arms swing in opposition, the body bobs twice a cycle and leans in.
void Run(float, float n, std::vector<BonePose>& b) {
    const float s = std::sin(kTau * n);
    At(b, B::LegL).euler.x = 35.0f * s;
    At(b, B::LegR).euler.x = -35.0f * s;
    At(b, B::ArmL).euler.x = -30.0f * s;
    At(b, B::ArmR).euler.x = 30.0f * s;
    // The absolute value turns one sine cycle into two rises, at n = 0.25 and 0.75, one for each
    // stride.
    At(b, B::Body).position.y = 0.06f * std::fabs(s);
    At(b, B::Body).euler.x = 8.0f;
    // The head hangs below the body bone, so this takes back half of the 8 degree lean.
    At(b, B::Head).euler.x = -4.0f;
}

// A quick lunge with the tongue shooting out, then back.
void Attack(float, float n, std::vector<BonePose>& b) {
    // l rises to 1 at n = 0.3 and eases back to 0 at n = 1, by way of 0.5 at n = 0.65. Every
    // offset below is scaled by it, so the move starts and ends in the rest pose.
    const float l = n < 0.3f ? EaseOut(n / 0.3f) : 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (n - 0.3f) / 0.7f);
    At(b, B::Body).position.z = 0.35f * l;
    At(b, B::Body).euler.x = 15.0f * l;
    At(b, B::Head).euler.x = -10.0f * l;
    At(b, B::Tongue).scale.z = 1.0f + 3.0f * l;
    At(b, B::Tongue).position.z = 0.15f * l;
    At(b, B::ArmL).euler.x = -60.0f * l;
    At(b, B::ArmR).euler.x = -60.0f * l;
}

// Crouched, arms up, shaking fast.
void Tremble(float, float n, std::vector<BonePose>& b) {
    // Whole numbers of turns per cycle, 6 here and 4 for the roll, keep the loop free of a jump.
    // The roll's phase shift of 1 puts it out of step with the sideways shake.
    const float shake = std::sin(kTau * 6.0f * n);
    At(b, B::Body).position = {0.025f * shake, -0.03f, 0.0f};
    At(b, B::Body).euler.z = 3.0f * std::sin(kTau * 4.0f * n + 1.0f);
    At(b, B::Body).scale = {1.03f, 0.92f, 1.03f};
    At(b, B::Head).euler.x = 10.0f;
    At(b, B::ArmL).euler.z = 70.0f + 5.0f * shake;
    At(b, B::ArmR).euler.z = -70.0f - 5.0f * shake;
    At(b, B::LegL).euler.z = 4.0f * shake;
    At(b, B::LegR).euler.z = -4.0f * shake;
}

// Jumps for joy: squash, leap with the arms up, land, repeat.
void Victory(float, float n, std::vector<BonePose>& b) {
    float height = 0.0f;
    float squash = 0.0f;
    // Crouch, leap and landing each start and end at zero, so the three pieces join without a
    // jump. The leap is a parabola that peaks at 0.45 when n = 0.5; the landing squashes half as
    // much as the crouch.
    if (n < 0.15f) {
        squash = std::sin(Mathf::PI * n / 0.15f);
    } else if (n < 0.85f) {
        const float j = (n - 0.15f) / 0.7f;
        height = 0.45f * 4.0f * j * (1.0f - j);
    } else {
        squash = 0.5f * std::sin(Mathf::PI * (n - 0.85f) / 0.15f);
    }
    At(b, B::Body).position.y = height;
    At(b, B::Body).scale = {1.0f + 0.06f * squash, 1.0f - 0.12f * squash, 1.0f + 0.06f * squash};
    const float wave = 140.0f + 20.0f * std::sin(kTau * n);
    At(b, B::ArmL).euler.z = wave;
    At(b, B::ArmR).euler.z = -wave;
    // The leg bones sit beside the body, not below it, so they have to be lifted by the same
    // height.
    At(b, B::LegL).position.y = height;
    At(b, B::LegR).position.y = height;
    // Dividing by the peak height makes the swing reach its full -20 degrees at the top of the
    // leap.
    At(b, B::LegL).euler.x = -20.0f * height / 0.45f;
    At(b, B::LegR).euler.x = -20.0f * height / 0.45f;
}

// Falls on its back with a small bounce, limbs splayed, tongue out.
void Die(float, float n, std::vector<BonePose>& b) {
    // The fall is complete at n = 0.7. The bounce then adds a half sine that peaks at 0.05 when n
    // = 0.85 and is back to 0 at n = 1, so the body comes to rest at -0.25.
    const float f = EaseOut(n / 0.7f);
    const float bounce = n > 0.7f ? 0.05f * std::sin(Mathf::PI * (n - 0.7f) / 0.3f) : 0.0f;
    At(b, B::Body).euler.x = -90.0f * f;
    At(b, B::Body).position.y = -0.25f * f + bounce;
    At(b, B::Body).scale = {1.0f + 0.1f * f, 1.0f - 0.1f * f, 1.0f};
    At(b, B::LegL).euler.z = 25.0f * f;
    At(b, B::LegR).euler.z = -25.0f * f;
    At(b, B::ArmL).euler.z = 80.0f * f;
    At(b, B::ArmR).euler.z = -80.0f * f;
    At(b, B::Head).euler.x = 20.0f * f;
    At(b, B::Tongue).scale.z = 1.0f + 1.5f * f;
    At(b, B::Tongue).euler.x = 30.0f * f;
}

// Both controllers take the same bones in the same order, and the indices used by the pose
// functions rely on that order.
void AddBones(AnimatorController& c) {
    for (std::string_view name : CharacterRig::boneNames) {
        c.AddBone(std::string(name));
    }
}

} // namespace

std::shared_ptr<const AnimatorController> CharacterRig::Alive() {
    // Built on the first call and shared by all callers; the pointer is to const because a change
    // would reach every character using it.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        using T = AnimatorControllerParameterType;
        AnimatorController c("Character");
        AddBones(c);
        c.AddParameter("Run", T::Bool)
            .AddParameter("Attack", T::Trigger)
            .AddParameter("Tremble", T::Trigger)
            .AddParameter("Victory", T::Trigger);
        c.AddState({"Idle", 2.0f, true, 1.0f, Idle})
            .AddState({"Run", 0.5f, true, 1.0f, Run})
            .AddState({"Attack", 0.6f, false, 1.0f, Attack})
            .AddState({"Tremble", 0.4f, true, 1.0f, Tremble})
            .AddState({"Victory", 0.8f, true, 1.0f, Victory});
        // States and parameters are referred to by name, so renaming one means changing it in each
        // transition too.
        c.AddTransition({"", "Attack", {IfTrue("Attack")}, -1.0f, 0.05f, true})
            .AddTransition({"", "Victory", {IfTrue("Victory")}, -1.0f, 0.1f, false})
            .AddTransition({"", "Tremble", {IfTrue("Tremble")}, -1.0f, 0.1f, false})
            .AddTransition({"Idle", "Run", {IfTrue("Run")}, -1.0f, 0.1f, false})
            .AddTransition({"Run", "Idle", {IfFalse("Run")}, -1.0f, 0.15f, false})
            .AddTransition({"Attack", "Run", {IfTrue("Run")}, 1.0f, 0.1f, false})
            .AddTransition({"Attack", "Idle", {}, 1.0f, 0.15f, false})
            // A cornered hider that gets away runs again after one shake.
            .AddTransition({"Tremble", "Run", {IfTrue("Run")}, 1.0f, 0.1f, false});
        return c.Build();
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> CharacterRig::Corpse() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorController c("CharacterCorpse");
        AddBones(c);
        // The only state, with no transitions, so nothing leads out of it.
        c.AddState({"Die", 0.6f, false, 1.0f, Die});
        return c.Build();
    }();
    return controller;
}
