/*
 * Tests how the objects of a World become a FramePlan of sorted, batched draws. The first tests
 * hand made-up DrawItems straight to SortAndBatch. The fixture tests let a FrameBuilder collect
 * props, renderers, lights and cameras, often building again with the same builder so that state
 * left from an earlier frame would show. The last ones check camera projection and the looks that
 * PropLooks picks for props. Each test that creates objects has a World in place first, although
 * GameObject::Create is not passed one.
 */
#include "engine/render/FramePlan.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/PropLooks.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The order number doubles as the item's identity: after sorting, an instance whose color[0] is 5
// is the item made with order 5. Fields not set here stay value-initialized, so two items differ
// in key only by queue, mesh and layer.
DrawItem Item(RenderQueue queue, const Mesh* mesh, float depth, uint32_t order, int layer = 0) {
    DrawItem d{};
    d.key.queue = queue;
    d.key.mesh = mesh;
    d.key.layer = layer;
    d.depth = depth;
    d.order = order;
    d.instance.color[0] = static_cast<float>(order); // to read the order back
    return d;
}

// Three opaque, two decal and three transparent items go in mixed up. They should come out as
// batches 0-1 opaque, 2-3 decal and 4-6 transparent, which is what the fixed indices below rely
// on.
TEST(SortAndBatch, OpaqueMergesByKeyTransparentGoesBackToFront) {
    Mesh a, b;
    std::vector<DrawItem> items = {
        Item(RenderQueue::Transparent, &a, 2.0f, 0), Item(RenderQueue::Opaque, &a, 5.0f, 1),
        Item(RenderQueue::Transparent, &a, 9.0f, 2), Item(RenderQueue::Opaque, &b, 1.0f, 3),
        Item(RenderQueue::Opaque, &a, 3.0f, 4),      Item(RenderQueue::Transparent, &b, 5.0f, 5),
        Item(RenderQueue::Decal, &b, 1.0f, 6, 2),    Item(RenderQueue::Decal, &a, 1.0f, 7, 0),
    };
    FramePlan plan;
    FrameBuilder::SortAndBatch(items, plan);
    // Opaque: a (1, 4) and b (3) -> 2 batches; decals: layer 0 before layer 2; transparent 9 (a), 5 (b), 2
    // (a) stay separate because sorting puts b between the two a's.
    ASSERT_EQ(plan.batches.size(), 7u);
    EXPECT_EQ(plan.stats.drawCalls, 7);
    EXPECT_EQ(plan.batches[0].key.queue, RenderQueue::Opaque);
    // Only the sum is checked, so it does not matter whether mesh a (two instances) or mesh b
    // (one) is sorted first.
    EXPECT_EQ(plan.batches[0].instanceCount + plan.batches[1].instanceCount, 3);
    // The layer 2 decal was listed before the layer 0 one, so this order can only come from
    // sorting by layer.
    EXPECT_EQ(plan.batches[2].key.layer, 0);
    EXPECT_EQ(plan.batches[3].key.layer, 2);
    std::vector<float> transparentOrder;
    for (size_t i = 4; i < plan.batches.size(); ++i) {
        EXPECT_EQ(plan.batches[i].key.queue, RenderQueue::Transparent);
        // A batch holds no instances itself; firstInstance is an index into the plan's shared
        // instance array.
        transparentOrder.push_back(
            plan.instances[static_cast<size_t>(plan.batches[i].firstInstance)].color[0]);
    }
    EXPECT_EQ(transparentOrder, (std::vector<float>{2, 5, 0})); // items with depth 9, 5, 2
}

// Depths 1, 3, 2 sort to 3, 2, 1, so the items come out as 1, 2, 0. With one key and nothing in
// between, they can share a batch without breaking the far-to-near order.
TEST(SortAndBatch, NeighbouringTransparentDrawsWithOneKeyMerge) {
    Mesh a;
    std::vector<DrawItem> items = {Item(RenderQueue::Transparent, &a, 1.0f, 0),
                                   Item(RenderQueue::Transparent, &a, 3.0f, 1),
                                   Item(RenderQueue::Transparent, &a, 2.0f, 2)};
    FramePlan plan;
    FrameBuilder::SortAndBatch(items, plan);
    ASSERT_EQ(plan.batches.size(), 1u);
    ASSERT_EQ(plan.batches[0].instanceCount, 3);
    // Instances inside the batch are still far to near.
    EXPECT_EQ(plan.instances[0].color[0], 1.0f);
    EXPECT_EQ(plan.instances[1].color[0], 2.0f);
    EXPECT_EQ(plan.instances[2].color[0], 0.0f);
}

