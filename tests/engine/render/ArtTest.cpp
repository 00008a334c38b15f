/*
 * Checks the generated art at two levels: the pixels of skins and icons, and the characters
 * assembled from them. The character tests build models in a fresh World, then change skin, hat or
 * materials and read the result back from the renderers. Two tests go further and run a
 * FrameBuilder over the world through a camera, judging the batches and instances in the resulting
 * FramePlan. That shows whether a material change reaches what is drawn, and whether different
 * skins still share one draw.
 */
#include "engine/render/art/Art.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <set>

using namespace engine;

namespace {

// Counts colours coarsely, ignoring alpha: each channel keeps its top four bits, packed into a
// 12-bit key. Red 0x12 and 0x1F count as one colour, while 0x1F and 0x20 count as two, so slight
// shading adds few entries.
int DistinctColours(const Texture2D& t) {
    std::set<uint32_t> colours;
    const auto& p = t.pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(p[i] >> 4) << 8 | static_cast<uint32_t>(p[i + 1] >> 4) << 4 |
                       (p[i + 2] >> 4));
    }
    return static_cast<int>(colours.size());
}

TEST(Skins, EighteenDistinctSkinsPatternedOnesCarryTwoColours) {
    std::set<const Texture2D*> seen;
    for (int id = 0; id < art::kSkinCount; ++id) {
        TexturePtr t = art::SkinTexture(id);
        ASSERT_TRUE(t);
        EXPECT_EQ(art::SkinTexture(id), t) << "cached";
        // Pointers are collected, so this tests identity: two ids sharing a texture would leave
        // the set short of 18.
        seen.insert(t.get());
        const int colours = DistinctColours(*t);
        // Ids below `kFlatSkinCount` are the flat skins; they may still show up to four coarse
        // colours.
        if (id < art::kFlatSkinCount) {
            EXPECT_LE(colours, 4) << art::SkinName(id);
        } else {
            EXPECT_GE(colours, 2) << art::SkinName(id);
        }
    }
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(art::SkinTexture(99), art::SkinTexture(17)); // out of range clamps
}

TEST(Texture2D, PicturesAreUprightInTextureSpace) {
    Texture2D t(2, 2, Color::black());
    // Pixel rows count down from the top while v grows upwards, so pixel (0, 0) of this 2 x 2
    // picture covers u below 0.5 and v above 0.5.
    t.SetPixel(0, 0, Color::white()); // top-left pixel
    EXPECT_EQ(t.Sample(0.1f, 0.9f), Color::white());
    EXPECT_EQ(t.Sample(0.1f, 0.1f), Color::black());
    EXPECT_EQ(t.Sample(1.1f, 1.9f), Color::white()); // wraps
}

TEST(CharacterModel, WiresEveryPartAndSwapsSkinsOnBodyAndCorpse) {
    World world;
    art::CharacterModel c = art::BuildCharacter("Hider");
    ASSERT_TRUE(c.alive && c.dead && c.body && c.corpse && c.tongue && c.shadow && c.overSpeedFX &&
                c.fovMeshFilter && c.suspicion);
    EXPECT_EQ(c.hats.size(), static_cast<size_t>(art::kHatCount));
    EXPECT_FALSE(c.dead->activeSelf());
    EXPECT_TRUE(c.fovMeshFilter->mesh->dynamic);
    // Two characters never share a body material, so a skin change is per character.
    art::CharacterModel other = art::BuildCharacter("Other");
    // Both characters exist before the skin changes, so a shared material would show up on
    // `other`, which must keep skin 0.
    art::ApplySkin(c, 15);
    EXPECT_EQ(c.body->materials[0]->mainTexture, art::SkinTexture(15));
    EXPECT_EQ(c.corpse->materials[0]->mainTexture, art::SkinTexture(15));
    EXPECT_EQ(other.body->materials[0]->mainTexture, art::SkinTexture(0));
    art::ShowHat(c, 2);
    for (int i = 0; i < art::kHatCount; ++i) {
        EXPECT_EQ(c.hats[static_cast<size_t>(i)]->activeSelf(), i == 2);
    }
    // Minus one selects no hat; hat 2 is checked because it was the one showing.
    art::ShowHat(c, -1);
    EXPECT_FALSE(c.hats[2]->activeSelf());
}

