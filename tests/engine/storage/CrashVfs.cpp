/*
 * Wraps the default SQLite VFS so that writes to databases, WALs and rollback journals stay in
 * memory until SQLite syncs the file. If the process ends before that, the real files hold only
 * what was synced or written back at random, much as after a power cut. Open attaches each such
 * file to an Image shared by path; Read and Write work on the image, and Sync sends its dirty
 * ranges down through Flush. Other files, locks and shared memory go straight to the wrapped VFS.
 * Register must run first, because Open relies on the base VFS it stores.
 */
#include "CrashVfs.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace crashvfs {
namespace {

// What the system's cache holds of one file: its whole content, and the byte
// ranges not yet on the disk. Shared by every handle to the same path.
struct Image {
    std::vector<unsigned char> bytes;
    // MarkDirty keeps the ranges apart: those that overlap or touch are merged into one.
    std::map<sqlite3_int64, sqlite3_int64> dirty; // start -> end
    // The real file's length as far as written so far. Flush compares it with the image to know
    // whether the file has to be cut.
    sqlite3_int64 diskSize = 0;
};

struct State {
    sqlite3_vfs* base = nullptr;
    std::mutex mutex;
    // Keeps each image alive after its last handle closes, so a file opened again in this process
    // still shows its unsynced writes. Only Delete removes an entry.
    std::map<std::string, std::shared_ptr<Image>> images;
    std::mt19937 random;
    // 0 turns random write-back off, 1 writes back each time, and 4 does so for about one write in
    // four.
    int writeBackOneIn = 0;
};
State& S() {
    static State state;
    return state;
}

struct File {
    // SQLite allocates this struct as raw bytes and passes it around as sqlite3_file*, so the
    // casts in the callbacks work only while base is at offset 0.
    sqlite3_file base; // must come first: SQLite sees this
    sqlite3_file* real;
    std::shared_ptr<Image> image; // null: passed through (temporary files)
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// The range must lie inside the image. Flush and Write call this with the state's mutex held.
int WriteThrough(File* f, sqlite3_int64 start, sqlite3_int64 end) {
    Image& im = *f->image;
    return f->real->pMethods->xWrite(f->real, im.bytes.data() + start, static_cast<int>(end - start), start);
}

// Writes every dirty range of the image to the real file, then syncs it.
int Flush(File* f, int flags) {
    // The cut comes first, then the dirty ranges, clipped to the image's size since Truncate
    // leaves ranges past the new end in place. On an error the ranges stay marked, so a later sync
    // tries them again.
    Image& im = *f->image;
    const sqlite3_int64 size = static_cast<sqlite3_int64>(im.bytes.size());
    if (size < im.diskSize) {
        const int rc = f->real->pMethods->xTruncate(f->real, size);
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    for (const auto& [start, end] : im.dirty) {
        const sqlite3_int64 stop = std::min(end, size);
        if (start < stop) {
            const int rc = WriteThrough(f, start, stop);
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
    }
    im.dirty.clear();
    im.diskSize = size;
    return f->real->pMethods->xSync(f->real, flags);
}

void MarkDirty(Image& im, sqlite3_int64 start, sqlite3_int64 end) {
    // The first range starting at or after start may have a predecessor that reaches into the new
    // one, so that is checked first. With 0-4096 dirty, marking 4096-8192 steps back to it, since
    // its end touches, and leaves the single range 0-8192.
    auto it = im.dirty.lower_bound(start);
    if (it != im.dirty.begin() && std::prev(it)->second >= start) {
        --it;
    }
    while (it != im.dirty.end() && it->first <= end) {
        start = std::min(start, it->first);
        end = std::max(end, it->second);
        it = im.dirty.erase(it);
    }
    im.dirty.emplace(start, end);
}

int Close(sqlite3_file* file) {
    File* f = reinterpret_cast<File*>(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    sqlite3_free(f->real);
    // SQLite frees the handle's memory without running destructors, so the share in the image has
    // to be given up here.
    f->image.reset();
    return rc;
}

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->image) {
        return f->real->pMethods->xRead(f->real, out, amount, offset);
    }
    const std::lock_guard lock(S().mutex);
    const auto& bytes = f->image->bytes;
    const sqlite3_int64 size = static_cast<sqlite3_int64>(bytes.size());
    // A read past the end makes size - offset negative, which is raised to 0. With 100 bytes,
    // reading 40 at offset 80 copies 20, zeroes the other 20 and reports a short read; SQLite
    // requires that zero fill.
    const sqlite3_int64 available =
        std::max<sqlite3_int64>(0, std::min<sqlite3_int64>(amount, size - offset));
    if (available > 0) {
        std::memcpy(out, bytes.data() + offset, static_cast<size_t>(available));
    }
    if (available < amount) {
        std::memset(static_cast<char*>(out) + available, 0, static_cast<size_t>(amount - available));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->image) {
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    }
    State& s = S();
    const std::lock_guard lock(s.mutex);
    Image& im = *f->image;
    // A write beyond the end grows the image, and resize fills any gap with zeros.
    if (static_cast<sqlite3_int64>(im.bytes.size()) < offset + amount) {
        im.bytes.resize(static_cast<size_t>(offset + amount));
    }
    std::memcpy(im.bytes.data() + offset, data, static_cast<size_t>(amount));
    // The random number is drawn only when write-back is on. With the same seed and the same
    // sequence of writes, the same ones are written back.
    if (s.writeBackOneIn > 0 && s.random() % static_cast<unsigned>(s.writeBackOneIn) == 0) {
        // The cache writes this page back on its own, ahead of older writes.
        if (offset + amount > im.diskSize) {
            // Recording the growth lets a later Flush see that the real file is longer than the
            // image, should the image be truncated in between.
            im.diskSize = offset + amount;
        }
        return WriteThrough(f, offset, offset + amount);
    }
    MarkDirty(im, offset, offset + amount);
    return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->image) {
        return f->real->pMethods->xTruncate(f->real, size);
    }
    const std::lock_guard lock(S().mutex);
    // Only the image changes its length here; the real file is cut at the next Flush.
    f->image->bytes.resize(static_cast<size_t>(size));
    return SQLITE_OK;
}

int Sync(sqlite3_file* file, int flags) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->image) {
        return f->real->pMethods->xSync(f->real, flags);
    }
    const std::lock_guard lock(S().mutex);
    return Flush(f, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->image) {
        return f->real->pMethods->xFileSize(f->real, size);
    }
    const std::lock_guard lock(S().mutex);
    *size = static_cast<sqlite3_int64>(f->image->bytes.size());
    return SQLITE_OK;
}

