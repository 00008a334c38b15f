#include "engine/app/GpuCache.h"

#include <gtest/gtest.h>
#include <vector>

using engine::GpuCache;

namespace {

struct Asset {
    int value = 0;
};
struct Entry {
    unsigned id = 0;
};

TEST(GpuCache, KeepsEntriesPerAssetAndFreesThemWhenTheAssetIsGoneOrReplaced) {
    GpuCache<Asset, Entry> cache;
    std::vector<unsigned> released;
    auto release = [&released](const Entry& e) { released.push_back(e.id); };

    auto a = std::make_shared<Asset>();
    auto b = std::make_shared<Asset>();
    cache.Get(a, release).id = 1;
    cache.Get(b, release).id = 2;
    EXPECT_EQ(cache.Get(a, release).id, 1u); // found again, nothing made
    EXPECT_TRUE(released.empty());

    // A different asset at a's address (another owner): a's entry is freed and made again.
    auto other = std::make_shared<Asset>();
    const std::shared_ptr<Asset> sameAddress(other, a.get());
    EXPECT_EQ(cache.Get(sameAddress, release).id, 0u);
    EXPECT_EQ(released, std::vector<unsigned>{1});
    cache.Get(sameAddress, release).id = 3;

    // Expired assets are freed only on the sweep's frame.
    b.reset();
    cache.SweepEvery(2, release);
    EXPECT_EQ(released.size(), 1u);
    cache.SweepEvery(2, release);
    EXPECT_EQ(released, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(cache.size(), 1u);

    cache.Clear(); // a lost context: forgotten, not freed
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(released.size(), 2u);
}

} // namespace
