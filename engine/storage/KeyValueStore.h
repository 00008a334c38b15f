#pragma once
// The persistent key-value store: string keys, each holding an integer or a
// text (the kind written last is kept). Reads are served from memory; every
// write is committed to the SQLite file (WAL journal, synchronous=FULL)
// before the call returns, so it survives a crash or a power loss.
// Main thread only (no locking).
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

    /// Opens (or creates) the store file at `path`, creating its folder if needed, and
    /// loads every value. A file that is not a database or fails the integrity check is
    /// renamed to `<path>.damaged-<UTC time>` (its -wal/-shm files with it) and a fresh
    /// store is started there. When the file cannot be used at all (no permission, I/O
    /// error, locked) it is left untouched and a memory-only store is returned.
    static OpenResult Open(const std::string& path);
    /// A store that lives in memory only (tests, and until the app binds the real one).
    static std::unique_ptr<KeyValueStore> InMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The integer under key; defaultValue when absent or when the key holds a text.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The text under key; defaultValue when absent or when the key holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    /// Stores and commits. False (with an error logged, memory unchanged) when the
    /// commit failed; the value on disk is then still the previous one.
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
    bool isPersistent() const { return !filePath.empty(); }

    /// Writes a consistent copy of the store to `destinationPath` with SQLite's
    /// online backup (never a copy of the live file). False with *error set on failure.
    bool Backup(const std::string& destinationPath, std::string* error = nullptr) const;

private:
    using Value = std::variant<int, std::string>;
    KeyValueStore() = default;
    bool Write(const std::string& key, const Value& value);
    bool Prepare(std::string* error);

    sqlite3* db = nullptr;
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
