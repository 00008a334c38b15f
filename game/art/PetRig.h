#pragma once
// The pet's animator controller and bone names. Parameters "Run" (bool) and
// "Action" (trigger); states "Idle" (default), "Run", "Action" (a happy
// double hop, then back to Idle or Run).
#include "engine/animation/AnimatorController.h"

#include <array>
#include <memory>
#include <string_view>

struct PetRig {
    enum Bone { Body, Head, Tail, LegFL, LegFR, LegBL, LegBR, BoneCount };
    static constexpr std::array<std::string_view, BoneCount> boneNames{"body",  "head",  "tail", "legFL",
                                                                       "legFR", "legBL", "legBR"};
    static std::shared_ptr<const engine::AnimatorController> Controller();
};
