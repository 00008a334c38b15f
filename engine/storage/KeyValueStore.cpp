#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/StoreStatements.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// What an open attempt found: a usable file, a damaged one (to be set aside),
// or a file we must not touch (permissions, I/O, a lock held elsewhere).
enum class OpenStatus { Ok, Damaged, Unusable };

// The main connection never syncs: its commits reach the log in the system's
// cache (safe from a killed process) and the background connection, with full
// syncs, checkpoints them into the database file. It never checkpoints either
// (that would write the database file unsynced) until the store closes, when
// full syncs are turned back on.
constexpr const char* kMainSynchronous = "PRAGMA synchronous=OFF";

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(rc);
}

// Runs a statement that returns at most one interesting text row (pragmas).
int QueryText(sqlite3* db, const char* sql, std::string* firstRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow != nullptr) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

// Moves a damaged store file and its companions out of the way; returns the new
// path, or empty with *error set when the main file could not be moved.
std::string SetAside(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        *error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + suffix, ec)) {
            fs::rename(path + suffix, aside + suffix, ec);
        }
    }
    return aside;
}

} // namespace

KeyValueStore::~KeyValueStore() {
    // The background connection commits what is queued and syncs first; the last
    // connection to close then checkpoints the rest with full syncs.
    sync.reset();
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db != nullptr) {
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    if (lockFd >= 0) {
        close(lockFd);
    }
}

bool KeyValueStore::Prepare(std::string* error) {
    const char* create =
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
    int rc = sqlite3_exec(db, create, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = PrepareWriteStatements(db, &upsert, &remove);
    }
    if (rc != SQLITE_OK) {
        *error = ErrorText(db, rc);
        return false;
    }
    return LoadValues(error);
}

bool KeyValueStore::LoadValues(std::string* error) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW) {
            break;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_type(select, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 1);
            if (v < INT_MIN || v > INT_MAX) {
                Log::Warning(Format("The stored value of '{0}' is not a 32-bit integer; it is ignored", key));
                continue;
            }
            values[key] = static_cast<int>(v);
        } else if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            values[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        } else {
            Log::Warning(
                Format("The stored value of '{0}' is neither an integer nor a text; it is ignored", key));
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        *error = ErrorText(db, rc);
        values.clear();
        return false;
    }
    return true;
}

namespace {
// A non-empty file that does not start with SQLite's header is not ours to open:
// SQLite would reset a -wal file lying beside it, losing what the file set aside could keep.
bool HasForeignHeader(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false; // missing (a new store) or unreadable (SQLite reports it)
    }
    char header[16] = {};
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return n > 0 && (n < sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0);
}

const char* VfsName(const KeyValueStore::Options& options) {
    return options.vfs.empty() ? nullptr : options.vfs.c_str();
}

// Opens a store file for writing and checks it. It must hold the values table: an
// empty file or a database without it is not a save this game made.
OpenStatus TryOpen(const std::string& path, const KeyValueStore::Options& options, sqlite3** out,
                   std::string* reason) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        *reason = "the file is empty";
        return OpenStatus::Damaged;
    }
    if (HasForeignHeader(path)) {
        *reason = "not a database file";
        return OpenStatus::Damaged;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsName(options));
    auto fail = [&](int code, std::string text) {
        *reason = std::move(text);
        sqlite3_close(db);
        return IsDamageCode(code) ? OpenStatus::Damaged : OpenStatus::Unusable;
    };
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(db, rc));
    }
    sqlite3_extended_result_codes(db, 1);
    // Start-up may wait for a lock a moment; during play the main connection never waits.
    sqlite3_busy_timeout(db, 2000);
    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(db, rc));
    }
    if (mode != "wal") {
        Log::Warning(
            Format("The store {0} could not use a write-ahead journal (journal mode {1})", path, mode));
    }
    std::string check;
    rc = QueryText(db, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(db, rc));
    }
    if (check != "ok") {
        *reason = "integrity check: " + check;
        sqlite3_close(db);
        return OpenStatus::Damaged;
    }
    std::string tables;
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(db, rc));
    }
    if (tables != "1") {
        *reason = "the database has no values table";
        sqlite3_close(db);
        return OpenStatus::Damaged;
    }
    *out = db;
    return OpenStatus::Ok;
}

