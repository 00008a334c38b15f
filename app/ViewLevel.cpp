/*
 * Opens a window on one level, or on a small built-in yard when no level files are found, and
 * fills it with posed characters, pets, pickups, a HUD and a player and seeker that act as in
 * play. RunViewLevel registers the scene content as callbacks, loads the scene and runs the frame
 * loop. In a level the map must stand before the shared dress step runs, because SpotFinder probes
 * its colliders for room. After that the components animate themselves, and the run ends in a line
 * of render statistics and an exit code.
 */
#include "app/ViewLevel.h"

#include "app/GameSession.h"
#include "app/WindowedSystems.h"
#include "engine/animation/Animator.h"
#include "engine/app/Window.h"
#include "engine/app/WindowedDriver.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/level/LevelProp.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/art/Art.h"
#include "game/art/CharacterRig.h"
#include "game/art/PetRig.h"
#include "game/characters/Character.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/collectibles/NearestCollectible.h"
#include "game/collectibles/SceneEffects.h"
#include "game/content/LevelScenes.h"
#include "game/flow/CameraController.h"
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

enum class Pose { Idle, Run, Attack, Tremble, Victory, Die };

// Drives one showcase character's animators: a pose held, attacks repeated.
class ShowcaseAnimator : public Component {
public:
    Ref<Animator> alive; // on the living model
    Ref<Animator> dead;  // on the corpse model
    Pose pose = Pose::Idle;
    float phase = 0.0f;

    // Needs both animators: if either is missing it returns before the pose is stored. Die swaps
    // the models, hiding the living one and playing the clip on the corpse, and no other pose
    // swaps them back. Attack fires no trigger here; Update does that on its timer.
    void SetPose(Pose p) {
        Animator* living = alive.get();
        Animator* corpse = dead.get();
        if (!living || !corpse) {
            return;
        }
        pose = p;
        living->SetBool("Run", p == Pose::Run);
        if (p == Pose::Tremble) {
            living->SetTrigger("Tremble");
        } else if (p == Pose::Victory) {
            living->SetTrigger("Victory");
        } else if (p == Pose::Die) {
            living->gameObject()->SetActive(false);
            corpse->gameObject()->SetActive(true);
            corpse->Play("Die");
        }
    }

protected:
    void Update() override {
        Animator* living = alive.get();
        // The first attack comes about 0.3 seconds after the start and later ones about 1.6
        // seconds apart, since the timer restarts from a fixed value once it has run out.
        if (pose == Pose::Attack && living) {
            timer -= Time::deltaTime();
            if (timer <= 0.0f) {
                living->SetTrigger("Attack");
                timer = 1.6f;
            }
        }
    }

private:
    float timer = 0.3f;
};

// A pet's animator: idle, trotting, or a happy hop now and then.
class PetShow : public Component {
public:
    Ref<Animator> animator;
    int mode = 0;

protected:
    void Update() override {
        Animator* a = animator.get();
        if (!a) {
            return;
        }
        // Set from the mode on each Update, so a changed mode takes effect at the next one: 0
        // idles, 1 trots, and 2 leaves Run off and fires Action about every 1.8 seconds.
        a->SetBool("Run", mode == 1);
        if (mode == 2) {
            timer -= Time::deltaTime();
            if (timer <= 0.0f) {
                a->SetTrigger("Action");
                timer = 1.8f;
            }
        }
    }

private:
    float timer = 0.2f;
};

// Turns and bobs a pickup the way they float on the map.
class Floater : public Component {
public:
    float phase = 0.0f;
    float baseY = 0.6f;

protected:
    void Update() override {
        // The phase shifts both the bob and the turn, so pickups with different phases don't move
        // in step. With baseY 0.7 the height swings between 0.58 and 0.82, and at 90 degrees a
        // second a full turn takes 4 seconds.
        const float t = Time::time() + phase;
        transform()->SetLocalPosition({transform()->localPosition().x, baseY + 0.12f * std::sin(t * 2.5f),
                                       transform()->localPosition().z});
        transform()->SetLocalEulerAngles({0, std::fmod(t * 90.0f, 360.0f), 0});
    }
};

// Runs the viewer's two game characters as a match would: the player acts
// every frame (the "Movement" joystick moves it), the seeker sweeps its head
// and casts its real view cone every physics step. A caught player stands up
// again after a moment, so the viewer goes on.
class ViewerDirector : public Component {
public:
    Ref<Character> player;
    Ref<Character> seeker;
    std::vector<Ref<Collectible>> pickups;
    Vector2 scripted{0, 0};    // the reproducible demo walk of a scripted run
    float scriptedWalk = 0.4f; // seconds it lasts
    float yaw = 180.0f;

protected:
    // The finder is registered under this object and reads its pickup list, so OnDestroy has to
    // clear it again. The scripted walk is pushed to the joystick once, here, and LateUpdate ends
    // it.
    void Start() override {
        // The player picks up the level's pickups as in a match.
        Collector::SetNearestCollectibleFinder(
            this, [this](Vector3 at) { return FindNearestCollectible(pickups, at); });
        if (scripted.sqrMagnitude() > 0.0f) {
            Joystick::Get(Joystick::MainName)->SetAxes(scripted.x, scripted.y);
        }
    }
    void LateUpdate() override {
        // After 0.4 seconds of game time the stick is released and scripted is zeroed, so later
        // frames leave the joystick alone.
        if (scripted.sqrMagnitude() > 0.0f && Time::time() >= scriptedWalk) {
            Joystick::Get(Joystick::MainName)->SetAxes(0, 0);
            scripted = {0, 0};
        }
    }
    void OnDestroy() override { Collector::ClearNearestCollectibleFinder(this); }

    void Update() override {
        Character* p = player.get();
        if (!p) {
            return;
        }
        if (p->IsAlive()) {
            p->DoRoleAction();
            // Cleared on every living frame, so each time down is counted from zero; the branch
            // below adds to it inside its condition and revives the player once it passes 2.5
            // seconds.
            downFor = 0.0f;
        } else if ((downFor += Time::deltaTime()) > 2.5f) {
            p->Renew(false);
        }
    }
    void FixedUpdate() override {
        Character* s = seeker.get();
        if (!s || !s->IsAlive()) {
            return;
        }
        // The swing is 35 degrees either side of yaw: with 270 the seeker looks from 235 to 305.
        // It turns before the cone is drawn, so the cone is cast along the new direction.
        s->transform()->SetEulerAngles({0, yaw + 35.0f * std::sin(Time::time() * 0.8f), 0});
        if (FieldOfView* cone = s->GetFieldOfView()) {
            cone->DrawFieldOfView();
        }
        for (const Ref<Collectible>& pickup : pickups) {
            if (Collectible* c = pickup.get(); c && c->IsAlive()) {
                c->OnUpdate();
            }
        }
    }

private:
    float downFor = 0.0f;
};

// Creates a LevelProp centred on pos. With blocks left true it also goes on the Level layer and
// gets a box collider of the same size, whatever its shape; scenery such as leaves, puddles and
// vents passes false and gets no collider.
GameObject* Prop(const std::string& name, PropShape shape, Vector3 pos, Vector3 size, Color color,
                 const std::string& style, float yaw = 0.0f, bool blocks = true) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles({0, yaw, 0});
    auto* p = g->AddComponent<LevelProp>();
    p->shape = shape;
    p->size = size;
    p->color = color;
    p->style = style;
    if (blocks) {
        g->layer = Layers::Level;
        g->AddComponent<BoxCollider>()->size = size;
    }
    return g;
}

