#pragma once
// One built character's objects, as the character component wires them. The
// living and corpse models carry the bones of CharacterRig: "body" (with
// "head", "armL", "armR" below it; "tongue" below the head) and "legL",
// "legR" beside it; hats sit on the head. "L" limbs are on the +X side.
// Every part is a handle, so a part destroyed with its character reads as
// missing instead of dangling.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

#include <vector>

struct CharacterModel {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> alive;  ///< living model: put its Animator here
    engine::Ref<engine::GameObject> dead;   ///< corpse model (same bones), inactive at first
    engine::Ref<engine::MeshRenderer> body; ///< skinned: body, face, arms and feet (boneParts)
    engine::Ref<engine::MeshRenderer> corpse;
    engine::Ref<engine::GameObject> tongue; ///< inactive at first
    engine::Ref<engine::GameObject> shadow;
    std::vector<engine::Ref<engine::GameObject>> hats; ///< one per hat id, all inactive at first
    engine::Ref<engine::GameObject> overSpeedFX;
    engine::Ref<engine::MeshFilter>
        fovMeshFilter; ///< the view-cone holder (a dynamic mesh), inactive at first
    engine::Ref<engine::SpriteRenderer> suspicion; ///< billboard over the head, inactive at first
};