// Makes a new, empty store file: built beside `path` and renamed into place once its
// values table is in the file, so a crash never leaves a half-made store there.
bool CreateFresh(const std::string& path, const KeyValueStore::Options& options, std::string* error) {
    const std::string building = path + ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(building + suffix, ec);
    }
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsName(options));
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db,
                          "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL; "
                          "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        *error = ErrorText(db, rc);
        sqlite3_close(db);
        std::filesystem::remove(building, ec);
        return false;
    }
    // Closing the only connection checkpoints the table into the file and syncs it.
    rc = sqlite3_close(db);
    std::filesystem::rename(building, path, ec);
    if (rc != SQLITE_OK || ec) {
        *error = ec ? ec.message() : sqlite3_errstr(rc);
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The connection the background thread syncs through.
sqlite3* OpenSyncConnection(const std::string& path, const KeyValueStore::Options& options,
                            std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, VfsName(options));
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_wal_autocheckpoint(db, 0);
        return db;
    }
    *error = ErrorText(db, rc);
    sqlite3_close(db);
    return nullptr;
}

// Why this process may not write the file, or empty when it may. Holds `*lockFd`
// (an exclusive lock on `<path>.lock`) for the store's life when it may.
std::string WriteBlocker(const std::string& path, int* lockFd) {
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == EACCES || err == EROFS || err == EPERM) {
            return "its folder is read-only";
        }
        return Format("its lock file {0} could not be made ({1})", lockPath, std::strerror(err));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            return "another copy of the game is using it";
        }
        return Format("its lock file {0} could not be locked ({1})", lockPath, std::strerror(err));
    }
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if ((exists && access(path.c_str(), W_OK) != 0) ||
        access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
        ::close(fd);
        return exists ? "the file is read-only" : "its folder is read-only";
    }
    *lockFd = fd;
    return {};
}
} // namespace

KeyValueStore::OpenResult KeyValueStore::Open(const std::string& path, const Options& options) {
    OpenResult result;
    auto memoryOnly = [&](const std::string& message) {
        result.error = message;
        Log::Error(message);
        result.store = InMemory();
        return std::move(result);
    };
    if (path.empty()) {
        return memoryOnly("No save file was named; progress will not be saved this session");
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }

    int lockFd = -1;
    const std::string blocker = WriteBlocker(path, &lockFd);
    if (!blocker.empty()) {
        // Play on with what the file holds, changing nothing in it.
        std::unique_ptr<KeyValueStore> store = InMemory();
        store->ReadOnlyCopy(path, options);
        result.error = Format("The save file {0} cannot be written ({1}); the game plays on without "
                              "saving this session",
                              path, blocker);
        Log::Error(result.error);
        result.store = std::move(store);
        return result;
    }

    std::string reason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!std::filesystem::exists(path, ec) && !CreateFresh(path, options, &reason)) {
            ::close(lockFd);
            return memoryOnly(Format("The save file {0} could not be created ({1}); progress will not be "
                                     "saved this session",
                                     path, reason));
        }
        sqlite3* db = nullptr;
        const OpenStatus status = TryOpen(path, options, &db, &reason);
        if (status == OpenStatus::Ok) {
            std::unique_ptr<KeyValueStore> store(new KeyValueStore());
            store->db = db;
            store->filePath = path;
            std::string error;
            if (!store->Prepare(&error)) {
                if (IsDamageCode(sqlite3_extended_errcode(db)) && attempt == 0) {
                    store.reset();
                    reason = error;
                } else {
                    ::close(lockFd);
                    return memoryOnly(
                        Format("The save file {0} could not be read ({1}); it was left untouched and "
                               "progress will not be saved this session",
                               path, error));
                }
            } else {
                sqlite3* syncDb = OpenSyncConnection(path, options, &error);
                if (syncDb == nullptr) {
                    store.reset();
                    ::close(lockFd);
                    return memoryOnly(Format("The save file {0} could not be opened twice ({1}); it was "
                                             "left untouched and progress will not be saved this session",
                                             path, error));
                }
                sqlite3_exec(db, kMainSynchronous, nullptr, nullptr, nullptr);
                sqlite3_wal_autocheckpoint(db, 0);
                sqlite3_busy_timeout(db, 0);
                store->sync = std::make_unique<StoreSync>(syncDb, path, options.syncInterval);
                store->lockFd = lockFd;
                result.store = std::move(store);
                return result;
            }
        } else if (status == OpenStatus::Unusable || attempt > 0) {
            ::close(lockFd);
            return memoryOnly(Format("The save file {0} could not be opened ({1}); it was left untouched and "
                                     "progress will not be saved this session",
                                     path, reason));
        }
        // Damaged: keep the file for inspection or recovery and start afresh.
        std::string moveError;
        const std::string aside = SetAside(path, &moveError);
        if (aside.empty()) {
            ::close(lockFd);
            return memoryOnly(
                Format("The save file {0} is damaged ({1}) and could not be moved aside ({2}); it was "
                       "left untouched and progress will not be saved this session",
                       path, reason, moveError));
        }
        result.setAsidePath = aside;
        result.error =
            Format("The save file {0} is damaged ({1}); it was moved to {2} and a new save was started", path,
                   reason, aside);
        Log::Error(result.error);
    }
    ::close(lockFd);
    return memoryOnly(Format("The save file {0} could not be opened ({1})", path, reason));
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    std::string error;
    if (sqlite3_open(":memory:", &store->db) != SQLITE_OK || !store->Prepare(&error)) {
        // Only memory exhaustion gets here; the map alone still serves reads and writes.
        Log::Error(Format("The in-memory store could not be created ({0})", error));
        sqlite3_close(store->db);
        store->db = nullptr;
    }
    return store;
}