// The built-in yard: floor, walls, hedges, crates, trees, a puddle and a pair of vents.
void BuildYard(int level) {
    const float w = 22, d = 34;
    const Color floorColor{0.96f, 0.86f, 0.74f};
    const Color wallColor = level % 2 ? Color{0.50f, 0.62f, 0.98f} : Color{0.95f, 0.55f, 0.55f};
    // The floor is 0.5 thick and centred at -0.25, so its top lies at y 0, which the other heights
    // are measured from. The grass tops out at -0.05, just below, so the two surfaces don't
    // coincide.
    Prop("Floor", PropShape::Box, {0, -0.25f, 0}, {w, 0.5f, d}, floorColor, "floor", 0, true);
    Prop("Grass", PropShape::Box, {0, -0.3f, 0}, {w + 14, 0.5f, d + 14}, {0.55f, 0.82f, 0.45f}, "hedge", 0,
         false);
    const float t = 0.8f, h = 1.4f;
    // A centre at h / 2 rests the wall on the floor. The north and south walls are longer by t,
    // 22.8 instead of 22, so they close the corners with the side walls.
    Prop("WallN", PropShape::RoundedBox, {0, h / 2, d / 2}, {w + t, h, t}, wallColor, "wall");
    Prop("WallS", PropShape::RoundedBox, {0, h / 2, -d / 2}, {w + t, h, t}, wallColor, "wall");
    Prop("WallE", PropShape::RoundedBox, {w / 2, h / 2, 0}, {t, h, d}, wallColor, "wall");
    Prop("WallW", PropShape::RoundedBox, {-w / 2, h / 2, 0}, {t, h, d}, wallColor, "wall");
    Prop("Inner1", PropShape::RoundedBox, {-4.5f, h / 2, 5}, {7, h, t}, wallColor, "wall");
    Prop("Inner2", PropShape::RoundedBox, {5.5f, h / 2, 9}, {t, h, 6}, wallColor, "wall");
    Prop("Inner3", PropShape::RoundedBox, {3.5f, h / 2, -11}, {9, h, t}, wallColor, "wall");
    const Color hedge{0.36f, 0.74f, 0.36f};
    Prop("Hedge1", PropShape::RoundedBox, {-8, 0.6f, -4}, {1.2f, 1.2f, 5}, hedge, "hedge");
    Prop("Hedge2", PropShape::RoundedBox, {8, 0.6f, 2}, {1.2f, 1.2f, 4}, hedge, "hedge");
    const Color crate{0.95f, 0.66f, 0.34f};
    Prop("Crate1", PropShape::Box, {6.5f, 0.5f, -5.5f}, {1, 1, 1}, crate, "crate", 15);
    Prop("Crate2", PropShape::Box, {7.6f, 0.5f, -5.2f}, {1, 1, 1}, crate, "crate", -10);
    // Stacked on the other two crates: they top out at 1.0, and 1.45 less half of 0.9 is 1.0 as
    // well.
    Prop("Crate3", PropShape::Box, {7.0f, 1.45f, -5.4f}, {0.9f, 0.9f, 0.9f}, crate, "crate", 30, false);
    Prop("Barrel", PropShape::Cylinder, {-6.8f, 0.55f, -9.5f}, {0.9f, 1.1f, 0.9f}, {0.35f, 0.6f, 0.95f},
         "rail");
    for (int i = 0; i < 4; ++i) {
        // Trees alternate between the two long sides, 9.5 apart along z: -14, -4.5, 5 and 14.5.
        // The trunk blocks, the leaves don't.
        const float x = i % 2 ? 8.5f : -8.5f, z = -14.0f + static_cast<float>(i) * 9.5f;
        Prop("Trunk", PropShape::Cylinder, {x, 0.6f, z}, {0.35f, 1.2f, 0.35f}, {0.62f, 0.42f, 0.28f}, "rail");
        Prop("Leaves", PropShape::Sphere, {x, 1.7f, z}, {1.9f, 1.7f, 1.9f}, {0.42f, 0.8f, 0.36f}, "tree", 0,
             false);
    }
    // This disc and the vents lie 0.02 above the floor, so they aren't drawn in the same plane as
    // its top.
    Prop("Puddle", PropShape::Disc, {-6.2f, 0.02f, -9.0f}, {2.6f, 1, 1.8f}, {1, 1, 1, 1}, "puddle", 0, false);
    for (int i = 0; i < 2; ++i) {
        const Vector3 at = i == 0 ? Vector3{4.0f, 0.02f, -1.5f} : Vector3{-6.0f, 0.02f, 10.0f};
        Prop("Vent", PropShape::Disc, at, {1.3f, 1, 1.3f}, {1, 1, 1, 1}, "hole", 0, false);
        GameObject* shaft = Art::BuildLightShaft(2.6f);
        shaft->transform()->SetPosition(at);
        shaft->transform()->SetLocalScale({1.2f, 1, 1.2f});
        // The variable moves on to the shaft's first child, which gets the scrolling texture; the
        // position and scale set on the parent carry over to it.
        shaft = shaft->transform()->GetChild(0)->gameObject();
        shaft->AddComponent<AutoScrollUV>()->scrollSpeed = {0.25f, 0};
    }
}

// A character in a skin and hat, holding a pose; its ShowcaseAnimator sits on the model's root.
CharacterModel MakeCharacter(const std::string& name, Vector3 pos, float yaw, int skin, int hat, Pose pose,
                             float phase) {
    CharacterModel model = Art::BuildCharacter(name);
    model.root->transform()->SetPosition(pos);
    model.root->transform()->SetEulerAngles({0, yaw, 0});
    Art::ApplySkin(model, skin);
    Art::ShowHat(model, hat);
    auto* show = model.root->AddComponent<ShowcaseAnimator>();
    auto* alive = model.alive->AddComponent<Animator>();
    alive->SetController(CharacterRig::Alive());
    // The playback speed lies between 0.9 and 1.1 and follows the fraction of phase: 0.37 gives
    // 0.974, 1.48 gives 0.996. Characters sharing a clip thus drift apart instead of moving in
    // step.
    alive->speed = 0.9f + 0.2f * std::fmod(phase, 1.0f);
    auto* dead = model.dead->AddComponent<Animator>();
    dead->SetController(CharacterRig::Corpse());
    show->alive = alive;
    show->dead = dead;
    show->phase = phase;
    // Comes after both animators are assigned, because SetPose does nothing while either is
    // missing.
    show->SetPose(pose);
    return model;
}

