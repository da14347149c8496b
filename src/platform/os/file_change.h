// Reading and replacing a file of the user's whole, where every failure
// comes back with the system's reason: a read that never waits on what is
// no regular file and takes only ENOENT for "no file", a replacement beside
// the file (flushed, renamed over it, the folder flushed) that never writes
// in place, a wait for a lock, and the removal of temporaries that a killed
// replacement left. For writers whose callers name the reason to the user.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/names.h"
#include "platform/os/file_lock.h"

namespace ZR_NS::platform {

enum class WholeRead {
  Read,     // *bytes holds the whole file
  Missing,  // nothing there (ENOENT, a dangling link included)
  Refused,  // not read: a FIFO, device or folder, or an error; *reason says why
};
WholeRead readWholeFile(const std::string& path, std::string* bytes, std::string* reason);

// False, with the reason, when something other than a regular file (a
// FIFO, a device, a folder) is at path; true for a regular file, for
// nothing and for what cannot be opened.
bool holdsNoSpecialFile(const std::string& path, std::string* reason);

// Waits up to `wait` for the lock file at lockPath (made when missing),
// else, where that cannot be used, for the lock of `folder`. True once
// held, or on a file system that takes no locks.
bool lockWaiting(const std::string& lockPath, const std::string& folder,
                 std::chrono::milliseconds wait, ExclusiveFileLock* lock, std::string* reason);

// Where a replacement of path writes: the target of a link (which stays a
// link), path itself for anything else or a dangling link.
bool replacementTarget(const std::string& path, std::string* target, std::string* reason);

// What replaceWholeFile did.
enum class Replaced {
  Done,        // the new file is in place, flushed
  NotFlushed,  // in place, but the folder's flush failed: a crash may lose it
  ReadOnly,    // the file is one this user may not write: left alone
  Failed,      // nothing changed: the old file is byte for byte as it was
};
// Writes bytes to a new file target + `temporarySuffix` (ending in
// XXXXXX) with the old file's mode, flushes it and renames it over target.
// *reason says why for every outcome but Done.
Replaced replaceWholeFile(const std::string& target, std::string_view bytes,
                          const std::string& temporarySuffix, std::string* reason);

// Removes regular files of this user beside path named path's file name +
// `stem` + `randomBytes` letters or digits, last changed more than `age`
// ago (any, for an age of 0). Each is opened without following links and removed only while its
// name still leads to the file checked; links and other names stay.
void removeStaleTemporariesOf(const std::string& path, std::string_view stem, size_t randomBytes,
                              std::chrono::seconds age);

}  // namespace ZR_NS::platform
