#pragma once
// A SQLite VFS over the default one that behaves like a disk behind a write
// cache: a write lands in this process's memory and reaches the real file only
// when SQLite syncs that file, or earlier, in no particular order, when the
// "cache" writes a page back by itself. Killing the process then is a power cut:
// every write not yet synced is lost, or only some of them made it.
namespace crashvfs {

/// Registers the VFS under `name` (not as the default). `writeBackOneIn`: about one
/// write in that many is passed to the real file at once, unsynced (0: never).
/// Returns false when SQLite refused it.
bool Register(const char* name, unsigned seed, int writeBackOneIn);

} // namespace crashvfs
