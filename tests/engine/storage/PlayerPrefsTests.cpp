/*
 * Checks the static PlayerPrefs calls, which work on the store of the current World. A new world
 * starts with a memory store and no notices; Bind replaces that store and hands over ownership.
 * The tests therefore create the world first, bind second, and look at the file after the world is
 * gone. The last two tests cover the default data folder and a store opened without a path.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using engine::KeyValueStore;
using engine::PlayerPrefs;

TEST(PlayerPrefs, EachWorldHasItsOwnStoreAndNoticesAndOwnsTheStoreItIsGiven) {
    {
        engine::World world;
        EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
        PlayerPrefs::SetInt("GOLD", 5);
        EXPECT_EQ(PlayerPrefs::GetInt("GOLD"), 5);
        EXPECT_FALSE(PlayerPrefs::Store().isPersistent());
        PlayerPrefs::AddNotice("The save file was set aside");

        auto store = KeyValueStore::InMemory();
        store->SetString("TimeSpinFreeWheel", "12/22/2026 19:00:00");
        // Kept for the checks below, because moving the store into Bind leaves the local pointer
        // empty.
        KeyValueStore* given = store.get();
        PlayerPrefs::Bind(std::move(store));
        EXPECT_EQ(&PlayerPrefs::Store(), given);
        // Bind swaps stores and does not merge them, so the GOLD written earlier is gone, while
        // the notice stays.
        EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
        EXPECT_EQ(PlayerPrefs::GetString("TimeSpinFreeWheel"), "12/22/2026 19:00:00");
        PlayerPrefs::SetInt("KEY", 2);
        EXPECT_EQ(given->GetInt("KEY"), 2);
        PlayerPrefs::DeleteKey("KEY");
        EXPECT_FALSE(given->HasKey("KEY"));
        EXPECT_EQ(PlayerPrefs::GetInt("SoundSetting", 1), 1);
        EXPECT_EQ(PlayerPrefs::Notices(), std::vector<std::string>{"The save file was set aside"});
    }
    engine::World next;
    EXPECT_FALSE(PlayerPrefs::HasKey("TimeSpinFreeWheel"));
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    EXPECT_TRUE(PlayerPrefs::Notices().empty());
}

// A value written while the world's objects are destroyed still reaches the file.
TEST(PlayerPrefs, TheBoundFileStoreClosesAfterTheWorldsObjects) {
    struct SavesOnDestroy : engine::Component {
        // Runs while the world is being torn down, so a store closed before the objects would miss
        // this write.
        void OnDestroy() override { PlayerPrefs::SetInt("GOLD", 77); }
    };
    char pattern[] = "/tmp/hs_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/save.db";
    {
        engine::World world;
        PlayerPrefs::Bind(std::move(KeyValueStore::Open(path).store));
        engine::GameObject::Create("Saver")->AddComponent<SavesOnDestroy>();
    }
    // The world's block has ended, so its store has released the file and the value comes from
    // disk.
    EXPECT_EQ(KeyValueStore::Open(path).store->GetInt("GOLD"), 77);
    std::filesystem::remove_all(pattern);
}

TEST(DefaultDataDir, IsTheGamesFolderUnderTheUserDataHome) {
    char pattern[] = "/tmp/hs_data_home_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const char* previous = getenv("XDG_DATA_HOME");
    // Copied, since setenv may invalidate the text that getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", pattern, 1);
    const std::string dir = engine::DefaultDataDir();
    // Restored before the checks, so a failure cannot leave later tests with the temporary folder.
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