// Where the showcase may stand: a spot near the wanted one with floor under it and
// nothing solid around it (a level's walls and obstacles), not too close to another.
class SpotFinder {
public:
    bool useLevel = false;
    Vector2 areaMin{-1e9f, -1e9f}, areaMax{1e9f, 1e9f}; // the play area (x, z)

    // Searches rings around the wanted spot, 0.6 apart and at most 6.6 away, and takes the first
    // free point, so the nearest ring wins. The spot is remembered in used, which keeps later
    // calls off it, so the call order decides who gets a contested place. Only x and z move; the
    // height is the caller's. If no point is free, the wanted spot is returned as it is, blocked
    // or not.
    Vector3 Near(Vector3 wanted, float radius = 0.5f) {
        if (!useLevel) {
            used.push_back(wanted);
            return wanted;
        }
        for (int ring = 0; ring < 12; ++ring) {
            // The number of points grows with the ring, 8 on the first and 88 on the last, which
            // keeps neighbours about 0.47 apart at each radius.
            const int steps = ring == 0 ? 1 : ring * 8;
            for (int k = 0; k < steps; ++k) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(steps);
                const Vector3 p =
                    wanted + Vector3{std::cos(a), 0, std::sin(a)} * (0.6f * static_cast<float>(ring));
                if (Free(p, radius)) {
                    used.push_back(p);
                    return {p.x, wanted.y, p.z};
                }
            }
        }
        used.push_back(wanted);
        return wanted;
    }

private:
    bool Free(Vector3 p, float radius) const {
        // The y of areaMin and areaMax holds z. The whole circle must fit: with an edge at x 10
        // and a radius of 0.5, p.x may be at most 9.5.
        if (p.x - radius < areaMin.x || p.x + radius > areaMax.x || p.z - radius < areaMin.y ||
            p.z + radius > areaMax.y) {
            return false;
        }
        for (const Vector3& u : used) {
            if (Vector2{u.x - p.x, u.z - p.z}.magnitude() < 1.3f) {
                return false;
            }
        }
        // Five rays, one through the middle and four on the rim, fall from y 6 to y -4. No hit
        // means there is no floor, and a hit above 0.25 means something stands there; a single
        // such ray rules the spot out.
        const Vector3 probes[5] = {
            {0, 0, 0}, {radius, 0, 0}, {-radius, 0, 0}, {0, 0, radius}, {0, 0, -radius}};
        for (const Vector3& o : probes) {
            RaycastHit hit{};
            const Vector3 from{p.x + o.x, 6.0f, p.z + o.z};
            if (!Physics::Raycast(from, Vector3::down(), &hit, 10.0f) || hit.point.y > 0.25f) {
                return false;
            }
        }
        return true;
    }
    std::vector<Vector3> used;
};

// The showcase in the yard's layout, centred on `centre` (the yard's middle or a level's).
// One of the game's characters with a role, a skin and a hat, standing at `pos`.
Character* MakeGameCharacter(const std::string& name, Vector3 pos, float yaw, Role role, int skin, int hat) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles({0, yaw, 0});
    auto* c = g->AddComponent<Character>();
    c->SetRole(role);
    c->Renew(true);
    Art::ApplySkin(c->Model(), skin);
    Art::ShowHat(c->Model(), hat);
    return c;
}

