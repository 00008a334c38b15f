#pragma once
// Counts heap allocations made through the global operator new, for benchmarks
// that report allocations per frame. Link hs_bench_alloc_counter to enable it.
#include <cstdint>

namespace bench {

/// Allocations made through operator new since the program started.
uint64_t AllocationCount();

/// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : start(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - start; }

private:
    uint64_t start;
};

} // namespace bench