// The camera stands 10 up and 10 back and is pitched down by 45 degrees, so it looks at the
// origin. Tests place what should be visible near there. It carries no tag, so it is the main
// camera only when no enabled tagged one exists.
class FrameBuilderWorld : public testing::Test {
protected:
    World world;
    Camera* camera = nullptr;

    void SetUp() override {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 10, -10});
        cam->transform()->SetEulerAngles({45, 0, 0});
        camera = cam->AddComponent<Camera>();
    }
    // The look is set after the component is attached, and the prop is returned so that a test can
    // change it between builds. Size keeps its default.
    LevelProp* AddProp(Vector3 pos, const std::string& style, PropShape shape = PropShape::Box) {
        GameObject* g = GameObject::Create("Prop");
        g->transform()->SetPosition(pos);
        auto* p = g->AddComponent<LevelProp>();
        p->style = style;
        p->shape = shape;
        return p;
    }
};

TEST_F(FrameBuilderWorld, ManyPropsOfOneLookAreOneDrawAndHiddenOnesAreSkipped) {
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows: i = 13 gives row 1 and column 5, so the crate stands at x =
        // 1, z = 1.
        const int row = i / 8;
        AddProp({static_cast<float>(i % 8) - 4.0f, 0.5f, static_cast<float>(row)}, "crate");
    }
    for (int i = 0; i < 10; ++i) {
        AddProp({static_cast<float>(i) - 5.0f, 0.5f, -2.0f}, "hedge", PropShape::RoundedBox);
    }
    AddProp({0, 0.5f, -40}, "crate");                               // behind the camera
    AddProp({0, 0.5f, 2}, "crate")->gameObject()->SetActive(false); // inactive

    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, camera, 16.0f / 9.0f, plan);
    ASSERT_TRUE(plan.hasCamera);
    int opaque = 0, decals = 0, crates = 0;
    for (const auto& b : plan.batches) {
        opaque += b.key.queue == RenderQueue::Opaque;
        decals += b.key.queue == RenderQueue::Decal;
        // The exact count of 40 identifies the crates' batch. It fails both when the crates are
        // split over several draws and when the culled or the inactive crate slips in.
        if (b.key.queue == RenderQueue::Opaque && b.instanceCount == 40) {
            ++crates;
        }
    }
    EXPECT_EQ(opaque, 2); // the crates, the hedges
    EXPECT_EQ(crates, 1);
    EXPECT_EQ(decals, 1); // every blob shadow in one draw
    // Only the crate behind the camera counts as culled. The inactive one is left out before
    // culling; otherwise this would be 2.
    EXPECT_EQ(plan.stats.culled, 1);
    EXPECT_EQ(plan.stats.drawCalls, 3);
    // 40 crates of 12 triangles (six faces of two) make 480; the hedges and the shadows must push
    // the total above that.
    EXPECT_GT(plan.stats.triangles, 40 * 12);
}

// Both renderers start with the same mesh and material. Giving one its own material must split
// them into two draws and leave the shared material untouched.
TEST_F(FrameBuilderWorld, MaterialSlotsSubMeshesAndCopiesPerRenderer) {
    auto mesh = std::make_shared<Mesh>(Primitives::Box());
    auto shared = std::make_shared<Material>(Color::red());
    MeshRenderer* renderers[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* g = GameObject::Create("Box");
        g->AddComponent<MeshFilter>(mesh);
        renderers[i] = g->AddComponent<MeshRenderer>(shared);
    }
    // One renderer's own copy goes transparent; the other keeps the shared, opaque material.
    Material* own = renderers[1]->InstanceMaterial(0);
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(renderers[1]->InstanceMaterial(0), own); // copied once
    own->SetTransparent(true);
    own->mainTextureOffset = {0.25f, 0};
    EXPECT_FALSE(shared->transparent());

    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, camera, 1.0f, plan);
    ASSERT_EQ(plan.batches.size(), 2u);
    EXPECT_EQ(plan.batches[0].key.queue, RenderQueue::Opaque);
    EXPECT_EQ(plan.batches[1].key.queue, RenderQueue::Transparent);
    // The opaque batch comes first and each batch has one instance, so instance 1 is the
    // transparent box with the shifted texture and instance 0 the red one.
    EXPECT_FLOAT_EQ(plan.instances[1].uvOffsetScale[0], 0.25f);
    EXPECT_FLOAT_EQ(plan.instances[0].color[0], 1.0f);
}

TEST_F(FrameBuilderWorld, FollowsRenderersBeingDisabledEnabledAndDestroyed) {
    auto mesh = std::make_shared<Mesh>(Primitives::Sphere());
    GameObject* g = GameObject::Create("Ball");
    g->AddComponent<MeshFilter>(mesh);
    auto* r = g->AddComponent<MeshRenderer>(std::make_shared<Material>());
    FrameBuilder builder;
    FramePlan plan;
    // The same builder and plan serve each call, so a renderer remembered from an earlier build,
    // or counts not reset, would give a wrong number.
    auto drawn = [&] {
        builder.Build(world, camera, 1.0f, plan);
        return plan.stats.instances;
    };
    EXPECT_EQ(drawn(), 1);
    r->SetEnabled(false);
    EXPECT_EQ(drawn(), 0);
    r->SetEnabled(true);
    // The renderer is enabled again here, but its object is inactive: both must be on for it to be
    // drawn.
    g->SetActive(false);
    EXPECT_EQ(drawn(), 0);
    g->SetActive(true);
    EXPECT_EQ(drawn(), 1);
    Object::Destroy(g);
    // The world is stepped after Destroy and before the next build, which then must no longer find
    // the renderer.
    world.Step(0.02f);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(FrameBuilderWorld, PropsLightsAndCamerasCountOnlyWhileEnabled) {
    LevelProp* prop = AddProp({0, 0.5f, 0}, "crate");
    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->color = Color::red();
    sun->intensity = 1.0f;
    auto* moon = GameObject::Create("Moon")->AddComponent<Light>();
    moon->color = Color::blue();
    moon->intensity = 1.0f;
    GameObject* tagged = GameObject::Create("Main");
    tagged->tag = "MainCamera";
    auto* mainCamera = tagged->AddComponent<Camera>();

    FrameBuilder builder;
    FramePlan plan;
    struct Case {
        const char* what;
        std::function<void()> change;
        int props; // prop draws (its mesh and its blob shadow)
        Color light;
        Camera* main;
    };
    // The changes add up: each case starts from the state the one before it left, so the rows
    // cannot be reordered or run alone. The fourth row, for example, expects blue light because
    // the third switched the sun's object off.
    const Case cases[] = {
        {"all enabled: the first light, the tagged camera", [] {}, 2, Color::red(), mainCamera},
        {"prop disabled", [&] { prop->SetEnabled(false); }, 0, Color::red(), mainCamera},
        {"prop back, first light's object inactive",
         [&] {
             prop->SetEnabled(true);
             sunObject->SetActive(false);
         },
         2, Color::blue(), mainCamera},
        {"tagged camera disabled: the first enabled one", [&] { mainCamera->SetEnabled(false); }, 2,
         Color::blue(), camera},
        {"every light off: the plan's defaults", [&] { moon->SetEnabled(false); }, 2, FramePlan{}.lightColor,
         camera},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Camera::main(), c.main) << c.what;
        // With no camera passed in, Build has to find one itself, and the prop must still be
        // drawn.
        builder.Build(world, nullptr, 1.0f, plan);
        EXPECT_EQ(plan.stats.instances, c.props) << c.what;
        EXPECT_EQ(plan.lightColor, c.light) << c.what;
    }
}

// A builder keeps a prop's look between frames and must pick a new one when size or style changes,
// with no call from the test to announce the change.
TEST_F(FrameBuilderWorld, APropThatChangesGetsItsLookAgain) {
    LevelProp* prop = AddProp({0, 0.5f, 0}, "crate", PropShape::RoundedBox);
    FrameBuilder builder, other;
    FramePlan plan;
    // Returns the first batch in layer 0, which leaves out batches in other layers. The batch is
    // returned by value because the next call rebuilds the shared plan.
    auto propBatch = [&](FrameBuilder& b) {
        b.Build(world, camera, 1.0f, plan);
        for (const DrawBatch& batch : plan.batches) {
            if (batch.key.layer == 0) {
                return batch;
            }
        }
        return DrawBatch{};
    };
    const DrawBatch crate = propBatch(builder);
    EXPECT_EQ(crate.key.queue, RenderQueue::Opaque);
    EXPECT_EQ(propBatch(builder).key, crate.key); // kept between frames
    // Sizes are compared rather than mesh pointers, since each builder has its own table and may
    // hold its own mesh.
    EXPECT_EQ(propBatch(other).key.mesh->bounds().size(), crate.key.mesh->bounds().size());

    prop->size = {3, 1, 1};
    EXPECT_NEAR(propBatch(builder).key.mesh->bounds().size().x, 3.0f, 1e-3f);
    prop->style = "puddle";
    EXPECT_EQ(propBatch(builder).key.queue, RenderQueue::Decal);
    prop->style = "water";
    // The other builder sees the new style first. If noticing a change used it up on the prop, the
    // next line would still get the puddle's decal.
    EXPECT_EQ(propBatch(other).key.queue, RenderQueue::Transparent); // another builder's table
    EXPECT_EQ(propBatch(builder).key.queue, RenderQueue::Transparent);
}

