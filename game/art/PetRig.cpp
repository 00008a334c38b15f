/*
 * Builds the single animator controller that pets share, with procedural Idle, Run and Action
 * states. Each pose function turns the phase n into bone offsets, and the transitions switch
 * between states on the "Run" flag and the "Action" trigger. The waves complete whole cycles as n
 * goes from 0 to 1, so a loop closes without a jump.
 */
#include "game/art/PetRig.h"

#include "engine/math/Mathf.h"

#include <cmath>

using namespace engine;

namespace {

using B = PetRig;
constexpr float kTau = 2.0f * Mathf::PI;

BonePose& At(std::vector<BonePose>& bones, int bone) {
    return bones[static_cast<size_t>(bone)];
}

void Idle(float, float n, std::vector<BonePose>& b) {
    const float s = std::sin(kTau * n);
    At(b, B::Body).scale = {1.0f, 1.0f + 0.03f * s, 1.0f + 0.02f * s};
    At(b, B::Head).euler.x = 3.0f * s;
    At(b, B::Tail).euler.y = 15.0f * std::sin(kTau * 2.0f * n);
}

// A trot: diagonal legs together, a light bob, the tail up and wagging.
void Run(float, float n, std::vector<BonePose>& b) {
    const float s = std::sin(kTau * n);
    At(b, B::LegFL).euler.x = 30.0f * s;
    At(b, B::LegBR).euler.x = 30.0f * s;
    At(b, B::LegFR).euler.x = -30.0f * s;
    At(b, B::LegBL).euler.x = -30.0f * s;
    At(b, B::Body).position.y = 0.04f * std::fabs(s);
    At(b, B::Body).euler.x = 4.0f * std::sin(kTau * 2.0f * n);
    At(b, B::Tail).euler = {-20.0f, 30.0f * std::sin(kTau * 2.0f * n), 0.0f};
}

// Two happy hops with a head tilt and a fast wag.
void Action(float, float n, std::vector<BonePose>& b) {
    const float h = 0.3f * std::fabs(std::sin(kTau * n));
    At(b, B::Body).position.y = h;
    for (int leg : {B::LegFL, B::LegFR, B::LegBL, B::LegBR}) {
        // The legs are not children of the body, so they must be lifted by the same amount.
        // Dividing by the peak height turns h into 0 to 1: at n = 0.25 the front legs reach -25
        // degrees and the back legs 25.
        At(b, leg).position.y = h;
        At(b, leg).euler.x = (leg == B::LegFL || leg == B::LegFR ? -25.0f : 25.0f) * h / 0.3f;
    }
    At(b, B::Head).euler.z = 15.0f * std::sin(kTau * n);
    At(b, B::Tail).euler.y = 40.0f * std::sin(kTau * 4.0f * n);
}

} // namespace

std::shared_ptr<const AnimatorController> PetRig::Controller() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        using T = AnimatorControllerParameterType;
        AnimatorController c("Pet");
        // Bones are added in the order of boneNames, which must match the indices used by At.
        for (std::string_view name : boneNames) {
            c.AddBone(std::string(name));
        }
        c.AddParameter("Run", T::Bool).AddParameter("Action", T::Trigger);
        c.AddState({"Idle", 1.6f, true, 1.0f, Idle})
            .AddState({"Run", 0.4f, true, 1.0f, Run})
            .AddState({"Action", 0.9f, false, 1.0f, Action});
        // Action leads back to Run ahead of the unconditional return to Idle, which would match in
        // either case.
        c.AddTransition({"", "Action", {IfTrue("Action")}, -1.0f, 0.1f, false})
            .AddTransition({"Idle", "Run", {IfTrue("Run")}, -1.0f, 0.1f, false})
            .AddTransition({"Run", "Idle", {IfFalse("Run")}, -1.0f, 0.15f, false})
            .AddTransition({"Action", "Run", {IfTrue("Run")}, 1.0f, 0.1f, false})
            .AddTransition({"Action", "Idle", {}, 1.0f, 0.15f, false});
        return c.Build();
    }();
    return controller;
}
