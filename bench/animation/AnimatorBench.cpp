// Per-frame cost of posing a level's characters, of the tweens that run beside
// them and of the audio step: one 60 Hz frame each. allocs_per_frame counts
// the heap allocations of one steady frame (the goal is none).
#include "bench/common/AllocationCounter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"
#include "game/art/CharacterRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

void BuildCharacter(int i) {
    GameObject* root = GameObject::Create("alive");
    GameObject* body = GameObject::Create("body", root->transform());
    GameObject* head = GameObject::Create("head", body->transform());
    GameObject::Create("tongue", head->transform());
    GameObject::Create("armL", body->transform());
    GameObject::Create("armR", body->transform());
    GameObject::Create("legL", root->transform());
    GameObject::Create("legR", root->transform());
    auto* a = root->AddComponent<Animator>();
    a->SetController(CharacterRig::Alive());
    a->SetBool("Run", i % 2 == 0);
}

// Runs `frame` once per iteration and reports the allocations of the steady
// frames (the first, which binds bones and grows buffers, is left out).
template <typename Frame>
void SteadyFrames(benchmark::State& state, Frame&& frame) {
    frame();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AnimateCharacters(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        BuildCharacter(i);
    }
    auto& system = world.Service<AnimatorSystem>();
    SteadyFrames(state, [&] { system.Step(kFrame, kFrame); });
}
BENCHMARK(BM_AnimateCharacters)->Arg(12)->Arg(50)->Arg(200);

// Looping moves, scales and a value tween per object, as pickups and the UI run them.
void BM_TweenFrame(benchmark::State& state) {
    World world;
    float value = 0.0f;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* g = GameObject::Create("pickup");
        Tweens::DOMoveY(g->transform(), 1.0f, 0.8f).SetLoops(-1, LoopType::Yoyo);
        Tweens::DOLocalRotate(g->transform(), {0, 360, 0}, 2.0f, RotateMode::FastBeyond360).SetLoops(-1);
        Tweens::DOPunchScale(g->transform(), {0.2f, 0.2f, 0.2f}, 0.5f).SetLoops(-1);
        Tweens::To<float>(
            g, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    world.Step(kFrame); // tweens made in a frame first move on the next
    auto& runner = world.Service<TweenRunner>();
    SteadyFrames(state, [&] { runner.Update(); });
}
BENCHMARK(BM_TweenFrame)->Arg(12)->Arg(100);

void BM_AudioFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->clip = AudioClip::CreateSilent("loop", 1.0f);
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->Play();
    }
    auto& audio = world.Service<AudioService>();
    SteadyFrames(state, [&] { audio.Update(kFrame); });
}
BENCHMARK(BM_AudioFrame)->Arg(3)->Arg(20);

} // namespace