// Loads the file's values without writing anything beside it. A folder we may not
// write keeps SQLite from making the log's index, so the file is then read as it
// stands (everything the background syncs copied into it).
void KeyValueStore::ReadOnlyCopy(const std::string& path, const Options& options) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    for (const std::string& name : {path, uri + "?immutable=1"}) {
        sqlite3* reader = nullptr;
        std::string error;
        const int flags = SQLITE_OPEN_READONLY | (name == path ? 0 : SQLITE_OPEN_URI);
        bool loaded = false;
        if (sqlite3_open_v2(name.c_str(), &reader, flags, VfsName(options)) == SQLITE_OK) {
            std::swap(db, reader);
            loaded = LoadValues(&error);
            std::swap(db, reader);
        }
        sqlite3_close(reader);
        if (loaded) {
            return;
        }
    }
}

void KeyValueStore::Sync() {
    if (sync) {
        sync->SyncNow();
    }
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) {
        return defaultValue;
    }
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) {
        return defaultValue;
    }
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

bool KeyValueStore::IsInt(const std::string& key) const {
    auto it = values.find(key);
    return it != values.end() && std::holds_alternative<int>(it->second);
}

bool KeyValueStore::IsString(const std::string& key) const {
    auto it = values.find(key);
    return it != values.end() && std::holds_alternative<std::string>(it->second);
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [key, value] : values) {
        keys.push_back(key);
    }
    return keys;
}

bool KeyValueStore::SetInt(const std::string& key, int value) {
    return Write(key, Value(value));
}

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, Value(value));
}

bool KeyValueStore::Write(const std::string& key, const Value& value) {
    auto it = values.find(key);
    if (it != values.end() && it->second == value) {
        return true; // already committed
    }
    if (!Commit(key, &value)) {
        return false;
    }
    if (it != values.end()) {
        it->second = value;
    } else {
        values.emplace(key, value);
    }
    return true;
}

bool KeyValueStore::DeleteKey(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) {
        return true;
    }
    if (!Commit(key, nullptr)) {
        return false;
    }
    values.erase(it);
    return true;
}

// Writes `value` (nullptr deletes) to the log without waiting for any lock. While
// another program holds the file, the write goes to the background queue instead,
// and so does every later one until the queue is empty, keeping their order.
bool KeyValueStore::Commit(const std::string& key, const Value* value) {
    if (sync && sync->HasQueued()) {
        sync->Enqueue(key, value ? std::optional<Value>(*value) : std::nullopt);
        return true;
    }
    sqlite3_stmt* stmt = value ? upsert : remove;
    if (stmt == nullptr) {
        return true; // a memory-only store whose database could not be made
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value != nullptr) {
        if (const int* v = std::get_if<int>(value)) {
            sqlite3_bind_int(stmt, 2, *v);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        if (sync) {
            sync->NoteCommit();
        }
        return true;
    }
    const int primary = rc & 0xff;
    if (sync && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) {
        sync->Enqueue(key, value ? std::optional<Value>(*value) : std::nullopt);
        return true;
    }
    Log::Error(Format(value ? "The value of '{0}' could not be saved ({1}); the previous value is kept"
                            : "The value of '{0}' could not be deleted ({1})",
                      key, sqlite3_errmsg(db)));
    return false;
}

bool KeyValueStore::Backup(const std::string& destinationPath, std::string* error) const {
    auto failed = [&](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return false;
    };
    if (db == nullptr) {
        return failed("the store has no database");
    }
    std::error_code ec;
    if (!filePath.empty() && std::filesystem::equivalent(filePath, destinationPath, ec)) {
        return failed("the backup would overwrite the live store");
    }
    sqlite3* out = nullptr;
    int rc =
        sqlite3_open_v2(destinationPath.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = ErrorText(out, rc);
        sqlite3_close(out);
        return failed(message);
    }
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", db, "main");
    if (backup == nullptr) {
        std::string message = sqlite3_errmsg(out);
        sqlite3_close(out);
        return failed(message);
    }
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    std::string message = rc == SQLITE_DONE ? "" : ErrorText(out, rc);
    sqlite3_close(out);
    if (rc != SQLITE_DONE) {
        return failed(message);
    }
    return true;
}

} // namespace engine
