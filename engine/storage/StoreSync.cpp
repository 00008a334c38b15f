#include "engine/storage/StoreSync.h"

#include "engine/core/Log.h"
#include "engine/storage/StoreStatements.h"

#include <sqlite3.h>
#include <vector>

namespace engine {

namespace {
// At shutdown the queue may wait this long in all for a foreign lock.
constexpr int kShutdownBusyTimeoutMs = 2000;
// During play a retry waits at most this long, so a stop is never held up for long.
constexpr int kRoundBusyTimeoutMs = 100;
// Tries of a checkpoint, 0.2 ms apart, before the round gives up.
constexpr int kCheckpointAttempts = 250;
// Pause before a round that gave up is run again.
constexpr std::chrono::milliseconds kRetryDelay(20);
} // namespace

StoreSync::StoreSync(sqlite3* db, std::string path, std::chrono::milliseconds interval)
    : db(db), path(std::move(path)), interval(interval) {
    thread = std::thread([this] { Run(); });
}

StoreSync::~StoreSync() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
    CommitQueued(kShutdownBusyTimeoutMs);
    if (!queued.empty()) {
        Log::Error(Format("{0} value(s) could not be saved to {1}: another program kept it locked",
                          queued.size(), path));
    }
    Checkpoint();
    sqlite3_close(db);
}

void StoreSync::NoteCommit() {
    const std::lock_guard lock(mutex);
    unsynced = true;
}

void StoreSync::Enqueue(const std::string& key, std::optional<StoreValue> value) {
    {
        const std::lock_guard lock(mutex);
        queued[key] = Queued{std::move(value), nextGeneration++};
        if (!reportedLock) {
            reportedLock = true;
            Log::Warning(Format("The save file {0} is locked by another program; writes are kept and "
                                "retried in the background",
                                path));
        }
    }
    wake.notify_all();
}

bool StoreSync::HasQueued() const {
    const std::lock_guard lock(mutex);
    return !queued.empty();
}

void StoreSync::SyncNow() {
    std::unique_lock lock(mutex);
    const uint64_t target = roundsDone + 2; // a round that starts after this call
    roundRequested = true;
    wake.notify_all();
    roundDone.wait(lock, [&] { return roundsDone >= target || stopping; });
}

void StoreSync::Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        wake.wait_for(lock, interval, [&] { return stopping || roundRequested || !queued.empty(); });
        if (stopping) {
            break;
        }
        roundRequested = false;
        lock.unlock();
        const bool committed = CommitQueued(kRoundBusyTimeoutMs);
        const bool synced = Checkpoint();
        lock.lock();
        ++roundsDone;
        roundDone.notify_all();
        if ((!committed || !synced) && !stopping) {
            // Locked by another program, or the checkpoint found no free moment: try
            // again soon rather than a whole interval later.
            wake.wait_for(lock, kRetryDelay, [&] { return stopping; });
            roundRequested = true;
        }
    }
    ++roundsDone;
    roundDone.notify_all();
}

// Commits a copy of the queue in one transaction; entries written again meanwhile
// stay queued with their newer value. False while the file stays locked.
bool StoreSync::CommitQueued(int busyTimeoutMs) {
    std::vector<std::pair<std::string, Queued>> batch;
    {
        const std::lock_guard lock(mutex);
        batch.assign(queued.begin(), queued.end());
    }
    if (batch.empty()) {
        return true;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (rc == SQLITE_OK) {
        rc = PrepareWriteStatements(db, &upsert, &remove);
    }
    for (size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
        const auto& [key, entry] = batch[i];
        sqlite3_stmt* stmt = entry.value ? upsert : remove;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (entry.value) {
            if (const int* v = std::get_if<int>(&*entry.value)) {
                sqlite3_bind_int(stmt, 2, *v);
            } else {
                const std::string& text = std::get<std::string>(*entry.value);
                sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
            Log::Error(
                Format("Queued values could not be saved to {0} ({1}); retrying", path, sqlite3_errmsg(db)));
        }
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    const std::lock_guard lock(mutex);
    for (const auto& [key, entry] : batch) {
        auto it = queued.find(key);
        if (it != queued.end() && it->second.generation == entry.generation) {
            queued.erase(it);
        }
    }
    unsynced = true;
    if (queued.empty() && reportedLock) {
        reportedLock = false;
        Log::Info(Format("The queued values were saved to {0}", path));
    }
    return true;
}

// Copies every committed frame of the log into the database file. SQLite syncs the
// log before it copies and the database file after, so what was copied survives a
// power cut and no longer needs the log.
bool StoreSync::Checkpoint() {
    {
        const std::lock_guard lock(mutex);
        if (!unsynced) {
            return true;
        }
        unsynced = false;
    }
    // A checkpoint that does not wait for the writer still needs a moment when no
    // transaction of the main connection reads the file directly: it tries again
    // briefly instead of waiting a whole round.
    int rc = SQLITE_BUSY;
    int logFrames = 0;
    int copiedFrames = 0;
    for (int attempt = 0; attempt < kCheckpointAttempts && (rc & 0xff) == SQLITE_BUSY; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    }
    if (rc != SQLITE_OK || copiedFrames < logFrames) {
        // Still busy, or writes came in while it ran: a later round takes them.
        const std::lock_guard lock(mutex);
        unsynced = true;
    }
    return (rc & 0xff) != SQLITE_BUSY;
}

} // namespace engine
