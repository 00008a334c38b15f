#pragma once
// The store's background thread and its own connection to the file. It makes
// the main thread's commits durable: every interval it checkpoints the
// write-ahead log into the database file with full syncs, so a power cut loses
// at most one interval of writes and the database file alone holds everything
// older. Writes the main thread could not commit because another program holds
// the file's lock are queued here and retried until they are committed, in order.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

struct sqlite3;

namespace engine {

using StoreValue = std::variant<int, std::string>;

class StoreSync {
public:
    /// Takes `db`, a connection of its own to the store file, and starts the thread.
    StoreSync(sqlite3* db, std::string path, std::chrono::milliseconds interval);
    /// Commits what is queued (waiting a bounded time for a foreign lock), checkpoints
    /// with full syncs and closes its connection.
    ~StoreSync();
    StoreSync(const StoreSync&) = delete;
    StoreSync& operator=(const StoreSync&) = delete;

    /// The main thread committed a write: the next round checkpoints it.
    void NoteCommit();
    /// Queues a write (nullopt deletes the key) for the thread to commit; a later
    /// write of the same key replaces a queued one. Never blocks on the file.
    void Enqueue(const std::string& key, std::optional<StoreValue> value);
    /// True while queued writes wait: the main thread then queues its writes too, so
    /// they reach the file in the order they were made.
    bool HasQueued() const;
    /// Runs a round now and waits for it (tests, and before a backup).
    void SyncNow();

private:
    struct Queued {
        std::optional<StoreValue> value;
        uint64_t generation;
    };
    void Run();
    bool CommitQueued(int busyTimeoutMs);
    /// False when the checkpoint found no moment to run (it is then due again soon).
    bool Checkpoint();

    sqlite3* db;
    std::string path;
    std::chrono::milliseconds interval;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable roundDone;
    std::map<std::string, Queued> queued;
    uint64_t nextGeneration = 1;
    bool unsynced = false;
    bool stopping = false;
    bool roundRequested = false;
    uint64_t roundsDone = 0;
    bool reportedLock = false;
    std::thread thread;
};

} // namespace engine
