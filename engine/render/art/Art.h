#pragma once
// The game's art, made by code: a friendly low-poly character (living and
// corpse models, tongue, blob shadow, over-speed trail, smoke puff), its 18
// skins (12 flat colours, 6 patterns), hats, pets, every pickup, map effects
// (footprints, puddles, vents, light shafts, the suspicion mark) and icons
// for the shop and currencies. One bright palette throughout.
//
// Models are built as merged meshes with vertex colours; the part that takes
// the skin has material weight 1 (see Mesh), eyes and details weight 0, so a
// whole character body is one draw and characters of one skin batch.
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

#include <string>
#include <vector>

namespace engine::art {

constexpr int kSkinCount = 18; // 0…11 flat colours, 12…17 patterns
constexpr int kFlatSkinCount = 12;
constexpr int kHatCount = 6;
constexpr int kPetCount = 6;

enum class Pattern { Stripes, Dots, Checks, Camo, Stars, Zigzag };
enum class PickupKind { Coin, Key, Speed, Invisible, ReduceDetect, Rainbow };
enum class Currency { Gold, Key };

/// Display name of a skin / hat / pet (English art names, for tools and logs).
std::string SkinName(int id);
std::string HatName(int id);
std::string PetName(int id);
/// The main colour of a skin (the pattern's base for patterned ones); ids are clamped.
Color SkinColor(int id);
/// The skin texture (64x64, repeating); the same object for the same id.
TexturePtr SkinTexture(int id);

// Meshes (cached, shared). Character space: origin at the body centre, feet at y = -0.5,
// facing +Z; about 1 m tall. Hats sit on the head with their origin at its top (y = 0.5).
/// Character parts, each in its bone's space: body (pivot at the body centre), face (head
/// bone, 0.2 m above the centre), limbs (pivot at the hip or shoulder), tongue (pivot at the mouth).
MeshPtr CharacterBodyMesh();
MeshPtr CharacterFaceMesh(bool corpse);
MeshPtr CharacterLimbMesh(bool leg);
MeshPtr TongueMesh();
/// Every living part merged in the rest pose (icons, previews).
MeshPtr CharacterPreviewMesh();
MeshPtr HatMesh(int id);
/// Pets: origin on the ground, facing +Z, about 0.5 m long. Built from bones
/// "body", "head", "tail", "legFL", "legFR", "legBL", "legBR" (one part mesh each).
enum class PetPart { Body, Head, Tail, Leg };
struct PetBonePlacement {
    const char* bone;
    PetPart part;
    Vector3 position; // in the pet's space
};
std::vector<PetBonePlacement> PetBones(int id);
MeshPtr PetPartMesh(int id, PetPart part);
/// The whole pet merged into one mesh (icons, previews).
MeshPtr PetMesh(int id);
/// Pickups: origin at their centre, about 0.6 m across.
MeshPtr PickupMesh(PickupKind kind);
MeshPtr SmokePuffMesh();
MeshPtr TrailMesh();
/// An open tube for the vent light shaft, 1 m across and 1 m high, base at y = 0.
MeshPtr LightShaftMesh();

// Textures.
TexturePtr FootprintTexture();
TexturePtr PuddleTexture();
TexturePtr HoleTexture();
TexturePtr LightShaftTexture();
/// The suspicion mark: "?" (suspicious) or "!" (alerted) in a speech bubble.
TexturePtr SuspicionTexture(bool alerted);
/// Shop and currency icons (128x128, transparent background).
TexturePtr SkinIcon(int id);
TexturePtr HatIcon(int id);
TexturePtr PetIcon(int id);
TexturePtr PickupIcon(PickupKind kind);
TexturePtr CurrencyIcon(Currency currency);

/// Materials.
MaterialPtr SkinMaterial(int skin);            // a fresh material (per character) with the skin
MaterialPtr VertexColorMaterial();             // shared: colours come from the mesh
MaterialPtr ViewConeMaterial(bool playerCone); // a fresh transparent fan material
/// The see-through outline looks of an invisible player's body and hat (shared lists).
std::vector<MaterialPtr> BodyOutlineMaterials();
std::vector<MaterialPtr> HatOutlineMaterials();

/// One character's objects, as the character component wires them. The living
/// and corpse models carry the bones an animator moves: "body" (with "head",
/// "armL", "armR" below it; "tongue" below the head) and "legL", "legR" beside
/// it; hats sit on the head. "L" limbs are on the +X side.
struct CharacterModel {
    GameObject* root = nullptr;
    GameObject* alive = nullptr;  // living model: put its Animator here
    GameObject* dead = nullptr;   // corpse model (same bones), inactive at first
    MeshRenderer* body = nullptr; // skinned: body, face, arms and feet (boneParts)
    MeshRenderer* corpse = nullptr;
    GameObject* tongue = nullptr; // inactive at first
    GameObject* shadow = nullptr;
    std::vector<GameObject*> hats; // one per hat id, all inactive at first
    GameObject* overSpeedFX = nullptr;
    MeshFilter* fovMeshFilter = nullptr; // the view-cone holder (a dynamic mesh), inactive at first
    SpriteRenderer* suspicion = nullptr; // billboard over the head, inactive at first
};

/// Builds a character under `parent` (or at the scene root when null) with skin 0.
CharacterModel BuildCharacter(const std::string& name, Transform* parent = nullptr);
/// Sets the skin texture on every material of the body and the corpse.
void ApplySkin(CharacterModel& model, int skin);
/// Shows hat `id` (-1: none).
void ShowHat(CharacterModel& model, int id);
GameObject* BuildPet(int id, Transform* parent = nullptr);
GameObject* BuildPickup(PickupKind kind, Transform* parent = nullptr);
GameObject* BuildSmokePuff(Transform* parent = nullptr);
/// A vent's light shaft (1 m across, `height` high, base at the object): a renderer whose
/// own material scrolls its streaks when its main-texture offset moves.
GameObject* BuildLightShaft(float height, Transform* parent = nullptr);
/// A floor footprint sprite (a decal), the colour it starts with is its alpha.
GameObject* BuildFootprint(Transform* parent = nullptr);

} // namespace engine::art
