// Assembles art into game objects: characters, pets, pickups and effects.
#include "game/art/Art.h"

using namespace engine;

namespace {

// A null parent creates the object without one.
GameObject* Make(const std::string& name, Transform* parent) {
    return parent ? GameObject::Create(name, parent) : GameObject::Create(name);
}

// Returns the renderer so that callers can go on to set a shadow radius or attach bone parts.
MeshRenderer* AddMesh(GameObject* g, MeshPtr mesh, MaterialPtr material) {
    g->AddComponent<MeshFilter>(std::move(mesh));
    return g->AddComponent<MeshRenderer>(std::move(material));
}

} // namespace

// One instance serves hats, pets, pickups and tongues, whose colours are baked into their meshes.
// Changing it would therefore change all of them.
MaterialPtr Art::VertexColorMaterial() {
    static MaterialPtr m = std::make_shared<Material>(Color::white(), "VertexColor");
    return m;
}

// The list is returned by value, but the material in it is created once and shared, so editing it
// affects every body that shows the outline.
std::vector<MaterialPtr> Art::BodyOutlineMaterials() {
    static const std::vector<MaterialPtr> list = [] {
        auto m = std::make_shared<Material>(Color{0.55f, 0.85f, 1.0f, 0.95f}, "BodyOutline");
        m->queue = RenderQueue::Transparent;
        m->fresnel = true;
        return std::vector<MaterialPtr>{m};
    }();
    return list;
}

std::vector<MaterialPtr> Art::HatOutlineMaterials() {
    static const std::vector<MaterialPtr> list = [] {
        auto m = std::make_shared<Material>(Color{0.75f, 0.92f, 1.0f, 0.9f}, "HatOutline");
        m->queue = RenderQueue::Transparent;
        m->fresnel = true;
        return std::vector<MaterialPtr>{m};
    }();
    return list;
}

// Makes a new material on each call, unlike the catch materials below, so one cone can be
// recoloured without touching the others.
MaterialPtr Art::ViewConeMaterial(bool playerCone) {
    // Saturated enough that blending over green grass or tan planks still reads as red.
    auto m = std::make_shared<Material>(
        playerCone ? Color{1.0f, 0.9f, 0.2f, 0.9f} : Color{0.95f, 0.08f, 0.08f, 0.95f}, "ViewCone");
    m->mainTexture = ViewConeTexture();
    m->queue = RenderQueue::Transparent;
    m->unlit = true;
    m->doubleSided = true;
    return m;
}

// Shared by every caller, so its colour should not be changed for a single character.
MaterialPtr Art::CatchConeMaterial() {
    static MaterialPtr m = [] {
        auto cone = std::make_shared<Material>(Color{1.0f, 0.0f, 0.35f, 1.0f}, "CatchCone");
        cone->mainTexture = ViewConeTexture();
        cone->queue = RenderQueue::Transparent;
        cone->unlit = true;
        cone->doubleSided = true;
        return cone;
    }();
    return m;
}

MaterialPtr Art::CatchRayMaterial() {
    static MaterialPtr m = [] {
        auto ray = std::make_shared<Material>(Color{1.0f, 0.97f, 0.55f, 0.95f}, "CatchRay");
        ray->queue = RenderQueue::Transparent;
        ray->unlit = true;
        ray->doubleSided = true;
        return ray;
    }();
    return m;
}