// Positions are written in yard coordinates and shifted by centre, so one layout serves the yard
// and the levels. The player is placed first and the rows of skins next, which gives them first
// choice of the free ground. It also fills in the director's player and seeker, which the caller
// reads right afterwards.
void BuildShowcase(Vector3 centre, Vector3 playerOffset, SpotFinder& spots, ViewerDirector& director) {
    auto at = [&](Vector3 yardPos, float radius = 0.5f) {
        return spots.Near(Vector3{centre.x, 0, centre.z} + yardPos, radius);
    };
    // The player, hiding: skin 13 and the crown.
    Character* player = MakeGameCharacter("Player", at(playerOffset), 90, Role::Hider | Role::Manual, 13, 1);
    director.player = player;

    // Every skin, hats in turn, each pose in turn, in rows facing the camera.
    const Pose poses[] = {Pose::Idle, Pose::Run, Pose::Attack, Pose::Tremble, Pose::Victory, Pose::Die};
    for (int i = 0; i < Art::kSkinCount; ++i) {
        const int row = i / 6, col = i % 6;
        // Six to a row, 1.85 apart across and 2.1 between rows. Skin 7, for example, is row 1,
        // column 1 and asks for x -2.75, z -3.1 from the centre.
        const Vector3 pos =
            at({-4.6f + static_cast<float>(col) * 1.85f, 0.5f, -1.0f - static_cast<float>(row) * 2.1f});
        // Cycles from -1 up to kHatCount - 1; the first character gets -1, which is no index into
        // the model's hats.
        const int hat = i % (Art::kHatCount + 1) - 1;
        // Adding the row shifts the poses by one per row: skin 0 idles, but skin 6, in the same
        // column, gets pose 7 % 6 = 1, Run. The angle fans from 160 degrees in the first column to
        // 200 in the last.
        MakeCharacter(Art::SkinName(i), pos, 180.0f + (col - 2.5f) * 8.0f, i, hat, poses[(i + row) % 6],
                      i * 0.37f);
    }
    // Pets next to the front row.
    for (int i = 0; i < Art::kPetCount; ++i) {
        GameObject* pet = Art::BuildPet(i);
        const Vector3 p = at({-4.6f + static_cast<float>(i) * 1.85f + 0.75f, 0.0f, -6.9f}, 0.35f);
        pet->transform()->SetPosition({p.x, 0.0f, p.z});
        pet->transform()->SetLocalScale(Vector3::one() * 1.5f);
        pet->transform()->SetEulerAngles({0, 200, 0});
        auto* show = pet->AddComponent<PetShow>();
        auto* petAnimator = pet->AddComponent<Animator>();
        petAnimator->SetController(PetRig::Controller());
        show->animator = petAnimator;
        show->mode = i % 3;
    }
    // Every pickup, floating and turning.
    const Art::PickupKind kinds[] = {Art::PickupKind::Coin,         Art::PickupKind::Key,
                                     Art::PickupKind::Speed,        Art::PickupKind::Invisible,
                                     Art::PickupKind::ReduceDetect, Art::PickupKind::Rainbow};
    for (int i = 0; i < 6; ++i) {
        GameObject* p = Art::BuildPickup(kinds[i]);
        // Floater keeps this x and z but sets its own height on its first Update, so 0.6 holds
        // only until then.
        p->transform()->SetPosition(at({-4.6f + static_cast<float>(i) * 1.85f, 0.6f, 3.2f}, 0.3f));
        auto* f = p->AddComponent<Floater>();
        f->phase = static_cast<float>(i) * 0.6f;
        f->baseY = 0.7f;
    }
    // A seeker sweeping its real view cone, with the suspicion marks of two others.
    // It stands ahead of the player's start, looking across its path.
    director.seeker =
        MakeGameCharacter("Seeker", at(playerOffset + Vector3{4.5f, 0.0f, -1.0f}), 270, Role::Seeker, 1, 2);
    // Has to match the angle the seeker was created with: FixedUpdate sets the rotation outright
    // from yaw, so another value would make it jump on the first physics step.
    director.yaw = 270.0f;
    const CharacterModel wary = MakeCharacter("Wary", at({-7.5f, 0.5f, 1.5f}), 120, 9, 3, Pose::Idle, 0.5f);
    wary.suspicion->gameObject()->SetActive(true);
    // An invisible player's outline look, hat included; tongue and shadow hidden.
    const CharacterModel ghost =
        MakeCharacter("Invisible", at({-1.0f, 0.5f, 6.6f}), 160, 4, 4, Pose::Run, 0.1f);
    ghost.body->materials = Art::BodyOutlineMaterials();
    // The index is the hat number passed to MakeCharacter just above; change both together, or the
    // outline goes on a different hat.
    ghost.hats[4]->GetComponent<MeshRenderer>()->materials = Art::HatOutlineMaterials();
    ghost.tongue->SetActive(false);
    ghost.shadow->SetActive(false);
    const Vector3 alertAt = at({7.5f, 0.5f, -1.0f});
    const CharacterModel alert = MakeCharacter("Alert", alertAt, 240, 16, -1, Pose::Run, 0.2f);
    alert.suspicion->sprite = Art::SuspicionTexture(true);
    alert.suspicion->gameObject()->SetActive(true);
    alert.overSpeedFX->SetActive(true);
    GameObject* puff = Art::BuildSmokePuff();
    puff->transform()->SetPosition(alertAt + Vector3{0, -0.35f, 0.8f});

    // The player's puppy.
    GameObject* pet = Art::BuildPet(0);
    auto* petShow = pet->AddComponent<PetShow>();
    auto* petAnimator = pet->AddComponent<Animator>();
    petAnimator->SetController(PetRig::Controller());
    petShow->animator = petAnimator;
    petShow->mode = 1;
    // Parented first and placed afterwards, so the values below are relative to the player and the
    // pet moves with it. The player is created at height 0.5, and the offset of -0.5 brings the
    // pet down to floor height.
    pet->transform()->SetParent(player->transform(), false);
    pet->transform()->SetLocalPosition({-0.9f, -0.5f, -0.9f});
    pet->transform()->SetLocalScale(Vector3::one() * 1.5f);
}

