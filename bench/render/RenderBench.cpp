// CPU cost of a frame's draw list: gathering, culling, sorting and batching a
// level-sized scene (walls, floor, props, 18 characters with hats, pets,
// pickups, a view cone), without a GL context. The draw calls and triangles
// of the resulting plan are reported as counters, with the heap allocations
// of one steady frame (the goal is none).
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Light.h"
#include "game/art/Art.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The new object is not handed back; its pose and LevelProp fields are all set here, before the
// first plan is built.
void AddProp(Vector3 pos, Vector3 size, PropShape shape, const std::string& style) {
    GameObject* g = GameObject::Create("Prop");
    g->transform()->SetPosition(pos);
    auto* p = g->AddComponent<LevelProp>();
    p->shape = shape;
    p->size = size;
    p->style = style;
}

void BuildLevel(int characters) {
    AddProp({0, -0.25f, 0}, {22, 0.5f, 34}, PropShape::Box, "floor");
    for (int i = 0; i < 24; ++i) { // walls
        // Six columns by four rows: x runs from -9 to 8.5 and z from -12 to 12. At 3 units wide
        // and 3.5 apart, neighbours in a row leave gaps of 0.5.
        const int column = i % 6, row = i / 6;
        AddProp({static_cast<float>(column) * 3.5f - 9, 0.7f, static_cast<float>(row) * 8 - 12},
                {3, 1.4f, 0.8f}, PropShape::RoundedBox, "wall");
    }
    for (int i = 0; i < 30; ++i) { // crates, hedges, trees
        const int column = i % 10, row = i / 10;
        // Ten columns by three rows, with x from -9 to 9 and z at -6, 0 and 6. Each cell adds
        // three props, so this loop makes 90 and the level has 115 with the floor and walls.
        const float x = static_cast<float>(column) * 2 - 9, z = static_cast<float>(row) * 6 - 6;
        AddProp({x, 0.5f, z}, {1, 1, 1}, PropShape::Box, "crate");
        AddProp({x + 0.8f, 0.6f, z + 2}, {1.2f, 1.2f, 2}, PropShape::RoundedBox, "hedge");
        AddProp({x, 1.7f, z + 4}, {1.9f, 1.7f, 1.9f}, PropShape::Sphere, "tree");
    }
    for (int i = 0; i < characters; ++i) {
        CharacterModel c = Art::BuildCharacter("Character");
        // Rows of six fill towards +z without a limit: 18 characters end at z = 0, while 100 reach
        // row 16 at z = 28, so a larger count also spreads the crowd out.
        const int column = i % 6, row = i / 6;
        c.root->transform()->SetPosition(
            {static_cast<float>(column) * 1.8f - 5, 0.5f, static_cast<float>(row) * 2 - 4});
        Art::ApplySkin(c, i % Art::kSkinCount);
        // The index runs from -1 to kHatCount - 1, one value more than there are hats; character 0
        // gets -1.
        Art::ShowHat(c, i % (Art::kHatCount + 1) - 1);
        // Three cones at most, so their share of the work stays the same as the character count
        // grows.
        if (i < 3) {
            c.fovMeshFilter->gameObject()->SetActive(true);
            // Index 0 keeps its default value as the tip of the fan; indices 1 to 51 hold the rim.
            std::vector<Vector3> v(52);
            std::vector<int> t;
            for (int k = 0; k <= 50; ++k) {
                // The angle falls from 135 to 45 degrees in 50 steps of 1.8, a quarter circle of
                // radius 7 centred on +z.
                const float a = (135.0f - 1.8f * k) * Mathf::Deg2Rad;
                v[static_cast<size_t>(k) + 1] = {std::cos(a) * 7, 0, std::sin(a) * 7};
            }
            for (int k = 0; k < 50; ++k) {
                // The last triangle, k = 49, uses 0, 50 and 51, the highest index in the vertex
                // array.
                t.insert(t.end(), {0, k + 1, k + 2});
            }
            c.fovMeshFilter->mesh->SetVertices(v);
            c.fovMeshFilter->mesh->SetTriangles(t);
        }
    }
    for (int i = 0; i < 6; ++i) {
        Art::BuildPet(i)->transform()->SetPosition({static_cast<float>(i) * 1.8f - 5, 0, -7});
        Art::BuildPickup(static_cast<Art::PickupKind>(i))
            ->transform()
            ->SetPosition({static_cast<float>(i) * 1.8f - 5, 0.6f, 3});
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({55, -35, 0});
    sun->AddComponent<Light>();
}

void BM_BuildFramePlan(benchmark::State& state) {
    // The world has to exist before BuildLevel, whose GameObject::Create calls take no world
    // argument.
    World world;
    BuildLevel(static_cast<int>(state.range(0)));
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 13, -15});
    cam->transform()->SetEulerAngles({46, 0, 0});
    Camera* camera = cam->AddComponent<Camera>();
    FrameBuilder builder;
    FramePlan plan;
    builder.Build(world, camera, 540.0f / 960.0f, plan); // first frame: looks and buffers are made
    // Opened after the first build, so the count leaves out the one-time allocations and covers
    // only the repeated frames.
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        builder.Build(world, camera, 540.0f / 960.0f, plan);
        benchmark::DoNotOptimize(plan.instances.data());
    }
    state.counters["allocationsPerFrame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    // Nothing in the scene changes between iterations, so the figures of the last plan stand for
    // every measured frame.
    state.counters["drawCalls"] = plan.stats.drawCalls;
    state.counters["triangles"] = plan.stats.triangles;
    state.counters["instances"] = plan.stats.instances;
    state.counters["culled"] = plan.stats.culled;
}
BENCHMARK(BM_BuildFramePlan)->Arg(12)->Arg(18)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// One seeker's view-cone mesh rewritten in place (51 vertices, 50 triangles).
void BM_RewriteConeMesh(benchmark::State& state) {
    Mesh mesh;
    mesh.dynamic = true;
    std::vector<Vector3> v(52);
    std::vector<Vector2> uv(52);
    // The indices start at zero, so the first corner of each triangle already points at the fan's
    // tip and the loop below fills only the other two.
    std::vector<int> t(150);
    for (int k = 0; k < 50; ++k) {
        t[static_cast<size_t>(k) * 3 + 1] = k + 1;
        t[static_cast<size_t>(k) * 3 + 2] = k + 2;
    }
    float phase = 0;
    for (auto _ : state) {
        phase += 0.01f;
        for (int k = 0; k <= 50; ++k) {
            // The phase turns the whole cone a little further each iteration, so the positions
            // written keep changing. The sines and cosines are inside the timed loop and count
            // towards the result.
            const float a = (135.0f - 1.8f * k) * Mathf::Deg2Rad + phase;
            v[static_cast<size_t>(k) + 1] = {std::cos(a) * 7, 0, std::sin(a) * 7};
        }
        mesh.SetVertices(v.data(), 52);
        mesh.SetUVs(uv.data(), 52);
        mesh.SetTriangles(t.data(), 150);
        benchmark::DoNotOptimize(mesh.version());
    }
}
BENCHMARK(BM_RewriteConeMesh);

} // namespace
