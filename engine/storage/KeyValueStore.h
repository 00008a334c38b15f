#pragma once
// The persistent key-value store: string keys, each holding an integer or a
// text (the kind written last is kept). Reads are served from memory. A write
// is committed to the SQLite write-ahead log before the call returns, without a
// sync, so it survives the process being killed; a background thread syncs it
// into the database file within one interval, so a power cut loses at most that
// interval. One process holds a store file at a time. The store's calls are
// made from one thread.
#include "engine/storage/StoreSync.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    struct OpenResult {
        /// Never null: on any failure a working store (fresh file, or memory only) is returned.
        std::unique_ptr<KeyValueStore> store;
        /// Empty when the file opened cleanly; otherwise what went wrong (also logged as an error).
        std::string error;
        /// Where a damaged file was moved to (it is kept, never deleted); empty if none was.
        std::string setAsidePath;
    };
    struct Options {
        /// Longest time between a write and its sync into the database file.
        std::chrono::milliseconds syncInterval{250};
        /// SQLite VFS to open the file through; empty for the default (tests name a shim).
        std::string vfs;
    };

    /// Opens (or creates) the store file at `path`, creating its folder if needed, and
    /// loads every value. A file that is not a database or fails the integrity check is
    /// renamed to `<path>.damaged-<UTC time>` (its -wal/-shm files with it) and a fresh
    /// store is started there; so is an empty file and a database without the values
    /// table. When the file cannot be written (read-only, or held by another game through
    /// `<path>.lock`) its values are read when possible and the store keeps changes in
    /// memory only. When it cannot be used at all (I/O error, a folder in the way) it is
    /// left untouched and a memory-only store is returned.
    static OpenResult Open(const std::string& path, const Options& options);
    static OpenResult Open(const std::string& path) { return Open(path, Options{}); }
    /// A store that lives in memory only (tests, and until the app binds the real one).
    static std::unique_ptr<KeyValueStore> InMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The integer under key; defaultValue when absent or when the key holds a text.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The text under key; defaultValue when absent or when the key holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    /// Stores and commits to the log. While another program locks the file the write is
    /// queued and retried in the background instead (true). False (with an error logged,
    /// memory unchanged) when the commit failed; the value on disk is then the previous one.
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    /// True when the key is now absent (also when it never existed).
    bool DeleteKey(const std::string& key);

    bool IsInt(const std::string& key) const;
    bool IsString(const std::string& key) const;
    size_t Count() const { return values.size(); }
    std::vector<std::string> Keys() const;
    /// The file behind the store; empty for a memory-only store.
    const std::string& path() const { return filePath; }
    /// False when changes are kept in memory only (no file, a read-only file, a file
    /// held by another game).
    bool isPersistent() const { return !filePath.empty(); }
    /// Waits until every write made so far is synced into the database file.
    void Sync();

    /// Writes a consistent copy of the store to `destinationPath` with SQLite's
    /// online backup (never a copy of the live file). False with *error set on failure.
    bool Backup(const std::string& destinationPath, std::string* error = nullptr) const;

private:
    using Value = StoreValue;
    KeyValueStore() = default;
    bool Write(const std::string& key, const Value& value);
    bool Commit(const std::string& key, const Value* value);
    bool Prepare(std::string* error);
    bool LoadValues(std::string* error);
    void ReadOnlyCopy(const std::string& path, const Options& options);

    sqlite3* db = nullptr;
    std::unique_ptr<StoreSync> sync;
    int lockFd = -1;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::string filePath;
    std::unordered_map<std::string, Value> values;
};

/// The user's data folder for this game (SDL_GetPrefPath("BriskoTeam", "HideAndSeek")),
/// created if missing, with a trailing separator; empty (and an error logged) when the
/// platform gives none.
std::string DefaultDataDir();

} // namespace engine
