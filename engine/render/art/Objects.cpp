// Assembles art into game objects: characters, pets, pickups and effects.
#include "engine/render/art/Art.h"

namespace engine::art {

namespace {

GameObject* Make(const std::string& name, Transform* parent) {
    return parent ? GameObject::Create(name, parent) : GameObject::Create(name);
}

// Returns the renderer, so a caller can go on to set fields such as the shadow radius.
MeshRenderer* AddMesh(GameObject* g, MeshPtr mesh, MaterialPtr material) {
    g->AddComponent<MeshFilter>(std::move(mesh));
    return g->AddComponent<MeshRenderer>(std::move(material));
}

} // namespace

// One instance serves every caller, so a change to its colour or flags shows on all objects that
// use it.
MaterialPtr VertexColorMaterial() {
    static MaterialPtr m = std::make_shared<Material>(Color::white(), "VertexColor");
    return m;
}

MaterialPtr ViewConeMaterial(bool playerCone) {
    auto m = std::make_shared<Material>(playerCone ? Color{1.0f, 0.95f, 0.45f, 0.38f} : Color{1.0f, 0.35f, 0.3f, 0.34f},
                                        "ViewCone");
    m->queue = RenderQueue::Transparent;
    m->unlit = true;
    m->doubleSided = true;
    return m;
}

// Living parts hang under Alive and the corpse under Dead; shadow, view cone and mark hang from
// the root, apart from both models.
CharacterModel BuildCharacter(const std::string& name, Transform* parent) {
    CharacterModel c;
    c.root = Make(name, parent);
    Transform* root = c.root->transform();

    c.alive = GameObject::Create("Alive", root);
    GameObject* body = GameObject::Create("Body", c.alive->transform());
    // Body and corpse each need a material of this character's own, because ApplySkin writes the
    // texture into it; a shared one would reskin other characters too.
    c.body = AddMesh(body, CharacterBodyMesh(), SkinMaterial(0));

    c.tongue = GameObject::Create("Tongue", c.alive->transform());
    AddMesh(c.tongue, TongueMesh(), VertexColorMaterial());
    c.tongue->SetActive(false);

    GameObject* hatRoot = GameObject::Create("Hats", c.alive->transform());
    // 0.03 m below the head's top at y = 0.5, so hats sit slightly sunk in.
    hatRoot->transform()->SetLocalPosition({0, 0.47f, 0});
    for (int i = 0; i < kHatCount; ++i) {
        GameObject* hat = GameObject::Create(HatName(i), hatRoot->transform());
        AddMesh(hat, HatMesh(i), VertexColorMaterial());
        hat->SetActive(false);
        // Hats are added in id order, since ShowHat takes the list index as the id.
        c.hats.push_back(hat);
    }

    c.overSpeedFX = GameObject::Create("OverSpeedFX", c.alive->transform());
    auto trail = std::make_shared<Material>(Color{1.0f, 0.9f, 0.4f, 0.55f}, "Trail");
    trail->queue = RenderQueue::Transparent;
    trail->unlit = true;
    trail->additive = true;
    trail->doubleSided = true;
    AddMesh(c.overSpeedFX, TrailMesh(), trail);
    c.overSpeedFX->SetActive(false);

    c.dead = GameObject::Create("Dead", root);
    GameObject* corpse = GameObject::Create("Corpse", c.dead->transform());
    c.corpse = AddMesh(corpse, CorpseMesh(), SkinMaterial(0));
    c.dead->SetActive(false);

    c.shadow = GameObject::Create("Shadow", root);
    // There is no mesh filter here; the renderer only carries the shadow radius.
    c.shadow->AddComponent<MeshRenderer>()->blobShadowRadius = 0.5f;

    GameObject* fov = GameObject::Create("FieldOfView", root);
    // 0.05 m above the feet at y = -0.5, which keeps the cone off the floor plane.
    fov->transform()->SetLocalPosition({0, -0.45f, 0});
    // Each character gets its own empty mesh, so shaping one fan leaves the others alone.
    auto fan = std::make_shared<Mesh>("ViewCone");
    fan->dynamic = true;
    c.fovMeshFilter = fov->AddComponent<MeshFilter>(fan);
    fov->AddComponent<MeshRenderer>(ViewConeMaterial(false));
    fov->SetActive(false);

    GameObject* mark = GameObject::Create("SuspiciousIndicator", root);
    // The mark is 0.8 m high, so it spans y = 0.85 to 1.65, clear of the head's top at 0.5.
    mark->transform()->SetLocalPosition({0, 1.25f, 0});
    c.suspicion = mark->AddComponent<SpriteRenderer>();
    c.suspicion->sprite = SuspicionTexture(false);
    c.suspicion->size = {0.8f, 0.8f};
    c.suspicion->billboard = true;
    mark->SetActive(false);
    return c;
}

// Changes the existing materials in place and leaves their other settings alone; missing renderers
// and empty material slots are skipped.
void ApplySkin(CharacterModel& model, int skin) {
    const TexturePtr tex = SkinTexture(skin);
    for (MeshRenderer* r : {model.body, model.corpse}) {
        if (!r) {
            continue;
        }
        for (auto& m : r->materials) {
            if (m) {
                m->mainTexture = tex;
            }
        }
    }
}

// Switches every hat on each call, so the previous one goes off; an id outside the list, such as
// -1, hides them all.
void ShowHat(CharacterModel& model, int id) {
    for (size_t i = 0; i < model.hats.size(); ++i) {
        model.hats[i]->SetActive(static_cast<int>(i) == id);
    }
}

GameObject* BuildPet(int id, Transform* parent) {
    // Names count from 1 while ids count from 0: id 0 becomes PET_1.
    GameObject* pet = Make("PET_" + std::to_string(id + 1), parent);
    GameObject* model = GameObject::Create("Model", pet->transform());
    AddMesh(model, PetMesh(id), VertexColorMaterial())->blobShadowRadius = 0.3f;
    return pet;
}

GameObject* BuildPickup(PickupKind kind, Transform* parent) {
    GameObject* g = Make("Pickup", parent);
    GameObject* model = GameObject::Create("Model", g->transform());
    AddMesh(model, PickupMesh(kind), VertexColorMaterial())->blobShadowRadius = 0.3f;
    return g;
}

GameObject* BuildSmokePuff(Transform* parent) {
    GameObject* g = Make("SmokePuff", parent);
    // A new material per puff lets one puff's colour change without touching the rest.
    auto m = std::make_shared<Material>(Color{1, 1, 1, 0.7f}, "Smoke");
    m->queue = RenderQueue::Transparent;
    m->unlit = true;
    AddMesh(g, SmokePuffMesh(), m);
    return g;
}

GameObject* BuildFootprint(Transform* parent) {
    GameObject* g = Make("Footprint", parent);
    // The turn lays the quad flat, so its 0.32 m side runs along Z.
    g->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = g->AddComponent<SpriteRenderer>();
    s->sprite = FootprintTexture();
    s->size = {0.22f, 0.32f};
    s->color = {0.35f, 0.55f, 0.85f, 0.7f};
    s->queue = RenderQueue::Decal;
    return g;
}

} // namespace engine::art
