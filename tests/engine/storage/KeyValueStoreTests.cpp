// The file store: values survive reopening and a killed process, damaged
// files are set aside (kept) and a fresh store works.
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Gives a test its own new folder and a path in it where no file exists yet. The folder goes away
// with its contents in TearDown, which also runs when the test body fails.
class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/hs_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = (dir / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Matches on the name alone, so a -wal or -shm file that was moved along with a damaged save
    // is counted as well.
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().find(".damaged-") != std::string::npos) {
                out.push_back(e.path());
            }
        }
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST_F(StoreFile, ValuesSurviveReopeningWithTheirKinds) {
    {
        auto opened = KeyValueStore::Open(path);
        ASSERT_TRUE(opened.error.empty()) << opened.error;
        // The reference is valid inside this block only. The block's end closes the store, so the
        // checks further down read what reached the file.
        KeyValueStore& s = *opened.store;
        EXPECT_TRUE(s.SetInt("GOLD", 250));
        EXPECT_TRUE(s.SetInt("NEG", -7));
        EXPECT_TRUE(s.SetString("DataLevel", R"({"level":4,"isKeyCollected":false,"displayLevel":17})"));
        // Quotes and a semicolon would break or change the statement if the value were pasted into
        // SQL text.
        EXPECT_TRUE(s.SetString("Quote", "it's a \"test\"; DROP TABLE kv; --"));
        EXPECT_TRUE(s.SetString("Chinese", "关卡 3"));
        EXPECT_TRUE(s.SetInt("Gone", 1));
        EXPECT_TRUE(s.DeleteKey("Gone"));
        // Writing a key with the other kind replaces the entry, so Changed ends up as one text and
        // not as two values.
        EXPECT_TRUE(s.SetInt("Changed", 1));
        EXPECT_TRUE(s.SetString("Changed", "now text"));
    }
    auto reopened = KeyValueStore::Open(path);
    ASSERT_TRUE(reopened.error.empty()) << reopened.error;
    const KeyValueStore& s = *reopened.store;
    EXPECT_EQ(s.GetInt("GOLD"), 250);
    EXPECT_EQ(s.GetInt("NEG"), -7);
    EXPECT_EQ(s.GetString("DataLevel"), R"({"level":4,"isKeyCollected":false,"displayLevel":17})");
    EXPECT_EQ(s.GetString("Quote"), "it's a \"test\"; DROP TABLE kv; --");
    EXPECT_EQ(s.GetString("Chinese"), "关卡 3");
    EXPECT_FALSE(s.HasKey("Gone"));
    EXPECT_TRUE(s.IsString("Changed"));
    EXPECT_EQ(s.GetString("Changed"), "now text");
    // GOLD, NEG, DataLevel, Quote, Chinese and Changed are left; Gone was deleted.
    EXPECT_EQ(s.Count(), 6u);
}

TEST_F(StoreFile, IntAndTextKeysAreKeptApart) {
    auto s = std::move(KeyValueStore::Open(path).store);
    s->SetInt("n", 5);
    s->SetString("t", "5");
    // Reading a key with the other kind gives the caller's default, never a conversion.
    EXPECT_EQ(s->GetString("n", "none"), "none");
    // The text "5" would convert cleanly to a number, which is why it is used here: the answer
    // must still be the default -1.
    EXPECT_EQ(s->GetInt("t", -1), -1);
    EXPECT_EQ(s->GetInt("missing", 1), 1);
    EXPECT_EQ(s->GetString("missing"), "");
    EXPECT_TRUE(s->HasKey("n"));
    EXPECT_TRUE(s->HasKey("t"));
    EXPECT_TRUE(s->IsInt("n"));
    EXPECT_TRUE(s->IsString("t"));
}