// A rounded white panel that stretches without blurring its corners.
std::shared_ptr<Sprite> PanelSprite() {
    static std::shared_ptr<Sprite> sprite = [] {
        auto tex = std::make_shared<Texture2D>(64, 64, Color::clear(), "Panel");
        Canvas2D c(*tex);
        c.RoundRect(1, 1, 63, 63, 22, Color::white());
        auto s = Art::AsSprite(tex);
        // The corner arcs end 1 + 22 = 23 pixels from the texture's edge, so a border of 24 holds
        // them whole, and the 16 pixels between the borders do the stretching. The sprite is made
        // once and shared by the panels.
        s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = 24;
        return s;
    }();
    return sprite;
}

// An element placed by its lower-left corner on the 1080x1920 canvas, anchored to a screen corner.
RectTransform* PlaceUi(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    // Anchor and pivot are the same point, so pos is the offset between that point on the parent
    // and on the element: {1, 1} with {-28, -28} leaves 28 units to the top and right edges. With
    // equal anchors, sizeDelta is the full size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

Image* Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
             Color color) {
    GameObject* go = CreateUiObject(name, parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = PanelSprite();
    img->type = Image::Type::Sliced;
    img->color = color;
    PlaceUi(go, anchor, pos, size);
    return img;
}

Image* Icon(Transform* parent, const TexturePtr& texture, Vector2 pos, float size) {
    GameObject* go = CreateUiObject("Icon", parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = Art::AsSprite(texture);
    img->preserveAspect = true;
    // Icons and labels take no pointer hits, so a tap on them reaches the button panel behind.
    img->raycastTarget = false;
    PlaceUi(go, {0, 0}, pos, {size, size});
    return img;
}

Text* Label(Transform* parent, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
            int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* go = CreateUiObject("Label", parent);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->outline = true;
    t->outlineColor = {0.2f, 0.16f, 0.32f, 1};
    t->outlineWidth = 4;
    t->raycastTarget = false;
    PlaceUi(go, anchor, pos, size);
    return t;
}

// The lobby-style overlay: currencies, the level title, the role, shop buttons and play.
// Every button of the HUD answers a tap with the click sound.
void AddClickSound(Button* button) {
    static AudioClipPtr click = AudioClip::Load("AudioClickBtn");
    // A 2D source on the button itself, so it goes with the button.
    const Ref<AudioSource> source = button->gameObject()->AddComponent<AudioSource>();
    // The handler keeps a Ref and checks it on each click, so it stays silent if the source is
    // gone. The clip is static and needs no capture.
    button->onClick.Subscribe([source] {
        if (AudioSource* s = source.get()) {
            s->PlayOneShot(click);
        }
    });
}

// Apart from the level number the texts are fixed samples, not read from saved data, and the click
// sound is the only handler the buttons get here.
void BuildHud(int level) {
    Canvas* canvas = Canvas::Create("HUD");
    Transform* root = canvas->transform();
    // The floating joystick takes the whole screen below the other widgets.
    GameObject* stick = CreateUiObject("Joystick", root);
    stick->GetComponent<RectTransform>()->Stretch();
    stick->AddComponent<OnScreenJoystick>();
    const Color glass{1, 1, 1, 0.88f};
    Image* gold = Panel(root, "Gold", {0, 1}, {28, -28}, {330, 104}, glass);
    Icon(gold->transform(), Art::CurrencyIcon(Art::Currency::Gold), {10, 8}, 88);
    Label(gold->transform(), "1250", {0, 0}, {104, 0}, {210, 104}, 56, TextAnchor::MiddleLeft);
    Image* keys = Panel(root, "Keys", {1, 1}, {-28, -28}, {250, 104}, glass);
    Icon(keys->transform(), Art::CurrencyIcon(Art::Currency::Key), {10, 8}, 88);
    Label(keys->transform(), "3", {0, 0}, {110, 0}, {120, 104}, 56, TextAnchor::MiddleLeft);
    Label(root, Format("关卡 {0}", level), {0.5f, 1}, {0, -160}, {600, 110}, 80);
    Image* role = Panel(root, "Role", {0.5f, 1}, {0, -286}, {360, 92}, Color{0.36f, 0.62f, 1.0f, 0.92f});
    Label(role->transform(), "躲藏者", {0, 0}, {0, 0}, {360, 92}, 52);

    const char* names[3] = {"商店", "皮肤", "宠物"};
    const TexturePtr icons[3] = {Art::HatIcon(1), Art::SkinIcon(13), Art::PetIcon(0)};
    for (int i = 0; i < 3; ++i) {
        Image* b =
            Panel(root, names[i], {0.5f, 0}, {static_cast<float>(i - 1) * 250.0f, 300}, {210, 210}, glass);
        AddClickSound(b->gameObject()->AddComponent<Button>());
        Icon(b->transform(), icons[i], {35, 58}, 140);
        Label(b->transform(), names[i], {0, 0}, {0, 6}, {210, 64}, 44);
    }
    Image* play = Panel(root, "Play", {0.5f, 0}, {0, 80}, {600, 170}, Color{0.38f, 0.84f, 0.36f, 1});
    AddClickSound(play->gameObject()->AddComponent<Button>());
    Label(play->transform(), "开始游戏", {0, 0}, {0, 0}, {600, 170}, 76);
}

} // namespace

// Returns 0 on success, 1 if the screenshot failed or an error was logged, 2 for unusable options
// or a level number past the last, and 3 without a display or window. The session is declared
// before the driver, so on return the driver goes first, while the world and window it was given
// still exist.
int RunViewLevel(int level, const ViewOptions& options) {
    if (!options.screenshot.empty() && options.frames <= 0) {
        std::fprintf(stderr, "hideandseek: --screenshot needs --frames N\n");
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "hideandseek: the level viewer needs a display (DISPLAY is not set); "
                             "under CI run it with xvfb-run.\n");
        return 3;
    }
    std::string error;
    GameSession session;
    if (!session.OpenWindow({"Hide and Seek - level viewer", options.width, options.height, false, false},
                            &error)) {
        std::fprintf(stderr, "hideandseek: %s\n", error.c_str());
        return 3;
    }
    Window& window = *session.window();
    PrepareWindowedAudio();
    World& world = session.CreateWorld();
    // Sun, camera and HUD; the showcase around the player's start.
    const bool scripted = options.frames > 0; // a scripted run (screenshots, tests) walks by itself
    // Holds level and scripted by value, and the scene callbacks below keep copies of the whole
    // lambda, so they depend on no local of this function. SpotFinder is taken by value too, which
    // gives each build its own list of used spots.
    auto dress = [level, scripted](Vector3 centre, SpotFinder spots, Color sky,
                                   std::vector<Ref<Collectible>> pickups) {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({55, -35, 0});
        sun->AddComponent<Light>();
        auto* director = GameObject::Create("ViewerDirector")->AddComponent<ViewerDirector>();
        director->pickups = std::move(pickups);
        if (scripted) {
            director->scripted = {1.0f, 0.12f};
        }
        BuildShowcase(centre, spots.useLevel ? Vector3{-3.0f, 0.5f, -7.5f} : Vector3{-6.0f, 0.5f, -9.0f},
                      spots, *director);
        // The level's puddles and vents act on the characters of its level manager.
        if (LevelManager* levelManager = FindObjectOfType<LevelManager>()) {
            levelManager->AddCharacter(director->player.get());
            levelManager->AddCharacter(director->seeker.get());
        }
        // The game's camera, in its in-game view behind the player.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        auto* c = cam->AddComponent<Camera>();
        c->fieldOfView = 60;
        c->backgroundColor = sky;
        auto* follow = cam->AddComponent<CameraController>();
        follow->SetTargetFollow(director->player->transform());
        cam->transform()->SetPosition(director->player->transform()->position() +
                                      follow->positionOffsetIngame);
        cam->transform()->SetEulerAngles({38, 0, 0});
        follow->SetFollow(true);
        // The listener is its own object: the camera carries it to the player.
        follow->audioListener = GameObject::Create("AudioListener")->AddComponent<AudioListener>();
        auto* music = cam->AddComponent<AudioSource>();
        music->clip = AudioClip::Load("AudioBg");
        music->loop = true;
        music->volume = 0.5f;
        music->Play();
        BuildHud(level);
    };
    const int levels = static_cast<int>(LevelScenes::ListLevelFiles(ContentPath("levels")).size());
    int sceneIndex = 0;
    if (levels > 0) {
        if (level > levels) {
            std::fprintf(stderr, "hideandseek: there is no level %d (levels 1 to %d)\n", level, levels);
            return 2;
        }
        LevelScenes::RegisterAll(world);
        LevelScenes::SetLevelBuiltHandler([dress](Scene& scene, const LevelData& data) {
            // A level manager with no game: it holds the viewer's characters for the map's features.
            GameObject::Create("LevelManager", &scene)->AddComponent<LevelManager>();
            // The play area: the floor tiles' extent.
            SpotFinder spots;
            spots.useLevel = true;
            // The bounds start inside out so that the first floor tile replaces all four. A tile
            // centred on x 2 and 4 wide sets x from 0 to 4, and later tiles can only widen that.
            spots.areaMin = {1e9f, 1e9f};
            spots.areaMax = {-1e9f, -1e9f};
            for (const auto& p : data.props) {
                if (p.style == data.theme.floorStyle) {
                    spots.areaMin = {std::min(spots.areaMin.x, p.center.x - p.size.x / 2),
                                     std::min(spots.areaMin.y, p.center.z - p.size.z / 2)};
                    spots.areaMax = {std::max(spots.areaMax.x, p.center.x + p.size.x / 2),
                                     std::max(spots.areaMax.y, p.center.z + p.size.z / 2)};
                }
            }
            // Still inside out means that no prop had the floor style, so the area is opened to
            // practically unlimited. Its middle then works out as 0, 0.
            if (spots.areaMin.x > spots.areaMax.x) {
                spots.areaMin = {-1e9f, -1e9f};
                spots.areaMax = {1e9f, 1e9f};
            }
            // Vents shine: open every light shaft (the game opens them while someone is on a vent).
            for (LevelProp* prop : FindObjectsOfType<LevelProp>()) {
                if (prop->style == "lightshaft" && prop->transform()->parent()) {
                    prop->transform()->parent()->SetLocalScale(Vector3::one());
                }
            }
            // The level's own pickups, on their markers, as the game's pickups.
            std::vector<Ref<Collectible>> pickups;
            for (const auto& p : data.collectiblePositions) {
                // A kind that yields no object is left out of the list.
                if (Collectible* c = BuildCollectible(p.kind)) {
                    c->transform()->SetPosition(p.position);
                    pickups.emplace_back(c);
                }
            }
            const Vector3 centre{(spots.areaMin.x + spots.areaMax.x) / 2, 0,
                                 (spots.areaMin.y + spots.areaMax.y) / 2};
            // A level without props has no extent to take a middle from, so its own mapCenter is
            // used.
            dress(data.props.empty() ? data.mapCenter : centre, spots, data.theme.sky, std::move(pickups));
        });
        sceneIndex = level;
    } else {
        Log::Info("No level files found: showing the built-in test yard");
        world.RegisterBuildScene(
            0, {"ViewLevel", nullptr, [level, dress](Scene&, const std::shared_ptr<void>&) {
                    BuildYard(level);
                    dress(Vector3::zero(), SpotFinder{}, Color{0.55f, 0.80f, 0.95f, 1.0f}, {});
                }});
    }
    // The level handler or the yard scene has to be registered by now. Level files use their level
    // number as the scene index, the yard uses 0.
    world.LoadScene(sceneIndex);
    Renderer& renderer = AttachWindowedSystems(world, window);
    int maxDrawCalls = 0, maxTriangles = 0;
    WindowedDriver driver(world, window);
    driver.fixedFrameTime = options.frameTime;
    driver.afterFrame = [&] {
        // The statistics cover just the last frame, so the peaks are gathered after each one. UI
        // draw calls are added in: 100 for the scene and 12 for the UI count as 112, while the
        // printed drawCalls and uiDrawCalls keep the two apart.
        maxDrawCalls =
            std::max(maxDrawCalls, renderer.lastFrameStats().drawCalls + UiRenderer::lastDrawCalls());
        maxTriangles = std::max(maxTriangles, renderer.lastFrameStats().triangles);
    };
    const int frames = driver.Run(options.frames, options.screenshot);
    const RenderStats& last = renderer.lastFrameStats();
    std::printf("view-level %d: frames=%d drawCalls=%d uiDrawCalls=%d maxDrawCalls=%d triangles=%d "
                "maxTriangles=%d instances=%d\n",
                level, frames, last.drawCalls, UiRenderer::lastDrawCalls(), maxDrawCalls, last.triangles,
                maxTriangles, last.instances);
    std::fflush(stdout);
    // An error logged at any point fails the run, even if all frames were drawn and the screenshot
    // was saved.
    return driver.screenshotFailed() || Log::ErrorCount() > 0 ? 1 : 0;
}