// Locks are taken on the real file, so they work between connections just as they do under the
// wrapped VFS.
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    if (op == SQLITE_FCNTL_MMAP_SIZE) {
        return SQLITE_NOTFOUND; // every read goes through the image
    }
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2 includes the shared memory methods that WAL mode needs. The two null entries are the
// memory-mapping calls of version 3, which SQLite does not use at this version.
const sqlite3_io_methods kMethods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    State& s = S();
    File* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose only if pMethods is set, even after a failed open. It therefore stays
    // null until the handle is complete, and the error paths free f->real themselves.
    f->base.pMethods = nullptr;
    f->real = static_cast<sqlite3_file*>(sqlite3_malloc(s.base->szOsFile));
    if (f->real == nullptr) {
        return SQLITE_NOMEM;
    }
    std::memset(f->real, 0, static_cast<size_t>(s.base->szOsFile));
    const int rc = s.base->xOpen(s.base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(f->real);
        return rc;
    }
    // The memory comes from SQLite with no constructor run, so the pointer has to be constructed
    // in place before it is assigned.
    new (&f->image) std::shared_ptr<Image>();
    const bool cached =
        name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    if (cached) {
        const std::lock_guard lock(s.mutex);
        // The lookup creates a null entry for a new path. The first open fills it from the real
        // file; later opens share that image, unsynced writes included.
        std::shared_ptr<Image>& image = s.images[name];
        if (!image) {
            image = std::make_shared<Image>();
            sqlite3_int64 size = 0;
            f->real->pMethods->xFileSize(f->real, &size);
            image->bytes.resize(static_cast<size_t>(size));
            if (size > 0) {
                f->real->pMethods->xRead(f->real, image->bytes.data(), static_cast<int>(size), 0);
            }
            image->diskSize = size;
        }
        f->image = image;
    }
    (void)vfs;
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* /*vfs*/, const char* name, int syncDir) {
    State& s = S();
    {
        const std::lock_guard lock(s.mutex);
        // Without this, a new file of the same name would start with the deleted one's content.
        // The deletion itself reaches the disk at once and is not held back until a sync.
        s.images.erase(name);
    }
    return s.base->xDelete(s.base, name, syncDir);
}