// A child process writes in a loop and reports every acknowledged write; it is
// killed without warning, and every acknowledged write must be there after reopening.
TEST_F(StoreFile, NoAcknowledgedWriteIsLostWhenTheProcessIsKilled) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto opened = KeyValueStore::Open(path);
        if (!opened.error.empty()) {
            // _exit skips the exit handlers and stream buffers that the child inherited from the
            // test program. The codes 2, 3 and 4 tell which step failed.
            _exit(2);
        }
        for (int i = 0;; ++i) {
            // Both writes must have returned before i is reported. Each k key is written once,
            // while last is overwritten every round.
            if (!opened.store->SetInt("k" + std::to_string(i), i) || !opened.store->SetInt("last", i)) {
                _exit(3);
            }
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                _exit(4);
            }
        }
    }
    // The parent has to give up its copy of the write end. Otherwise the pipe would not report its
    // end after the child's death, and the second read loop would wait for ever.
    close(fds[1]);
    std::set<int> acknowledged;
    int value = 0;
    while (acknowledged.size() < 150 &&
           read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        acknowledged.insert(value);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports still in the pipe at the kill are acknowledged writes too, so they are collected
    // before the check.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        acknowledged.insert(value);
    }
    close(fds[0]);
    // An _exit in the child would mean that a store call or the pipe failed, and then the kill has
    // proved nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
    ASSERT_GE(acknowledged.size(), 150u);

    auto reopened = KeyValueStore::Open(path);
    ASSERT_TRUE(reopened.error.empty()) << reopened.error;
    for (int i : acknowledged) {
        ASSERT_EQ(reopened.store->GetInt("k" + std::to_string(i), -1), i) << "write " << i << " was lost";
    }
    // The child may die after saving last but before reporting it, so the stored number can be
    // higher than the greatest one received.
    EXPECT_GE(reopened.store->GetInt("last", -1), *acknowledged.rbegin());
}

// One way to leave an unusable file at the given path. The name becomes part of the test's name.
struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
};

void WriteGarbage(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 5000; ++i) {
        // A fixed pattern keeps the runs alike: the bytes start 0, 138, 25. The first byte already
        // differs from the 'S' that opens a SQLite file.
        out.put(static_cast<char>((i * 7919) % 251));
    }
}

void Truncate(const std::string& path) {
    {
        auto s = std::move(KeyValueStore::Open(path).store);
        for (int i = 0; i < 400; ++i) {
            s->SetString("key" + std::to_string(i), std::string(200, 'x'));
        }
    }
    // Measured after the block above has closed the store. The values alone make 400 * 200 = 80000
    // bytes, so the file must be well over two 4096-byte pages.
    const auto size = fs::file_size(path);
    ASSERT_GT(size, 8192u);
    // SQLite files consist of whole pages of at least 512 bytes, so half the size plus 100 falls
    // inside a page. For example, 102400 bytes are cut to 51300.
    fs::resize_file(path, size / 2 + 100);
}

void ScrambleAPage(const std::string& path) {
    {
        auto s = std::move(KeyValueStore::Open(path).store);
        for (int i = 0; i < 400; ++i) {
            s->SetString("key" + std::to_string(i), std::string(200, 'y'));
        }
    }
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // With 4096-byte pages this is offset 8208, 16 bytes into the third page. The 3000 bytes end
    // at 11208, before the next page at 12288, so the file header and the size stay as they were.
    f.seekp(4096 * 2 + 16);
    for (int i = 0; i < 3000; ++i) {
        f.put(static_cast<char>(0xA5 ^ i));
    }
}

// SQLite itself takes a file of zero bytes for a new database, so an error has to come from a
// check made by the store.
void MakeEmpty(const std::string& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc);
}

// A sound database that is not a save of this game (or one whose table never got made).
void DatabaseWithoutValues(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the store opens the file, so that no foreign connection plays a part in the
    // result.
    sqlite3_close(db);
}

class DamagedStore : public StoreFile, public ::testing::WithParamInterface<Damage> {};