TEST(Icons, EveryShopItemAndCurrencyHasAVisibleIcon) {
    std::vector<TexturePtr> icons;
    icons.reserve(static_cast<size_t>(art::kSkinCount + art::kHatCount + art::kPetCount) + 2);
    for (int i = 0; i < art::kSkinCount; ++i) {
        icons.push_back(art::SkinIcon(i));
    }
    for (int i = 0; i < art::kHatCount; ++i) {
        icons.push_back(art::HatIcon(i));
    }
    for (int i = 0; i < art::kPetCount; ++i) {
        icons.push_back(art::PetIcon(i));
    }
    icons.push_back(art::CurrencyIcon(art::Currency::Gold));
    icons.push_back(art::CurrencyIcon(art::Currency::Key));
    for (const auto& icon : icons) {
        ASSERT_TRUE(icon);
        int opaque = 0;
        const auto& p = icon->pixels();
        // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits alpha
        // alone.
        for (size_t i = 3; i < p.size(); i += 4) {
            opaque += p[i] > 128;
        }
        // The bounds scale with the icon: at 64 x 64, for example, more than 409 and fewer than
        // 3686 of the 4096 pixels must be opaque.
        const int total = icon->width() * icon->height();
        EXPECT_GT(opaque, total / 10) << icon->name;     // something is drawn
        EXPECT_LT(opaque, total * 9 / 10) << icon->name; // on a transparent background
    }
}

} // namespace

#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"

namespace {

TEST(CharacterModel, CarriesTheAnimatorBonesOnBothModels) {
    World world;
    art::CharacterModel c = art::BuildCharacter("Hider");
    for (GameObject* model : {c.alive, c.dead}) {
        // Paths are relative to each model's own root, and both models must answer to the same
        // ones.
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
    // The tongue is left out because it has its own renderer and keeps its material when the
    // body's are swapped.
    for (const char* bone : {"body/head", "body/armL", "body/armR", "legL", "legR"}) {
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
        art::CharacterModel c = art::BuildCharacter("C");
        c.root->transform()->SetPosition({static_cast<float>(i) * 1.5f - 2.0f, 0.5f, 0});
        // Gives skins 0, 5, 10 and 15, four different ones.
        art::ApplySkin(c, i * 5); // flat and patterned skins
    }
    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, camera, 1.0f, plan);
    const DrawBatch* bodies = nullptr;
    for (const auto& b : plan.batches) {
        // All bodies use one mesh, so a second batch with that mesh means the skins broke the
        // batching.
        if (b.key.mesh == art::CharacterBodyMesh().get()) {
            ASSERT_EQ(bodies, nullptr) << "bodies split over several draws";
            bodies = &b;
        }
    }
    ASSERT_NE(bodies, nullptr);
    EXPECT_EQ(bodies->instanceCount, 4);
    EXPECT_EQ(bodies->texture, art::SkinTexture(0)->atlas);
    // Each instance samples its own skin's rectangle of the atlas.
    std::set<std::pair<float, float>> rects;
    for (int i = 0; i < 4; ++i) {
        // A batch's instances lie in one consecutive run of `plan.instances`, starting at
        // `firstInstance`.
        const InstanceData& d =
            plan.instances[static_cast<size_t>(bodies->firstInstance) + static_cast<size_t>(i)];
        // The first two values are the rectangle's offset, so four different pairs mean four
        // different places in the atlas. The third is a scale, where 1 would span the full
        // texture.
        rects.insert({d.uvOffsetScale[0], d.uvOffsetScale[1]});
        EXPECT_LT(d.uvOffsetScale[2], 0.2f);
    }
    EXPECT_EQ(rects.size(), 4u);
}

} // namespace

namespace {

TEST(InvisibleLook, SwappingTheBodyMaterialsChangesOrHidesTheWholeBody) {
    World world;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 6, -6});
    cam->transform()->SetEulerAngles({45, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    art::CharacterModel c = art::BuildCharacter("Player");
    art::ShowHat(c, 0);
    FrameBuilder builder;
    FramePlan plan;
    // Rebuilds the plan on each call, so it sees the materials as they are now. It sums instances,
    // not batches, because parts drawn together share a batch.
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
    c.body->materials = art::BodyOutlineMaterials(); // the player's outline look
    EXPECT_EQ(count(RenderQueue::Opaque), 2);        // tongue and hat keep theirs
    // The six body parts change queue together: 8 opaque become 2 opaque and 6 transparent.
    EXPECT_EQ(count(RenderQueue::Transparent), 6);
    // With no materials the six parts leave both queues, instead of falling back to their earlier
    // look.
    c.body->materials.clear(); // a computer character: not drawn at all
    EXPECT_EQ(count(RenderQueue::Opaque), 2);
    EXPECT_EQ(count(RenderQueue::Transparent), 0);
}

} // namespace
