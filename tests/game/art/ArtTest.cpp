// The game's art as the game uses it: skins, icons, the character model's
// parts and bones, and how its looks batch and swap.
#include "game/art/Art.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"

#include <gtest/gtest.h>
#include <set>

using namespace engine;

namespace {

// Checks the art at three levels: the pixels of skins and icons, the object tree of a built
// character, and the draw batches FrameBuilder makes from it. BuildCharacter returns a
// CharacterModel of handles to parts that live in the current World, so the character tests create
// a World first. ApplySkin and ShowHat then act through those handles, and the tests look at
// materials, active flags or a new FramePlan to see the effect. Skin textures are cached and
// shared, so they can be compared by pointer.
int DistinctColours(const Texture2D& t) {
    std::set<uint32_t> colours;
    const auto& p = t.pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        // Keeps the top four bits of each channel, so close shades count as one colour: 0x80 and
        // 0x8F both become 8. The pixel (255, 128, 0) packs to 0xF80. Alpha is ignored.
        colours.insert(static_cast<uint32_t>(p[i] >> 4) << 8 | static_cast<uint32_t>(p[i + 1] >> 4) << 4 |
                       (p[i + 2] >> 4));
    }
    return static_cast<int>(colours.size());
}

TEST(Skins, EighteenDistinctSkinsPatternedOnesCarryTwoColours) {
    std::set<const Texture2D*> seen;
    for (int id = 0; id < Art::kSkinCount; ++id) {
        TexturePtr t = Art::SkinTexture(id);
        ASSERT_TRUE(t);
        EXPECT_EQ(Art::SkinTexture(id), t) << "cached";
        seen.insert(t.get());
        const int colours = DistinctColours(*t);
        // Flat skins take the lowest ids and the patterned ones follow. A flat skin may still show
        // up to four colours after the rounding in DistinctColours.
        if (id < Art::kFlatSkinCount) {
            EXPECT_LE(colours, 4) << Art::SkinName(id);
        } else {
            EXPECT_GE(colours, 2) << Art::SkinName(id);
        }
    }
    // The set holds pointers, so this proves 18 separate texture objects, not that they look
    // different.
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(Art::SkinTexture(99), Art::SkinTexture(17)); // out of range clamps
}

TEST(CharacterModel, WiresEveryPartAndSwapsSkinsOnBodyAndCorpse) {
    World world;
    CharacterModel c = Art::BuildCharacter("Hider");
    ASSERT_TRUE(c.alive && c.dead && c.body && c.corpse && c.tongue && c.shadow && c.overSpeedFX &&
                c.fovMeshFilter && c.suspicion);
    EXPECT_EQ(c.hats.size(), static_cast<size_t>(Art::kHatCount));
    EXPECT_FALSE(c.dead->activeSelf());
    EXPECT_TRUE(c.fovMeshFilter->mesh->dynamic);
    // Two characters never share a body material, so a skin change is per character.
    CharacterModel other = Art::BuildCharacter("Other");
    Art::ApplySkin(c, 15);
    EXPECT_EQ(c.body->materials[0]->mainTexture, Art::SkinTexture(15));
    EXPECT_EQ(c.corpse->materials[0]->mainTexture, Art::SkinTexture(15));
    // The second character was built before the skin change and must still have skin 0, the one a
    // new character starts with.
    EXPECT_EQ(other.body->materials[0]->mainTexture, Art::SkinTexture(0));
    Art::ShowHat(c, 2);
    for (int i = 0; i < Art::kHatCount; ++i) {
        EXPECT_EQ(c.hats[static_cast<size_t>(i)]->activeSelf(), i == 2);
    }
    // An index of -1 stands for no hat.
    Art::ShowHat(c, -1);
    EXPECT_FALSE(c.hats[2]->activeSelf());
}

TEST(CharacterModel, PartsReadAsMissingOnceTheCharacterIsDestroyed) {
    World world;
    CharacterModel c = Art::BuildCharacter("Hider");
    Object::DestroyImmediate(c.root.get());
    EXPECT_FALSE(c.root || c.alive || c.dead || c.body || c.corpse || c.tongue || c.shadow || c.overSpeedFX ||
                 c.fovMeshFilter || c.suspicion);
    // The vector keeps its entries after the destruction; it is each handle inside that reads as
    // empty.
    for (const auto& hat : c.hats) {
        EXPECT_FALSE(hat);
    }
    // Dressing a destroyed character does nothing rather than touching freed objects.
    Art::ApplySkin(c, 3);
    Art::ShowHat(c, 1);
}

TEST(Icons, EveryShopItemAndCurrencyHasAVisibleIcon) {
    std::vector<TexturePtr> icons;
    // The extra two are the gold and key icons.
    icons.reserve(static_cast<size_t>(Art::kSkinCount + Art::kHatCount + Art::kPetCount) + 2);
    for (int i = 0; i < Art::kSkinCount; ++i) {
        icons.push_back(Art::SkinIcon(i));
    }
    for (int i = 0; i < Art::kHatCount; ++i) {
        icons.push_back(Art::HatIcon(i));
    }
    for (int i = 0; i < Art::kPetCount; ++i) {
        icons.push_back(Art::PetIcon(i));
    }
    icons.push_back(Art::CurrencyIcon(Art::Currency::Gold));
    icons.push_back(Art::CurrencyIcon(Art::Currency::Key));
    for (const auto& icon : icons) {
        ASSERT_TRUE(icon);
        int opaque = 0;
        const auto& p = icon->pixels();
        // Pixels are four bytes with alpha last, so the walk starts at byte 3.
        for (size_t i = 3; i < p.size(); i += 4) {
            opaque += p[i] > 128;
        }
        const int total = icon->width() * icon->height();
        // A 100 by 100 icon needs more than 1000 opaque pixels and fewer than 9000 to pass both
        // checks.
        EXPECT_GT(opaque, total / 10) << icon->name;     // something is drawn
        EXPECT_LT(opaque, total * 9 / 10) << icon->name; // on a transparent background
    }
}

