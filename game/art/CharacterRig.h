#pragma once
// The character's two animator controllers and the bone names a character
// model must use. The art code builds the model from child objects with
// these names; the animator moves them relative to the pose they were built
// in (see docs/architecture/audio-animation.md for the hierarchy).
//
// Living model (Alive): parameters "Run" (bool), "Attack", "Tremble",
// "Victory" (triggers); states "Idle" (default), "Run", "Attack", "Tremble",
// "Victory". Corpse model (Corpse): state "Die" (default; falls, then holds).
#include "engine/animation/AnimatorController.h"

#include <array>
#include <memory>
#include <string_view>

struct CharacterRig {
    enum Bone { Body, Head, LegL, LegR, ArmL, ArmR, Tongue, BoneCount };
    /// Indexed by Bone.
    static constexpr std::array<std::string_view, BoneCount> boneNames{"body", "head", "legL",  "legR",
                                                                       "armL", "armR", "tongue"};
    /// Shared controllers (built on first use).
    static std::shared_ptr<const engine::AnimatorController> Alive();
    static std::shared_ptr<const engine::AnimatorController> Corpse();
};
