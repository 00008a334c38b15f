// Level load: parsing a level file, building its navigation mesh (the worker
// thread's share of a scene load) and creating its objects (the main thread's).
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "game/content/LevelScenes.h"

#include <benchmark/benchmark.h>

namespace {
// Reads the folder once, on the first call, and keeps the list for the life of the program. An
// index handed out by AllLevels therefore still names the same file when a benchmark looks it up.
std::vector<std::string> Files() {
    static const std::vector<std::string> files = LevelScenes::ListLevelFiles(engine::ContentPath("levels"));
    return files;
}

void BM_ParseLevel(benchmark::State& state) {
    const std::string path = Files().at(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto level = LevelScenes::LoadLevelFile(path);
        benchmark::DoNotOptimize(level);
    }
    // Labels the run with the bare file name. A path without a slash is kept whole, since npos + 1
    // wraps to 0.
    state.SetLabel(path.substr(path.find_last_of('/') + 1));
}

void BM_BuildNavMesh(benchmark::State& state) {
    const std::string path = Files().at(static_cast<size_t>(state.range(0)));
    // Parsed before the timed loop, so the reported time is the mesh build alone.
    const auto level = LevelScenes::LoadLevelFile(path);
    for (auto _ : state) {
        auto mesh = LevelScenes::BuildNavMesh(*level);
        benchmark::DoNotOptimize(mesh);
    }
    state.SetLabel(path.substr(path.find_last_of('/') + 1));
}

void BM_LoadLevelScene(benchmark::State& state) {
    // The whole load as the game does it: asynchronous load, one frame, unload.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::World world;
    LevelScenes::RegisterAll(world);
    const int index = static_cast<int>(state.range(0)) + 1;
    for (auto _ : state) {
        world.LoadSceneAsync(index);
        world.Step(1.0f / 60);
        // The unload and the frame after it stay out of the reported time, yet must happen, so
        // that the next iteration loads this index afresh.
        state.PauseTiming();
        world.UnloadSceneAsync(index);
        world.Step(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetLabel(Files().at(static_cast<size_t>(state.range(0))).substr(Files()[0].find_last_of('/') + 1));
}

// Called while the benchmarks below are registered, so the level folder is listed at program
// start. Each file becomes one argument, its index in Files().
void AllLevels(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < Files().size(); ++i) {
        b->Arg(static_cast<int64_t>(i));
    }
}
} // namespace

BENCHMARK(BM_ParseLevel)->Apply(AllLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildNavMesh)->Apply(AllLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelScene)->Apply(AllLevels)->Unit(benchmark::kMillisecond);