namespace {

// One model's bones and meshes (the living and the corpse models share the layout).
MeshRenderer* BuildRig(Transform* model, const MaterialPtr& skin, bool corpse, CharacterModel& c) {
    // One skinned body renderer: the body mesh plus face, arms and feet on their bones,
    // so swapping its material list changes the whole body's look at once.
    GameObject* body = GameObject::Create("body", model);
    MeshRenderer* bodyRenderer = AddMesh(body, Art::CharacterBodyMesh(), skin);
    GameObject* head = GameObject::Create("head", body->transform());
    head->transform()->SetLocalPosition({0, 0.2f, 0});
    // The face is drawn by the body's renderer at the head bone. The tongue below gets a renderer
    // of its own, so a change of the body's material list does not reach it.
    bodyRenderer->boneParts.push_back({head, Art::CharacterFaceMesh(corpse)});
    GameObject* tongue = GameObject::Create("tongue", head->transform());
    tongue->transform()->SetLocalPosition({0, -0.19f, 0.38f});
    AddMesh(tongue, Art::TongueMesh(), Art::VertexColorMaterial());
    for (int s = -1; s <= 1; s += 2) {
        // Positive x is the left side. Arms hang on the body and follow its movement, while legs
        // hang on the model and stay put when the body bobs or tilts.
        GameObject* arm = GameObject::Create(s > 0 ? "armL" : "armR", body->transform());
        arm->transform()->SetLocalPosition({s * 0.4f, 0.02f, 0.02f});
        bodyRenderer->boneParts.push_back({arm, Art::CharacterLimbMesh(false)});
        GameObject* leg = GameObject::Create(s > 0 ? "legL" : "legR", model);
        leg->transform()->SetLocalPosition({s * 0.19f, -0.41f, 0.04f});
        bodyRenderer->boneParts.push_back({leg, Art::CharacterLimbMesh(true)});
    }
    // BuildCharacter calls this twice with the same c, so only the living model may record its
    // tongue and hats. The corpse's tongue still exists but is not handed out.
    if (!corpse) {
        c.tongue = tongue;
        GameObject* hatRoot = GameObject::Create("Hats", head->transform());
        hatRoot->transform()->SetLocalPosition({0, 0.27f, 0});
        // Every hat is created up front and hidden. The position in c.hats is the hat id, which
        // ShowHat relies on.
        for (int i = 0; i < Art::kHatCount; ++i) {
            GameObject* hat = GameObject::Create(Art::HatName(i), hatRoot->transform());
            AddMesh(hat, Art::HatMesh(i), Art::VertexColorMaterial());
            hat->SetActive(false);
            c.hats.emplace_back(hat);
        }
    }
    return bodyRenderer;
}

} // namespace

// Builds the whole hierarchy under one root: living model, corpse, shadow, view cone and suspicion
// mark. Only the living model and the shadow start active; the returned struct gives the caller
// handles to switch the rest.
CharacterModel Art::BuildCharacter(const std::string& name, Transform* parent) {
    CharacterModel c;
    GameObject* rootObject = Make(name, parent);
    c.root = rootObject;
    Transform* root = rootObject->transform();

    GameObject* alive = GameObject::Create("Alive", root);
    c.alive = alive;
    c.body = BuildRig(alive->transform(), SkinMaterial(0), false, c);

    GameObject* overSpeedFX = GameObject::Create("OverSpeedFX", alive->transform());
    // Created per character, so its colour can vary without affecting other trails.
    auto trail = std::make_shared<Material>(Color{1.0f, 0.9f, 0.4f, 0.55f}, "Trail");
    trail->queue = RenderQueue::Transparent;
    trail->unlit = true;
    trail->additive = true;
    trail->doubleSided = true;
    AddMesh(overSpeedFX, TrailMesh(), trail);
    overSpeedFX->SetActive(false);
    c.overSpeedFX = overSpeedFX;

    GameObject* dead = GameObject::Create("Dead", root);
    c.corpse = BuildRig(dead->transform(), SkinMaterial(0), true, c);
    dead->SetActive(false);
    c.dead = dead;

    GameObject* shadow = GameObject::Create("Shadow", root);
    // This renderer has no mesh filter; it is there only to carry the blob shadow. It hangs on the
    // root, so it remains when the living model or the corpse is switched off.
    shadow->AddComponent<MeshRenderer>()->blobShadowRadius = 0.5f;
    c.shadow = shadow;

    GameObject* fov = GameObject::Create("FieldOfView", root);
    // Lowers the cone close to the feet, whose soles reach about y = -0.53.
    fov->transform()->SetLocalPosition({0, -0.45f, 0});
    // The mesh starts empty and belongs to this character alone. Its filter is returned in
    // c.fovMeshFilter so that the fan can be filled in later.
    auto fan = std::make_shared<Mesh>("ViewCone");
    fan->dynamic = true;
    c.fovMeshFilter = fov->AddComponent<MeshFilter>(fan);
    fov->AddComponent<MeshRenderer>(ViewConeMaterial(false));
    fov->SetActive(false);

    GameObject* mark = GameObject::Create("SuspiciousIndicator", root);
    mark->transform()->SetLocalPosition({0, 1.25f, 0});
    auto* suspicion = mark->AddComponent<SpriteRenderer>();
    suspicion->sprite = SuspicionTexture(false);
    suspicion->size = {0.8f, 0.8f};
    suspicion->billboard = true;
    mark->SetActive(false);
    c.suspicion = suspicion;
    return c;
}

// Puts the skin's texture on both models, so the corpse matches when it is shown. Materials are
// edited in place: it acts on whatever the renderers hold at the moment of the call, and anything
// else sharing those materials changes too. Missing renderers and empty slots are skipped.
void Art::ApplySkin(const CharacterModel& model, int skin) {
    const TexturePtr tex = SkinTexture(skin);
    for (MeshRenderer* r : {model.body.get(), model.corpse.get()}) {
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

// Shows at most one hat. The id is compared as given, not wrapped as in HatMesh, so -1 or any id
// past the end hides them all.
void Art::ShowHat(const CharacterModel& model, int id) {
    for (size_t i = 0; i < model.hats.size(); ++i) {
        if (GameObject* hat = model.hats[i].get()) {
            hat->SetActive(static_cast<int>(i) == id);
        }
    }
}

GameObject* Art::BuildPet(int id, Transform* parent) {
    // Object names count from 1, so id 0 becomes PET_1.
    GameObject* pet = Make("PET_" + std::to_string(id + 1), parent);
    GameObject* model = GameObject::Create("Model", pet->transform());
    Transform* body = nullptr;
    for (const PetBonePlacement& b : PetBones(id)) {
        // Head and tail ride on the body; the legs stand beside it.
        const bool onBody = b.part == PetPart::Head || b.part == PetPart::Tail;
        GameObject* bone = GameObject::Create(b.bone, onBody && body ? body : model->transform());
        // PetBones positions are relative to the model, so a child of the body needs the body's
        // own offset taken off. The kitten's head at {0, 0.34, 0.2} minus {0, 0.2, 0} becomes {0,
        // 0.14, 0.2}. This holds because the body is neither rotated nor scaled here.
        bone->transform()->SetLocalPosition(onBody && body ? b.position - body->localPosition() : b.position);
        AddMesh(bone, PetPartMesh(id, b.part), VertexColorMaterial());
        if (b.part == PetPart::Body) {
            body = bone->transform();
        }
    }
    // Carries only the shadow; the visible meshes are on the bones.
    model->AddComponent<MeshRenderer>()->blobShadowRadius = 0.32f;
    return pet;
}

GameObject* Art::BuildPickup(PickupKind kind, Transform* parent) {
    GameObject* g = Make("Pickup", parent);
    // The mesh sits on a child, so the model can be moved or spun without disturbing the pickup's
    // root.
    GameObject* model = GameObject::Create("Model", g->transform());
    AddMesh(model, PickupMesh(kind), VertexColorMaterial())->blobShadowRadius = 0.3f;
    return g;
}

GameObject* Art::BuildSmokePuff(Transform* parent) {
    GameObject* g = Make("SmokePuff", parent);
    // Each puff has its own material, so one can fade without the others.
    auto m = std::make_shared<Material>(Color{1, 1, 1, 0.7f}, "Smoke");
    m->queue = RenderQueue::Transparent;
    m->unlit = true;
    AddMesh(g, SmokePuffMesh(), m);
    return g;
}

GameObject* Art::BuildLightShaft(float height, Transform* parent) {
    GameObject* g = Make("LightShaft", parent);
    GameObject* tube = GameObject::Create("Tube", g->transform());
    // The tube mesh is 1 high with its base at y = 0, so the y scale equals the height in units
    // and the shaft grows upwards. Scaling the child keeps the root unscaled.
    tube->transform()->SetLocalScale({1, height, 1});
    auto m = std::make_shared<Material>(Color{1.0f, 0.95f, 0.6f, 0.9f}, "LightShaft");
    m->mainTexture = LightShaftTexture();
    m->queue = RenderQueue::Transparent;
    m->unlit = true;
    m->additive = true;
    m->doubleSided = true;
    AddMesh(tube, LightShaftMesh(), m);
    return g;
}

GameObject* Art::BuildFootprint(Transform* parent) {
    GameObject* g = Make("Footprint", parent);
    // Turns the upright sprite flat onto the ground.
    g->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = g->AddComponent<SpriteRenderer>();
    s->sprite = FootprintTexture();
    s->size = {0.22f, 0.32f};
    s->color = {0.35f, 0.55f, 0.85f, 0.7f};
    s->queue = RenderQueue::Decal;
    return g;
}
