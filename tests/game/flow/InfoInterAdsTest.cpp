// The remote interstitial pattern given damaged versions of a valid one:
// it either reads a pattern with at least one entry or reports why.
#include "game/flow/InfoInterAds.h"

#include "engine/time/Random.h"
#include "tests/common/MutateText.h"

#include <gtest/gtest.h>
#include <string>

TEST(InfoInterAds, DamagedPatternIsReadOrRefusedWithAReason) {
    engine::Random::InitState(2026);
    const std::string pattern = R"({"Level":3,"Configs":[0,1]})";
    for (int i = 0; i < 3000; ++i) {
        const engine::Result<InfoInterAds> info = InfoInterAds::Parse(MutateText(pattern));
        EXPECT_TRUE(info ? !info->Configs.empty() : !info.error().reason.empty());
    }
}
