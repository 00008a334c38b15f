#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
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

TEST(DefaultDataDir, IsTheGamesFolderUnderTheUserDataHome) {
    char pattern[] = "/tmp/hs_data_home_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const char* previous = getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", pattern, 1);
    const std::string dir = engine::DefaultDataDir();
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dir, std::string(pattern) + "/BriskoTeam/HideAndSeek/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(pattern);
}

TEST(KeyValueStore, AnEmptyPathGivesAMemoryStoreAndAReason) {
    engine::LogCapture log;
    auto opened = KeyValueStore::Open("");
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.store->isPersistent());
    EXPECT_FALSE(opened.error.empty());
    EXPECT_TRUE(opened.store->SetInt("GOLD", 1));
}
