// What a store write costs the main thread. Each write is timed on its own so
// the median and the 99th percentile are reported beside the mean.
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/hs_bench_store_XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path = pattern;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

// Times each call of `write` on its own and reports the median and the 99th
// percentile of single writes beside the benchmark's mean.
template <typename Write>
void TimeEachWrite(benchmark::State& state, Write&& write) {
    std::vector<double> micros;
    micros.reserve(100000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = write();
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the write failed");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// SetInt of a changing value on a file store, as a pickup does.
void BM_StoreSetInt(benchmark::State& state) {
    TempDir dir;
    if (dir.path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto opened = engine::KeyValueStore::Open((dir.path / "save.db").string());
    if (!opened.store->isPersistent()) {
        state.SkipWithError("the store did not open");
        return;
    }
    int value = 0;
    TimeEachWrite(state, [&] { return opened.store->SetInt("GOLD", ++value); });
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// SetString of the level record's size, alternating between two values.
void BM_StoreSetString(benchmark::State& state) {
    TempDir dir;
    if (dir.path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto opened = engine::KeyValueStore::Open((dir.path / "save.db").string());
    const std::string texts[2] = {R"({"level":4,"isKeyCollected":false,"displayLevel":17})",
                                  R"({"level":5,"isKeyCollected":true,"displayLevel":18})"};
    size_t n = 0;
    TimeEachWrite(state, [&] { return opened.store->SetString("DataLevel", texts[++n % 2]); });
}
BENCHMARK(BM_StoreSetString)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A read is a lookup in memory.
void BM_StoreGetInt(benchmark::State& state) {
    auto store = engine::KeyValueStore::InMemory();
    store->SetInt("GOLD", 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("GOLD"));
    }
}
BENCHMARK(BM_StoreGetInt);

} // namespace
