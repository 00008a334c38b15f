#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

using engine::KeyValueStore;
using engine::PlayerPrefs;

TEST(PlayerPrefs, UsesAMemoryStoreUntilBoundAndRoutesToTheBoundStore) {
    PlayerPrefs::Bind(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    PlayerPrefs::SetInt("GOLD", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD"), 5);
    EXPECT_FALSE(PlayerPrefs::Store().isPersistent());

    auto store = KeyValueStore::InMemory();
    store->SetString("TimeSpinFreeWheel", "12/22/2026 19:00:00");
    PlayerPrefs::Bind(store.get());
    EXPECT_EQ(&PlayerPrefs::Store(), store.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    EXPECT_EQ(PlayerPrefs::GetString("TimeSpinFreeWheel"), "12/22/2026 19:00:00");
    PlayerPrefs::SetInt("KEY", 2);
    EXPECT_EQ(store->GetInt("KEY"), 2);
    PlayerPrefs::DeleteKey("KEY");
    EXPECT_FALSE(store->HasKey("KEY"));
    EXPECT_EQ(PlayerPrefs::GetInt("SoundSetting", 1), 1);

    PlayerPrefs::Bind(nullptr);
    EXPECT_NE(&PlayerPrefs::Store(), store.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("TimeSpinFreeWheel"));
}
