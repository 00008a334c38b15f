// Per-frame cost of posing a level's characters (and the audio step that
// runs beside it): N character rigs advanced by one 60 Hz frame.
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/CharacterRig.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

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

void BM_AnimateCharacters(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        BuildCharacter(i);
    }
    auto& system = world.Service<AnimatorSystem>();
    for (auto _ : state) {
        system.Step(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateCharacters)->Arg(12)->Arg(50)->Arg(200);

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
    for (auto _ : state) {
        audio.Update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(3)->Arg(20);

} // namespace
