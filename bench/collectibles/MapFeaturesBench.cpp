// One frame of a level's map features in steady play: N characters walking
// to and fro across a puddle (each printing its trail, footprints fading and
// going back to the pool), every pickup model spinning, a vent shaft
// scrolling, and the rainbow pickup wandering and fleeing among them. The
// characters are moved by script (no behaviour machines), so what is
// measured is the features' own work. Reports time and heap allocations per
// frame. Run: hs_bench_map_features --benchmark_format=json
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "game/characters/Character.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/collectibles/MapFeatures.h"
#include "game/collectibles/PanicCollectible.h"
#include "game/collectibles/Puddle.h"
#include "game/collectibles/SceneEffects.h"
#include "game/flow/LevelManager.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Field {
    engine::World world;
    LevelManager* level = nullptr;
    std::vector<Character*> walkers;
    std::vector<Collectible*> pickups;
    float clock = 0.0f;

    explicit Field(int characters) {
        MapFeatures::Install(world);
        engine::NavMeshGeometry floor;
        floor.AddBox({0, -0.5f, 0}, {40, 1, 40});
        std::string error;
        engine::NavMesh::SetActive(engine::NavMeshBuilder::Build(floor, {}, &error));
        level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        level->mapSize = 40.0f;

        engine::GameObject* puddle = engine::GameObject::Create("Puddle");
        puddle->transform()->SetPosition({0, 0.01f, 0});
        auto* area = puddle->AddComponent<engine::LevelProp>();
        area->size = {4, 0.02f, 30};
        puddle->AddComponent<Puddle>()->puddleSprite = area;

        for (int i = 0; i < characters; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Walker");
            auto* c = go->AddComponent<Character>();
            c->SetRole(Role::Hider);
            c->Renew(true);
            level->AddCharacter(c);
            walkers.push_back(c);
        }
        for (const char* kind : {"Panic", "Gold", "Gold", "Speed"}) {
            Collectible* p = BuildCollectible(kind);
            p->transform()->SetPosition({static_cast<float>(pickups.size()) * 3.0f - 6.0f, 0.5f, 12.0f});
            p->Respawn();
            level->AddCollectible(p);
            pickups.push_back(p);
        }
        engine::GameObject* shaft = engine::GameObject::Create("Shaft");
        shaft->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>());
        shaft->AddComponent<AutoScrollUV>()->scrollSpeed = {0, -0.6f};
    }
    ~Field() { engine::NavMesh::SetActive(nullptr); }

    // Each walker paces across the puddle on its own row, 8 m each way.
    void Frame() {
        clock += kFrame;
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float row = -14.0f + static_cast<float>(i % 29);
            const float x = 8.0f * std::sin(clock * 0.4f + static_cast<float>(i));
            walkers[i]->transform()->SetPosition({x, 0.5f, row});
            walkers[i]->transform()->SetEulerAngles(
                {0, std::cos(clock * 0.4f + static_cast<float>(i)) > 0 ? 90.0f : 270.0f, 0});
        }
        for (Collectible* p : pickups) {
            if (p->IsAlive()) {
                p->OnUpdate();
            }
        }
        world.Step(kFrame);
    }
};

void BM_MapFeaturesFrame(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (int i = 0; i < 1200; ++i) {
        field.Frame(); // trails, pools and paths reach their steady size
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::AllocationScope scope;
        field.Frame();
        allocations += scope.Count();
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    int footprints = 0;
    for (Character* c : field.walkers) {
        footprints += static_cast<int>(FootprintTrail::Of(c)->Footprints().size());
    }
    state.counters["footprints_shown"] = footprints;
}
BENCHMARK(BM_MapFeaturesFrame)->Arg(1)->Arg(12)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace
