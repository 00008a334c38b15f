/*
 * Reads the game's JSON tables and the stored level record, both in good form and deliberately
 * broken, and checks what comes back. The shipped tables are loaded once through Shipped() and
 * then compared with each other, searched and drawn from. Bad input takes two routes: JSON text
 * goes straight to a table's FromJson through Refusal, and files on disk go through LoadTable. On
 * both routes a fixed part of the error message is looked for. The last test writes DataLevel out
 * as text and reads it back.
 */
#include "game/data/DataLevel.h"
#include "game/data/GameTables.h"
#include "game/data/TableLoad.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {
// The static is filled on the first call and the same object is handed out afterwards, so the disk
// is read once and references taken from it stay valid between tests.
const GameTables& Shipped() {
    static const GameTables tables = GameTables::Load(std::string(HS_CONTENT_DIR) + "/tables");
    return tables;
}
// Being a set, the result drops repeats, so it is smaller than the list as soon as two entries
// share an id.
std::set<int> Ids(const std::vector<DataShop>& list) {
    std::set<int> ids;
    for (const DataShop& d : list) {
        ids.insert(d.idSkin);
    }
    return ids;
}
// The reason a table refuses the JSON; nothing when it builds.
template <typename T>
std::optional<std::string> Refusal(const Json& json) {
    engine::Result<T> table = T::FromJson(json);
    return table ? std::nullopt : std::optional(table.error().reason);
}
} // namespace

TEST(Tables, TheShippedTablesLoadAndAgreeWithEachOther) {
    const GameTables& t = Shipped();
    // Stops here on a load error, before the table pointers below are followed. The message is
    // built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(t.errors.empty()) << t.errors.front();
    const DataShopSkin& shop = *t.dataShopSkin;
    // Every item has a shop entry (ids 0..n-1, none twice) and an icon.
    for (auto [list, icons] : {std::pair{&shop.listDataShopHats, &t.dataTexture->ListIconHats},
                               std::pair{&shop.listDataShopSkins, &t.dataTexture->ListIconSkins},
                               std::pair{&shop.listDataShopPets, &t.dataTexture->ListIconPets}}) {
        EXPECT_EQ(Ids(*list).size(), list->size());
        EXPECT_EQ(list->size(), icons->size());
        // A set is sorted, so its last element is the greatest id. For three entries with ids from
        // 0 up, 0, 1, 2 ends at 2 and passes, while 0, 1, 3 ends at 3 and shows the gap.
        EXPECT_EQ(*Ids(*list).rbegin(), static_cast<int>(list->size()) - 1);
    }
    EXPECT_EQ(shop.listDataShopSkins.size(), static_cast<size_t>(SkinCount));
    EXPECT_EQ(t.dataTextureSkin->dictTextureSkin.size(), static_cast<size_t>(SkinCount));
    auto exists = [&](TypeEquipment type, int id) {
        const auto& list = type == TypeEquipment::HAT    ? shop.listDataShopHats
                           : type == TypeEquipment::SKIN ? shop.listDataShopSkins
                                                         : shop.listDataShopPets;
        return Ids(list).contains(id);
    };
    for (const RewardEndGame& r : t.dataRewardEndGame->Datas) {
        EXPECT_TRUE(exists(r.Type, r.Id)) << ToString(r.Type) << r.Id;
        EXPECT_GE(r.NumberWin, 1);
    }
    EXPECT_EQ(t.dataLuckyWheel->ListDataRewrds.size(), 8u);
    EXPECT_GT(t.dataLuckyWheel->NumberSpinDaily, 0);
    // Starting from 0 forces the first milestone to be at least 1, and each later one must be
    // above the one before: 5, 10, 10 would fail at the third.
    int lastMilestone = 0;
    for (const RewardEndGame& m : t.dataLuckyWheel->ListDataReceiveFrees) {
        EXPECT_TRUE(exists(m.Type, m.Id));
        EXPECT_GT(m.NumberWin, lastMilestone);
        lastMilestone = m.NumberWin;
    }
}

TEST(Tables, IconLookUps) {
    const DataTexture& icons = *Shipped().dataTexture;
    const int skins = static_cast<int>(icons.ListIconSkins.size());
    // The last valid index gives a name; one past the end and -1 both give an empty text instead
    // of failing.
    EXPECT_FALSE(icons.GetIconSkin(skins - 1).empty());
    EXPECT_TRUE(icons.GetIconSkin(skins).empty());
    EXPECT_TRUE(icons.GetIconHat(-1).empty());
    EXPECT_NE(icons.GetIconKey(true), icons.GetIconKey(false));
    EXPECT_EQ(icons.GetIconKey(true), icons.ListIconSprKey[0]);
}

TEST(Tables, TheWheelDrawsEverySlot) {
    const DataLuckyWheel& wheel = *Shipped().dataLuckyWheel;
    std::set<int> seen;
    // Enough draws that a slot missed by chance is out of the question: with eight equally likely
    // slots it would happen about once in 10^28 runs.
    for (int i = 0; i < 500; ++i) {
        seen.insert(wheel.GetIdLuckyWheel());
    }
    EXPECT_EQ(seen.size(), wheel.ListDataRewrds.size());
    EXPECT_EQ(*seen.begin(), 0);
}

TEST(Tables, ABadTableIsRefusedWithAReasonNamingTheFault) {
    struct Case {
        const char* json;
        // A plain function pointer lets tables of different types share one list of cases.
        std::optional<std::string> (*parse)(const Json&);
        const char* reason;
    };
    const auto rewards = Refusal<DataRewardEndGame>, wheel = Refusal<DataLuckyWheel>,
               texture = Refusal<DataTexture>, shop = Refusal<DataShopSkin>, skins = Refusal<DataTextureSkin>;
    // Several cases pin down more than the message. 4294967296 is 2^32, which cut to 32 bits would
    // turn into a harmless looking 0, so the range has to be checked before narrowing. The wheel
    // case expects entry 1 to be named, so entry 0, which holds nothing but a Type, must not be
    // refused first.
    const std::vector<Case> cases = {
        {"[]", rewards, "not a JSON object"},
        {R"({"Datas":[]})", rewards, "Datas is empty"},
        {R"({"Datas":[{"Type":"HAT","Id":1,"NumberWin":0,"NumberCoinReplace":5}]})", rewards,
         "Datas[0]: NumberWin must be at least 1"},
        {R"({"Datas":[{"Type":"HAT","Id":1,"NumberCoinReplace":5}]})", rewards,
         "Datas[0]: NumberWin is missing"},
        {R"({"Datas":[{"Type":"CAPE","Id":1,"NumberWin":2,"NumberCoinReplace":5}]})", rewards,
         "Datas[0]: Type 'CAPE' is not one of HAT, SKIN, PET"},
        {R"({"Datas":[{"Type":"HAT","Id":"1","NumberWin":2,"NumberCoinReplace":5}]})", rewards,
         "Datas[0]: Id must be a whole number"},
        {R"({"Datas":[{"Type":"HAT","Id":4294967296,"NumberWin":2,"NumberCoinReplace":5}]})", rewards,
         "Datas[0]: Id must be between -2147483648 and 2147483647"},
        {R"({"NumberSpinDaily":3,"ListDataRewrds":[{"Type":"GOLD"},7],"ListDataReceiveFrees":[]})", wheel,
         "ListDataRewrds[1]: must be an object"},
        {R"({"ListIconHats":[],"ListIconSkins":[],"ListIconPets":[],"IconCoin":"c","IconCoinLuckyWheel":"w","ListIconSprKey":["k"]})",
         texture, "ListIconSprKey must hold two sprites"},
        {R"({"ListIconHats":["h",3],"ListIconSkins":[],"ListIconPets":[],"IconCoin":"c","IconCoinLuckyWheel":"w","ListIconSprKey":["k","e"]})",
         texture, "ListIconHats[1] must be a text"},
        {R"({"listDataShopHats":[{"idSkin":0,"typeUnlock":["COIN"]}],"listDataShopSkins":[],"listDataShopPets":[]})",
         shop, "listDataShopHats[0]: an item unlocked by COIN needs a numberCoinUnlock above 0"},
        {R"({"listDataShopHats":[{"idSkin":0,"typeUnlock":["FREE"]}],"listDataShopSkins":[],"listDataShopPets":[]})",
         shop, "listDataShopHats[0]: typeUnlock 'FREE' is not one of"},
        {R"({"dictTextureSkin":{"COLOR_MAUVE":"t"},"bodyOutlineMaterials":[],"hatOutlineMaterials":[]})",
         skins, "dictTextureSkin: 'COLOR_MAUVE' is not a skin name"},
    };
    for (const Case& c : cases) {
        // Each text is well-formed JSON, so a refusal comes from the table's own checks and not
        // from the parser.
        const std::optional<std::string> reason = c.parse(Json::parse(c.json));
        ASSERT_TRUE(reason.has_value()) << c.json;
        EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    }
}

TEST(Tables, AFileThatCannotBeATableSaysWhatIsWrongWithIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(HS_TEST_BINARY_DIR) / "bad_tables";
    // Leftovers of an earlier run have to go first, because creating a symlink fails when its name
    // is already taken.
    fs::remove_all(dir);
    fs::create_directories(dir / "Folder.json");
    fs::create_symlink(dir / "gone.json", dir / "Dangling.json");
    // The two brackets put the file two bytes over the limit. It is still valid JSON, so its
    // syntax gives no reason to refuse it.
    std::ofstream(dir / "Huge.json") << "[" << std::string(engine::kMaxContentFileBytes, ' ') << "]";
    std::ofstream(dir / "Broken.json") << "{\n  \"NumberSpinDaily\": 3,\n}";
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"Missing.json", "no such file"},
        {"Folder.json", "a folder, not a file"},
        {"Dangling.json", "a link to a file that does not exist"},
        {"Huge.json", "at most 1048576 are allowed"},
        {"Broken.json", ":3: column 1: the text is not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        auto table = LoadTable<DataLuckyWheel>(path);
        ASSERT_FALSE(table) << c.file;
        const std::string message = table.error().ToString();
        // Searching backwards from position 0 can match only at the start, so this means the
        // message begins with the path.
        EXPECT_EQ(message.rfind(path, 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(DataLevelRecord, IsStoredAsCompactJsonInDeclarationOrder) {
    // The constructor takes the display level second, but the text has it last, after the key
    // flag.
    EXPECT_EQ(DataLevel(4, 17, false).ToJson(), R"({"level":4,"isKeyCollected":false,"displayLevel":17})");
    EXPECT_EQ(DataLevel(1, 1, true).ToJson(), R"({"level":1,"isKeyCollected":true,"displayLevel":1})");
    struct Case {
        const char* text;
        std::optional<DataLevel> expected;
    };
    // An empty expectation means the text must be refused. Absent members take defaults, so a
    // record with only level 2 reads as display level 1 without a key, and an unknown member is
    // ignored.
    const std::vector<Case> cases = {
        {R"({"level":4,"isKeyCollected":false,"displayLevel":17})", DataLevel(4, 17, false)},
        {R"({ "displayLevel" : 9, "level" : 3 })", DataLevel(3, 9, false)}, // members by name, any order
        {R"({"level":2,"extra":"kept out"})", DataLevel(2, 1, false)},
        {"{\"level\":4", std::nullopt},
        {"[4,17,false]", std::nullopt},
        {R"({"level":"4"})", std::nullopt},
        {R"({"level":4294967296})", std::nullopt},
        {R"({"level":18446744073709551615})", std::nullopt}, // beyond 64-bit signed: not -1
        {R"({"isKeyCollected":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        const engine::Result<DataLevel> read = DataLevel::FromJson(c.text);
        ASSERT_EQ(read.ok(), c.expected.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(*read, c.expected) << c.text;
        } else {
            EXPECT_FALSE(read.error().reason.empty()) << c.text;
        }
    }
}