// Runs once per Damage. The old file must survive under a new name with its size unchanged, and
// the path must hold a store that keeps values over a further reopening.
TEST_P(DamagedStore, IsSetAsideKeptAndReplacedByAWorkingEmptyStore) {
    GetParam().apply(path);
    // Taken before Open, because afterwards the path names the replacement file.
    const auto damagedSize = fs::file_size(path);
    LogCapture log;
    auto opened = KeyValueStore::Open(path);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged")) << opened.error;
    ASSERT_FALSE(opened.setAsidePath.empty());
    EXPECT_NE(opened.setAsidePath.find("save.db.damaged-"), std::string::npos);
    ASSERT_TRUE(fs::exists(opened.setAsidePath));
    EXPECT_EQ(fs::file_size(opened.setAsidePath), damagedSize);
    EXPECT_TRUE(log.Contains(LogLevel::Error, opened.setAsidePath));
    // Expects one file, plus one for each companion that moved with it: a lone -wal beside the
    // damaged file makes 2.
    EXPECT_EQ(Aside().size(), 1u + (fs::exists(opened.setAsidePath + "-wal") ? 1u : 0u) +
                                  (fs::exists(opened.setAsidePath + "-shm") ? 1u : 0u));

    EXPECT_EQ(opened.store->Count(), 0u);
    EXPECT_TRUE(opened.store->isPersistent());
    EXPECT_TRUE(opened.store->SetInt("GOLD", 3));
    // The store must be closed first, since opening a save that is still held gives a store that
    // does not persist.
    opened.store.reset();
    auto again = KeyValueStore::Open(path);
    EXPECT_TRUE(again.error.empty()) << again.error;
    EXPECT_EQ(again.store->GetInt("GOLD"), 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore,
                         ::testing::Values(Damage{"GarbageBytes", WriteGarbage},
                                           Damage{"EmptyFile", MakeEmpty},
                                           Damage{"NoValuesTable", DatabaseWithoutValues},
                                           Damage{"TruncatedDatabase", Truncate},
                                           Damage{"ScrambledPage", ScrambleAPage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFile, WalAndShmFilesMoveWithTheDamagedFile) {
    WriteGarbage(path);
    std::ofstream(path + "-wal") << "wal bytes";
    std::ofstream(path + "-shm") << "shm bytes";
    LogCapture log;
    auto opened = KeyValueStore::Open(path);
    ASSERT_FALSE(opened.setAsidePath.empty()) << opened.error;
    EXPECT_TRUE(fs::exists(opened.setAsidePath + "-wal"));
    EXPECT_TRUE(fs::exists(opened.setAsidePath + "-shm"));
    std::ifstream wal(opened.setAsidePath + "-wal");
    std::string text;
    std::getline(wal, text);
    // Comparing the content shows that the old log was moved and not made anew under that name.
    EXPECT_EQ(text, "wal bytes");
}

TEST_F(StoreFile, APathThatCannotBeOpenedIsLeftUntouchedAndTheStoreWorksInMemory) {
    // A folder where the file should be: not damage, so nothing may be moved or replaced.
    fs::create_directory(path);
    std::ofstream(fs::path(path) / "keep.txt") << "player data";
    LogCapture log;
    auto opened = KeyValueStore::Open(path);
    EXPECT_FALSE(opened.error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "left untouched"));
    EXPECT_TRUE(opened.setAsidePath.empty());
    EXPECT_TRUE(Aside().empty());
    EXPECT_TRUE(fs::exists(fs::path(path) / "keep.txt"));
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.store->isPersistent());
    EXPECT_TRUE(opened.store->SetInt("GOLD", 1));
    EXPECT_EQ(opened.store->GetInt("GOLD"), 1);
}

// Runs `body` in a child process that cannot write where root could (root drops
// to nobody); returns the child's exit code.
int AsUnprivileged(const std::function<int()>& body) {
    // A separate process is needed because dropping root cannot be undone, and root would ignore
    // the permission bits under test.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        // A failed expectation in the child would not reach the parent's results, so the body
        // reports through its exit code. 100 and 101 lie outside the codes 0 to 4 used below.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// The modes set on the save and its folder, and the words that the error of Open must then
// contain.
struct ReadOnly {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    const char* reason;
};

class ReadOnlyStore : public StoreFile, public ::testing::WithParamInterface<ReadOnly> {};

TEST_P(ReadOnlyStore, IsDetectedAtOpenReadAndLeftAloneWithOneNotice) {
    {
        auto s = std::move(KeyValueStore::Open(path).store);
        ASSERT_TRUE(s->SetInt("GOLD", 40));
    }
    fs::remove(path + ".lock");
    const auto before = fs::file_size(path);
    chmod(path.c_str(), GetParam().fileMode);
    // mkdtemp makes the folder with mode 0700, so this mode also decides whether the unprivileged
    // child can reach the file at all.
    chmod(dir.c_str(), GetParam().folderMode);
    const int code = AsUnprivileged([&] {
        LogCapture log;
        auto opened = KeyValueStore::Open(path);
        if (opened.store->isPersistent() || opened.error.find(GetParam().reason) == std::string::npos) {
            return 1;
        }
        if (opened.store->GetInt("GOLD") != 40) {
            return 2;
        }
        // The writes report success although the store does not persist. Three of them show that
        // the notice is not repeated for each write.
        for (int i = 0; i < 3; ++i) {
            if (!opened.store->SetInt("GOLD", 41 + i)) {
                return 3;
            }
        }
        return log.Count(LogLevel::Error) + log.Count(LogLevel::Warning) == 1 ? 0 : 4;
    });
    // The modes are put back before the checks, so that the file can be opened for writing again
    // and TearDown can empty the folder.
    chmod(dir.c_str(), 0700);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(code, 0) << "1: not detected, 2: values not read, 3: a write failed, 4: not said exactly once";
    EXPECT_EQ(fs::file_size(path), before);
    // Still 40: the child's 41, 42 and 43 stayed in its memory.
    EXPECT_EQ(KeyValueStore::Open(path).store->GetInt("GOLD"), 40);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyStore,
                         ::testing::Values(ReadOnly{"File", 0444, 0777, "the file is read-only"},
                                           ReadOnly{"Folder", 0644, 0755, "its folder is read-only"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFile, ASecondGameOnTheSameSavePlaysWithoutSavingAndTheFirstKeepsIt) {
    auto first = std::move(KeyValueStore::Open(path).store);
    ASSERT_TRUE(first->SetInt("GOLD", 100));
    LogCapture log;
    auto second = KeyValueStore::Open(path);
    EXPECT_FALSE(second.store->isPersistent());
    EXPECT_NE(second.error.find("another copy of the game"), std::string::npos) << second.error;
    // The second store starts from the saved values, and its own 5 must not reach the file.
    EXPECT_EQ(second.store->GetInt("GOLD"), 100);
    EXPECT_TRUE(second.store->SetInt("GOLD", 5));
    EXPECT_TRUE(first->SetInt("GOLD", 150));
    second.store.reset();
    first.reset();
    auto again = KeyValueStore::Open(path);
    EXPECT_TRUE(again.error.empty()) << again.error;
    EXPECT_EQ(again.store->GetInt("GOLD"), 150);
}

// Another program (a backup tool, a shell) holds the file's write lock: writes
// still return at once, stay readable, and reach the file in order once it lets go.
TEST_F(StoreFile, WritesRefusedByAForeignLockAreQueuedAndSavedInOrder) {
    auto store = std::move(KeyValueStore::Open(path).store);
    ASSERT_TRUE(store->SetInt("GOLD", 1));
    ASSERT_TRUE(store->SetInt("Gone", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without having to change anything first.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_TRUE(store->SetInt("GOLD", 2));
    EXPECT_TRUE(store->SetString("DataLevel", "{}"));
    EXPECT_TRUE(store->DeleteKey("Gone"));
    // GOLD is written twice while the lock is held. Saved out of order, the file would end up with
    // 2 instead of 3.
    EXPECT_TRUE(store->SetInt("GOLD", 3));
    EXPECT_EQ(store->GetInt("GOLD"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "locked by another program"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Called after the lock is gone, to bring the queued writes into the file before the store is
    // closed.
    store->Sync();
    store.reset();
    auto reopened = KeyValueStore::Open(path);
    EXPECT_EQ(reopened.store->GetInt("GOLD"), 3);
    EXPECT_EQ(reopened.store->GetString("DataLevel"), "{}");
    EXPECT_FALSE(reopened.store->HasKey("Gone"));
}

TEST_F(StoreFile, BackupIsAConsistentCopyAndNeverTheLiveFile) {
    auto s = std::move(KeyValueStore::Open(path).store);
    s->SetInt("GOLD", 12);
    s->SetString("DataLevel", "{}");
    const std::string copy = (dir / "backup.db").string();
    std::string error;
    ASSERT_TRUE(s->Backup(copy, &error)) << error;
    // The live file as target must be refused with a reason, and error is filled for that case
    // too.
    EXPECT_FALSE(s->Backup(path, &error));
    EXPECT_FALSE(error.empty());
    // A change after the backup tells the two files apart: the copy must still say 12.
    s->SetInt("GOLD", 13);
    auto restored = KeyValueStore::Open(copy);
    ASSERT_TRUE(restored.error.empty()) << restored.error;
    EXPECT_EQ(restored.store->GetInt("GOLD"), 12);
    EXPECT_EQ(restored.store->GetString("DataLevel"), "{}");
}

TEST_F(StoreFile, OpenCreatesMissingFolders) {
    // Neither a nor b exists yet, so more than one level has to be created.
    const std::string nested = (dir / "a" / "b" / "save.db").string();
    auto opened = KeyValueStore::Open(nested);
    ASSERT_TRUE(opened.error.empty()) << opened.error;
    EXPECT_TRUE(opened.store->SetInt("x", 1));
    EXPECT_TRUE(fs::exists(nested));
}

} // namespace