int Access(sqlite3_vfs* /*vfs*/, const char* name, int flags, int* out) {
    State& s = S();
    {
        const std::lock_guard lock(s.mutex);
        auto it = s.images.find(name);
        // A path with an image exists as far as SQLite is concerned; questions about access rights
        // still go to the real file.
        if (it != s.images.end() && flags == SQLITE_ACCESS_EXISTS) {
            *out = 1;
            return SQLITE_OK;
        }
    }
    return s.base->xAccess(s.base, name, flags, out);
}

int FullPathname(sqlite3_vfs* /*vfs*/, const char* name, int n, char* out) {
    return S().base->xFullPathname(S().base, name, n, out);
}
void* DlOpen(sqlite3_vfs* /*vfs*/, const char* name) {
    return S().base->xDlOpen(S().base, name);
}
void DlError(sqlite3_vfs* /*vfs*/, int n, char* out) {
    S().base->xDlError(S().base, n, out);
}
void (*DlSym(sqlite3_vfs* /*vfs*/, void* handle, const char* symbol))() {
    return S().base->xDlSym(S().base, handle, symbol);
}
void DlClose(sqlite3_vfs* /*vfs*/, void* handle) {
    S().base->xDlClose(S().base, handle);
}
int Randomness(sqlite3_vfs* /*vfs*/, int n, char* out) {
    return S().base->xRandomness(S().base, n, out);
}
int Sleep(sqlite3_vfs* /*vfs*/, int micros) {
    return S().base->xSleep(S().base, micros);
}
int CurrentTime(sqlite3_vfs* /*vfs*/, double* out) {
    return S().base->xCurrentTime(S().base, out);
}
int GetLastError(sqlite3_vfs* /*vfs*/, int n, char* out) {
    return S().base->xGetLastError ? S().base->xGetLastError(S().base, n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* /*vfs*/, sqlite3_int64* out) {
    return S().base->xCurrentTimeInt64(S().base, out);
}

} // namespace

bool Register(const char* name, unsigned seed, int writeBackOneIn) {
    State& s = S();
    // Null asks for the default VFS. Since this one is registered as non-default below, it is used
    // only by connections that name it.
    s.base = sqlite3_vfs_find(nullptr);
    if (s.base == nullptr) {
        return false;
    }
    s.random.seed(seed);
    s.writeBackOneIn = writeBackOneIn;
    // SQLite keeps the pointer to this struct, hence static. The name is not copied here either,
    // so the caller's string must live as long as the registration.
    static sqlite3_vfs vfs;
    vfs = {};
    vfs.iVersion = 2;
    // Room for File only; Open allocates the wrapped VFS's own handle separately, at that VFS's
    // size.
    vfs.szOsFile = static_cast<int>(sizeof(File));
    vfs.mxPathname = s.base->mxPathname;
    vfs.zName = name;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

} // namespace crashvfs