// The prop must not be drawn: without a camera in the world or in the call, the plan stays empty.
TEST(FrameBuilderNoCamera, GivesAnEmptyPlan) {
    World world;
    GameObject::Create("Prop")->AddComponent<LevelProp>();
    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, nullptr, 1.0f, plan);
    EXPECT_FALSE(plan.hasCamera);
    EXPECT_TRUE(plan.batches.empty());
}

TEST(CameraProjection, CentreOfViewIsTheMiddleOfTheViewport) {
    World world;
    GameObject* g = GameObject::Create("Camera");
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetEulerAngles({0, 90, 0}); // looking along +X
    auto* cam = g->AddComponent<Camera>();
    // The point lies 10 units straight ahead of the camera at (1, 2, 3), so x and y are the
    // viewport's middle and z is the distance, 10. Viewport x grows to the right, so a point on
    // the left falls below 0.5.
    const Vector3 v = cam->WorldToViewportPoint({11, 2, 3});
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    EXPECT_NEAR(v.z, 10.0f, 1e-3f);
    // +Z is to the camera's left when it looks along +X (left-handed, Y up).
    EXPECT_LT(cam->WorldToViewportPoint({11, 2, 5}).x, 0.5f);
}

} // namespace

namespace {

TEST(PropLooks, StylesPickTextureQueueTilingAndShadow) {
    World world;
    PropLooks looks;
    auto prop = [](PropShape shape, Vector3 size, const char* style) {
        auto* p = GameObject::Create(style)->AddComponent<LevelProp>();
        p->shape = shape;
        p->size = size;
        p->style = style;
        return p;
    };
    struct Case {
        LevelProp* p;
        RenderQueue queue;
        bool textured;
        Vector2 uvScale;
        bool shadow;
    };
    // The expected tiling is one tile per 2 units: 20 by 12 grass gives 10 by 6, and a 12 long
    // brick wall gives 6 along its length. Its height of 1.4 still gets one whole tile. An unknown
    // style falls back to an opaque look without a texture.
    const Case cases[] = {
        {prop(PropShape::Box, {20, 0.5f, 12}, "grass"),
         RenderQueue::Opaque,
         true,
         {10, 6},
         false}, // floor tiles by area
        {prop(PropShape::Box, {12, 1.4f, 0.8f}, "brick"),
         RenderQueue::Opaque,
         true,
         {6, 1},
         false}, // wall along its length
        {prop(PropShape::Box, {1, 1, 1}, "crate"),
         RenderQueue::Opaque,
         true,
         {1, 1},
         true}, // free-standing prop
        {prop(PropShape::Box, {3, 0.02f, 2}, "puddle"), RenderQueue::Decal, true, {1, 1}, false},
        {prop(PropShape::Disc, {1.2f, 0.03f, 1.2f}, "hole"), RenderQueue::Decal, true, {1, 1}, false},
        {prop(PropShape::Cylinder, {1, 3, 1}, "lightshaft"), RenderQueue::Transparent, true, {1, 1}, false},
        {prop(PropShape::Sphere, {1, 1, 1}, "no-such-style"), RenderQueue::Opaque, false, {1, 1}, true},
    };
    for (const Case& c : cases) {
        const PropLook& look = looks.For(*c.p);
        EXPECT_EQ(look.queue, c.queue) << c.p->style;
        EXPECT_EQ(look.texture != nullptr, c.textured) << c.p->style;
        EXPECT_EQ(look.uvScale, c.uvScale) << c.p->style;
        EXPECT_EQ(look.shadowRadius > 0.0f, c.shadow) << c.p->style;
    }
    // Index 5 is the light shaft's row, so this has to follow if the table is reordered.
    const PropLook& shaft = looks.For(*cases[5].p);
    EXPECT_TRUE(shaft.additive && shaft.doubleSided);
    // Rounded boxes are made per size (rounding stays round) and shared between equal sizes.
    const MeshPtr a = looks.For(*prop(PropShape::RoundedBox, {4, 1, 1}, "wall")).mesh;
    // Same size but another style: the mesh must depend on shape and size alone, so a and b are
    // one object.
    const MeshPtr b = looks.For(*prop(PropShape::RoundedBox, {4, 1, 1}, "hedge")).mesh;
    const MeshPtr c = looks.For(*prop(PropShape::RoundedBox, {6, 1, 1}, "wall")).mesh;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NEAR(c->bounds().size().x, 6.0f, 1e-3f);
}

} // namespace