TEST(CharacterModel, CarriesTheAnimatorBonesOnBothModels) {
    World world;
    CharacterModel c = Art::BuildCharacter("Hider");
    // Both models must answer to the same bone paths. The legs sit directly under the model,
    // beside the body, so they do not follow the body's own movement.
    for (GameObject* model : {c.alive.get(), c.dead.get()}) {
        for (const char* bone :
             {"body", "body/head", "body/head/tongue", "body/armL", "body/armR", "legL", "legR"}) {
            EXPECT_NE(model->transform()->Find(bone), nullptr) << model->name() << " lacks " << bone;
        }
    }
    // Face, arms and feet are parts of the one body renderer, so a material swap reaches them.
    std::set<const GameObject*> bones;
    for (const auto& part : c.body->boneParts) {
        bones.insert(part.bone.get());
    }
    for (const char* bone : {"body/head", "body/armL", "body/armR", "legL", "legR"}) {
        // A bone missing from boneParts would mean that its part is not drawn by the body
        // renderer, and a material swap would pass it by.
        EXPECT_EQ(bones.count(c.alive->transform()->Find(bone)->gameObject()), 1u) << bone;
    }
}

TEST(SkinAtlas, CharactersInDifferentSkinsDrawTogether) {
    World world;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 8, -8});
    cam->transform()->SetEulerAngles({45, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    for (int i = 0; i < 4; ++i) {
        CharacterModel c = Art::BuildCharacter("C");
        // The characters stand at x = -2, -0.5, 1 and 2.5, spread around the camera's own x of 0.
        // They stay in the world after c goes out of scope, since c holds just handles.
        c.root->transform()->SetPosition({static_cast<float>(i) * 1.5f - 2.0f, 0.5f, 0});
        // Gives skins 0, 5, 10 and 15.
        Art::ApplySkin(c, i * 5); // flat and patterned skins
    }
    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, camera, 1.0f, plan);
    const DrawBatch* bodies = nullptr;
    for (const auto& b : plan.batches) {
        if (b.key.mesh == Art::CharacterBodyMesh().get()) {
            // A second batch with the body mesh stops the test here, so the instance count below
            // speaks for all the bodies.
            ASSERT_EQ(bodies, nullptr) << "bodies split over several draws";
            bodies = &b;
        }
    }
    ASSERT_NE(bodies, nullptr);
    EXPECT_EQ(bodies->instanceCount, 4);
    EXPECT_EQ(bodies->texture, Art::SkinTexture(0)->atlas);
    // Each instance samples its own skin's rectangle of the atlas.
    std::set<std::pair<float, float>> rects;
    for (int i = 0; i < 4; ++i) {
        // All batches share one instance array, and firstInstance is where this batch's run
        // begins.
        const InstanceData& d =
            plan.instances[static_cast<size_t>(bodies->firstInstance) + static_cast<size_t>(i)];
        rects.insert({d.uvOffsetScale[0], d.uvOffsetScale[1]});
        // Elements 0 and 1 are the offset and element 2 is the horizontal scale; sampling the
        // whole atlas would need a scale of 1.
        EXPECT_LT(d.uvOffsetScale[2], 0.2f);
    }
    EXPECT_EQ(rects.size(), 4u);
}

TEST(InvisibleLook, SwappingTheBodyMaterialsChangesOrHidesTheWholeBody) {
    World world;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 6, -6});
    cam->transform()->SetEulerAngles({45, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    CharacterModel c = Art::BuildCharacter("Player");
    Art::ShowHat(c, 0);
    FrameBuilder builder;
    FramePlan plan;
    // Rebuilds the plan on every call, so each count reflects the materials as they are at that
    // moment. It adds up instances and not batches, because equal parts may share a draw.
    auto count = [&](RenderQueue q) {
        builder.Build(world, camera, 1.0f, plan);
        int n = 0;
        for (const auto& b : plan.batches) {
            n += b.key.queue == q ? b.instanceCount : 0;
        }
        return n;
    };
    const int opaque = count(RenderQueue::Opaque); // body, face, 2 arms, 2 feet, tongue, hat
    EXPECT_EQ(opaque, 8);
    // The outline materials draw in the transparent queue, so the six parts of the body renderer
    // (body, face, two arms, two feet) move there and 8 - 6 = 2 stay opaque.
    c.body->materials = Art::BodyOutlineMaterials(); // the player's outline look
    EXPECT_EQ(count(RenderQueue::Opaque), 2);        // tongue and hat keep theirs
    EXPECT_EQ(count(RenderQueue::Transparent), 6);
    c.body->materials.clear(); // a computer character: not drawn at all
    EXPECT_EQ(count(RenderQueue::Opaque), 2);
    EXPECT_EQ(count(RenderQueue::Transparent), 0);
}

} // namespace
