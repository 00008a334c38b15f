#pragma once
// The game's art, made by code: a friendly low-poly character (living and
// corpse models, tongue, blob shadow, over-speed trail, smoke puff), its 18
// skins (12 flat colours, 6 patterns), hats, pets, every pickup, map effects
// (footprints, puddles, vents, light shafts, the suspicion mark) and icons
// for the shop and currencies. One bright palette throughout, made of the
// engine's generic meshes, materials, textures and sprites.
//
// Models are built as merged meshes with vertex colours; the part that takes
// the skin has material weight 1 (see engine::Mesh), eyes and details weight
// 0, so a whole character body is one draw and characters of one skin batch.
// Meshes are made in Models.cpp, skins in Skins.cpp, the other textures and
// icons in Textures.cpp, objects in Objects.cpp and UI sprites in Sprites.cpp.
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/art/CharacterModel.h"

#include <memory>
#include <string>
#include <vector>

class Art {
public:
    Art() = delete;

    static constexpr int kSkinCount = 18; // 0…11 flat colours, 12…17 patterns
    static constexpr int kFlatSkinCount = 12;
    static constexpr int kHatCount = 6;
    static constexpr int kPetCount = 6;

    enum class Pattern { Stripes, Dots, Checks, Camo, Stars, Zigzag };
    enum class PickupKind { Coin, Key, Speed, Invisible, ReduceDetect, Rainbow };
    enum class Currency { Gold, Key };

    /// Display name of a skin / hat / pet (English art names, for tools and logs).
    static std::string SkinName(int id);
    static std::string HatName(int id);
    static std::string PetName(int id);
    /// The main colour of a skin (the pattern's base for patterned ones); ids are clamped.
    static engine::Color SkinColor(int id);
    /// The skin texture (64x64, repeating); the same object for the same id.
    static engine::TexturePtr SkinTexture(int id);

    // Meshes (cached, shared). Character space: origin at the body centre, feet at y = -0.5,
    // facing +Z; about 1 m tall. Hats sit on the head with their origin at its top (y = 0.5).
    /// Character parts, each in its bone's space: body (pivot at the body centre), face (head
    /// bone, 0.2 m above the centre), limbs (pivot at the hip or shoulder), tongue (pivot at the mouth).
    static engine::MeshPtr CharacterBodyMesh();
    static engine::MeshPtr CharacterFaceMesh(bool corpse);
    static engine::MeshPtr CharacterLimbMesh(bool leg);
    static engine::MeshPtr TongueMesh();
    /// Every living part merged in the rest pose (icons, previews).
    static engine::MeshPtr CharacterPreviewMesh();
    static engine::MeshPtr HatMesh(int id);
    /// Pets: origin on the ground, facing +Z, about 0.5 m long. Built from the bones
    /// of PetRig (one part mesh each).
    enum class PetPart { Body, Head, Tail, Leg };
    struct PetBonePlacement {
        const char* bone;
        PetPart part;
        engine::Vector3 position; // in the pet's space
    };
    static std::vector<PetBonePlacement> PetBones(int id);
    static engine::MeshPtr PetPartMesh(int id, PetPart part);
    /// The whole pet merged into one mesh (icons, previews).
    static engine::MeshPtr PetMesh(int id);
    /// Pickups: origin at their centre, about 0.6 m across.
    static engine::MeshPtr PickupMesh(PickupKind kind);
    static engine::MeshPtr SmokePuffMesh();
    static engine::MeshPtr TrailMesh();
    /// An open tube for the vent light shaft, 1 m across and 1 m high, base at y = 0.
    static engine::MeshPtr LightShaftMesh();

    // Textures.
    static engine::TexturePtr FootprintTexture();
    static engine::TexturePtr PuddleTexture();
    static engine::TexturePtr HoleTexture();
    static engine::TexturePtr LightShaftTexture();
    /// The view cone's banded fill and solid rim (see ViewConeMaterial).
    static engine::TexturePtr ViewConeTexture();
    /// The suspicion mark: "?" (suspicious) or "!" (alerted) in a speech bubble.
    static engine::TexturePtr SuspicionTexture(bool alerted);
    /// Shop and currency icons (128x128, transparent background).
    static engine::TexturePtr SkinIcon(int id);
    static engine::TexturePtr HatIcon(int id);
    static engine::TexturePtr PetIcon(int id);
    static engine::TexturePtr PickupIcon(PickupKind kind);
    static engine::TexturePtr CurrencyIcon(Currency currency);
    /// A UI sprite showing the picture; the same sprite for the same texture.
    static std::shared_ptr<engine::Sprite> AsSprite(const engine::TexturePtr& texture);

    // Materials.
    /// A fresh material (per character) with the skin.
    static engine::MaterialPtr SkinMaterial(int skin);
    /// Shared: colours come from the mesh.
    static engine::MaterialPtr VertexColorMaterial();
    /// A fresh transparent fan material: a seeker's cone in warning red, the
    /// player's own in yellow. Its texture needs the fan's uvs: u across, v outwards.
    static engine::MaterialPtr ViewConeMaterial(bool playerCone);
    /// The cone that caught the player, kept on screen until the end screen, and the ray that touched it.
    static engine::MaterialPtr CatchConeMaterial();
    static engine::MaterialPtr CatchRayMaterial();
    /// The see-through outline looks of an invisible player's body and hat (shared lists).
    static std::vector<engine::MaterialPtr> BodyOutlineMaterials();
    static std::vector<engine::MaterialPtr> HatOutlineMaterials();

    /// Builds a character under `parent` (or at the scene root when null) with skin 0.
    static CharacterModel BuildCharacter(const std::string& name, engine::Transform* parent = nullptr);
    /// Sets the skin texture on every material of the body and the corpse.
    static void ApplySkin(const CharacterModel& model, int skin);
    /// Shows hat `id` (-1: none).
    static void ShowHat(const CharacterModel& model, int id);
    static engine::GameObject* BuildPet(int id, engine::Transform* parent = nullptr);
    static engine::GameObject* BuildPickup(PickupKind kind, engine::Transform* parent = nullptr);
    static engine::GameObject* BuildSmokePuff(engine::Transform* parent = nullptr);
    /// A vent's light shaft (1 m across, `height` high, base at the object): a renderer whose
    /// own material scrolls its streaks when its main-texture offset moves.
    static engine::GameObject* BuildLightShaft(float height, engine::Transform* parent = nullptr);
    /// A floor footprint sprite (a decal), the colour it starts with is its alpha.
    static engine::GameObject* BuildFootprint(engine::Transform* parent = nullptr);
};
