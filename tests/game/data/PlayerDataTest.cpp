/*
 * Checks the player's saved state: default values, the exact store keys, the cached level record,
 * the skin bag, and the currency changes announced to the top bar. Each test builds its own
 * manager over a fresh store, and then either goes through the manager and looks at the store, or
 * writes the store directly and reads through the manager. Plain values follow the store at each
 * read, but the level record is read once and then lives in the manager, so a store write made
 * after that first read has no effect on it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Random.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

using engine::PlayerPrefs;

namespace {
// A data manager on its own, with the shipped wheel table, over a fresh store.
struct Data {
    // Declared before the pointer because the constructor body creates its object in this world.
    engine::World world;
    PlayerDataManager* data;
    Data() {
        data = engine::GameObject::Create("Data")->AddComponent<PlayerDataManager>();
        // The default number of daily video spins comes from this table, so it has to be set
        // before that value is read.
        data->DataLuckyWheel = GameTables::Load(std::string(HS_CONTENT_DIR) + "/tables").dataLuckyWheel;
    }
};
} // namespace

TEST(PlayerData, FirstRunDefaults) {
    Data d;
    PlayerDataManager& m = *d.data;
    // The constructor takes level, display level and key flag, while the stored text puts the key
    // flag in the middle.
    EXPECT_EQ(m.GetDataLevel(), DataLevel(1, 1, false));
    struct Case {
        const char* name;
        int got;
        int expected;
    };
    // All getters run while the list is built, before anything is stored. An id of -1 means
    // nothing is worn, since 0 is a real item id.
    const std::vector<Case> cases = {
        {"highest level", m.GetMaxLevelReached(), 1},
        {"gold", m.GetGold(), 0},
        {"keys", m.GetKey(), 0},
        {"sound", m.GetSoundSetting(), 1},
        {"music", m.GetMusicSetting(), 1},
        {"free spin", m.GetFreeSpin(), 1},
        {"daily video spins", m.GetNumberWatchDailyVideo(), m.DataLuckyWheel->NumberSpinDaily},
        {"total spins", m.GetNumberWatchVideoSpin(), 0},
        {"reward index", m.GetCurrentIndexRewardEndGame(), 0},
        {"reward wins", m.GetProcessReceiveRewardEndGame(), 0},
        {"interstitial counter", m.GetNumberPlay(), 0},
        {"hat worn", m.GetIdEquipSkin(TypeEquipment::HAT), -1},
        {"skin worn", m.GetIdEquipSkin(TypeEquipment::SKIN), -1},
        {"pet worn", m.GetIdEquipSkin(TypeEquipment::PET), -1},
        {"skin 12 owned", m.GetUnlockSkin(TypeEquipment::SKIN, 12), 0},
        {"skin 12 videos", m.GetNumberWatchVideoSkin(TypeEquipment::SKIN, 12), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
    EXPECT_EQ(m.GetTimeLoginSpinVideo(), "");
    EXPECT_EQ(m.GetTimeLoginSpinFreeWheel(), "");
}

TEST(PlayerData, ValuesLiveUnderTheirKeys) {
    Data d;
    PlayerDataManager& m = *d.data;
    m.SetUnlockSkin(TypeEquipment::HAT, 0);
    // The key is a prefix, the type's name and the item id: "DataTypeSkin" + "HAT" + "0". The type
    // name keeps hat 0 apart from skin 0, which must still read as locked.
    EXPECT_EQ(PlayerPrefs::GetInt("DataTypeSkinHAT0"), 1);
    EXPECT_FALSE(m.GetUnlockSkin(TypeEquipment::SKIN, 0));
    EXPECT_TRUE(m.GetUnlockSkin(TypeEquipment::HAT, 0));
    m.SetUnlockSkin(TypeEquipment::PET, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("DataTypeSkinPET3"), 1);
    m.SetIdEquipSkin(TypeEquipment::PET, 2);
    // What is worn has one key per type, and the item id is the value rather than part of the key.
    EXPECT_EQ(PlayerPrefs::GetInt("DataEquipSkinPET"), 2);
    m.SetNumberWatchVideoSkin(TypeEquipment::SKIN, 12, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("DataNumberWatchVideoSKIN12"), 2);
    m.SetGold(250);
    m.SetKey(2);
    m.SetCurrentIndexRewardEndGame(4);
    m.SetProcessReceiveRewardEndGame(1);
    m.SetNumberWatchDailyVideo(0);
    m.SetFreeSpin(false);
    m.SetNumberWatchVideoSpin(9);
    m.SetTimeLoginSpinVideo("2026-12-22 07:03:09");
    m.SetTimeLoginSpinFreeWheel("2026-12-21 23:00:00");
    m.SetSoundSetting(false);
    m.SetMusicSetting(true);
    m.SetNumberPlay(5);
    // These names are the save format: after a rename, values that players have already stored
    // would no longer be found. Some differ from their method's name.
    const std::vector<std::pair<const char*, int>> ints = {{"GOLD", 250},
                                                           {"KEY", 2},
                                                           {"CurrentRewardEndGame", 4},
                                                           {"ProcessReceiveEndGame", 1},
                                                           {"NumberWatchDailyVideo", 0},
                                                           {"FreeSpin", 0},
                                                           {"NumberWatchVideoSpin", 9},
                                                           {"SoundSetting", 0},
                                                           {"MusicSetting", 1},
                                                           {"NumberPlay", 5}};
    for (const auto& [key, value] : ints) {
        // The default of -99 tells a missing key from a stored 0, which matters for the entries
        // whose expected value is 0.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -99), value) << key;
    }
    EXPECT_EQ(PlayerPrefs::GetString("TimeLoginSpinVideo"), "2026-12-22 07:03:09");
    EXPECT_EQ(PlayerPrefs::GetString("TimeSpinFreeWheel"), "2026-12-21 23:00:00");
}

TEST(PlayerData, FlagsReadAsTheirRules) {
    Data d;
    // Written directly, since the setters take a bool and could not store a 2.
    PlayerPrefs::SetInt("SoundSetting", 2);
    PlayerPrefs::SetInt("MusicSetting", 0);
    PlayerPrefs::SetInt("FreeSpin", 2);
    EXPECT_FALSE(d.data->GetSoundSetting()); // on only when exactly 1
    EXPECT_FALSE(d.data->GetMusicSetting());
    EXPECT_TRUE(d.data->GetFreeSpin()); // available when above 0
}

TEST(PlayerData, SavingTheLevelRecordRaisesButNeverLowersTheHighestLevel) {
    Data d;
    d.data->SetDataLevel(DataLevel(4, 7, true));
    EXPECT_EQ(PlayerPrefs::GetString("DataLevel"), R"({"level":4,"isKeyCollected":true,"displayLevel":7})");
    EXPECT_EQ(d.data->GetMaxLevelReached(), 4);
    // The level falls from 4 to 2 while the display level rises from 7 to 8. The record takes
    // both, but the highest level is kept separately and stays 4.
    d.data->SetDataLevel(DataLevel(2, 8, false));
    EXPECT_EQ(d.data->GetMaxLevelReached(), 4);
    EXPECT_EQ(d.data->GetDataLevel(), DataLevel(2, 8, false));
}

TEST(PlayerData, TheLevelRecordIsReadOnceAndChangedThroughTheLiveObject) {
    Data d;
    PlayerPrefs::SetString("DataLevel", R"({"level":3,"isKeyCollected":false,"displayLevel":12})");
    // A reference to the manager's own record: changes made through it are seen by later readers,
    // but reach the store only through SetDataLevel.
    DataLevel& record = d.data->GetDataLevel();
    EXPECT_EQ(record, DataLevel(3, 12, false));
    PlayerPrefs::SetString("DataLevel", R"({"level":5,"isKeyCollected":false,"displayLevel":1})");
    EXPECT_EQ(&d.data->GetDataLevel(), &record); // cached: the store is not read again
    EXPECT_EQ(d.data->GetDataLevel().Level(), 3);
}

TEST(PlayerData, AnUnreadableLevelRecordIsKeptAsideNamedAndPlaysFromTheStart) {
    // Cut-off JSON, no JSON at all, a wrong type, and two well-formed records with numbers out of
    // range. All are treated alike.
    for (const char* stored : {"{\"level\":4,", "not json", R"({"level":"four"})", R"({"level":0})",
                               R"({"level":3,"displayLevel":-2})"}) {
        SCOPED_TRACE(stored);
        // New for each text, since a cached record would hide the next damaged one.
        Data d;
        PlayerPrefs::SetString("DataLevel", stored);
        // Must exist before the first GetDataLevel, because that call reads the record and logs
        // the warning.
        engine::LogCapture log;
        EXPECT_EQ(d.data->GetDataLevel(), DataLevel(1, 1, false));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"DataLevel.damaged\""));
        EXPECT_EQ(PlayerPrefs::GetString("DataLevel.damaged"), stored);
        ASSERT_EQ(PlayerPrefs::Notices().size(), 1u);
        // The game stores the record it plays at once; the damaged text stays aside.
        d.data->GetDataLevel().SetDisplayLevel(2);
        // The argument is the manager's own cached record, so saving must also work when it is
        // handed that same object.
        d.data->SetDataLevel(d.data->GetDataLevel());
        EXPECT_EQ(PlayerPrefs::GetString("DataLevel"),
                  R"({"level":1,"isKeyCollected":false,"displayLevel":2})");
        EXPECT_EQ(PlayerPrefs::GetString("DataLevel.damaged"), stored);
    }
}

TEST(PlayerData, TheNextDisplayLevelStopsAtTheTopOfTheRange) {
    // The last case must not add 1, because signed overflow is undefined behaviour; the display
    // level stays at INT_MAX.
    const std::vector<std::pair<int, int>> cases = {
        {1, 2}, {17, 18}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const auto& [now, next] : cases) {
        EXPECT_EQ(DataLevel(1, now, false).NextDisplayLevel(), next) << now;
    }
}

TEST(PlayerData, TheSkinBagHandsOutEachColourOnceBeforeRepeating) {
    Data d;
    engine::Random::InitState(5);
    std::vector<int> drawn;
    drawn.reserve(11);
    for (int i = 0; i < 11; ++i) {
        drawn.push_back(d.data->GetIdSkinOtherPlayer());
    }
    // The draw order is random, so sorting is what lets the eleven ids be compared with 1 to 11.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const int twelfth = d.data->GetIdSkinOtherPlayer(); // the bag refills
    EXPECT_GE(twelfth, 1);
    EXPECT_LE(twelfth, 11);
    // A level end empties the bag: eleven fresh draws again.
    d.data->ClearListIdSkin();
    drawn.clear();
    for (int i = 0; i < 11; ++i) {
        drawn.push_back(d.data->GetIdSkinOtherPlayer());
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn.front(), 1);
    // On a sorted list, unique returns the end only if there are no duplicates.
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
}

TEST(PlayerData, ProfileChangesCurrenciesAndTellsTheTopBar) {
    Data d;
    const engine::Ref<PlayerDataManager> handle = d.data;
    Profile profile(handle);
    std::vector<TypeItem> told;
    d.data->actionUITop += [&](TypeItem item) { told.push_back(item); };
    struct Case {
        bool gold;
        int amount;
        int balanceAfter;
        std::vector<TypeItem> toldAfter;
    };
    // The rows run in order on the same balances: keys go 0, 1, 4, 3 and gold 0, 50, 50, -20. Gold
    // is announced on each change, even by 0, while for keys adding 1 is announced and adding 3 or
    // taking 1 is not.
    const std::vector<Case> cases = {
        {false, 1, 1, {TypeItem::Key}},
        {false, 3, 4, {}},
        {false, -1, 3, {}},
        {true, 50, 50, {TypeItem::Coin}},
        {true, 0, 50, {TypeItem::Coin}},
        {true, -70, -20, {TypeItem::Coin}}, // nothing clamps; callers check first
    };
    for (const Case& c : cases) {
        // Cleared for each row, so only that row's announcements are compared.
        told.clear();
        if (c.gold) {
            profile.AddGold(c.amount, "Collectible");
        } else {
            profile.AddKey(c.amount, "Collectible");
        }
        EXPECT_EQ(c.gold ? profile.GetGold() : profile.GetKey(), c.balanceAfter) << c.amount;
        EXPECT_EQ(told, c.toldAfter) << c.amount;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD"), -20);
    EXPECT_EQ(PlayerPrefs::GetInt("KEY"), 3);
    // A balance at the end of the range (an edited save) stays there rather than wrapping.
    PlayerPrefs::SetInt("GOLD", INT_MAX);
    // The direct writes take effect because balances are read from the store at each change.
    // INT_MAX + 100 and INT_MIN - 1 would both leave the int range, so each balance stays at its
    // end.
    PlayerPrefs::SetInt("KEY", INT_MIN);
    profile.AddGold(100, "end_game");
    profile.AddKey(-1, "chest");
    EXPECT_EQ(profile.GetGold(), INT_MAX);
    EXPECT_EQ(profile.GetKey(), INT_MIN);
}
