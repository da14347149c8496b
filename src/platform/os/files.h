// The user's files: the home folder, the preferences folder, and the few
// POSIX file operations the profile store needs. Nothing here follows a
// symbolic link when it creates or deletes, and every file it creates asks
// for mode 0664, which the user's file-creation mask then narrows; the
// process's mask is never changed (other threads create files meanwhile).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::platform {

// Environment variable that replaces the password-database home (the seam
// tests use).
inline constexpr const char* kHomeOverrideVariable = "ZR450_HOME";
inline constexpr const char* kPreferencesRelativePath = "Library/Preferences";
// Mode the store asks for when it creates a file: owner and group may
// write, as far as the user's file-creation mask allows.
inline constexpr unsigned kSharedFileMode = 0664;
// Largest chunk of one read or write of a copy.
inline constexpr size_t kCopyChunkBytes = 65535;

// One open file descriptor, closed when the object goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  int release();
  // Closes now; false when close reports an error (nothing is open after).
  bool close();

 private:
  int fd_ = -1;
};

// The home folder: ZR450_HOME when set and not empty, else the home of the
// password-database entry of the real user id; "" when neither is known.
std::string homeDirectory();
// <home>/Library/Preferences; "" when there is no home.
std::string preferencesDirectory();
// Creates the preferences folder and its parents when missing, each new
// folder's entry flushed to its parent; true when it exists afterwards.
// Creates nothing when the home is unknown. *reason (when given) says why
// not.
bool ensurePreferencesDirectory(std::string* reason = nullptr);
// Creates one folder with mode (less the file-creation mask) when missing
// and flushes its new entry to the parent folder; true when a folder is
// there afterwards and, when it was made now, its entry is on the disk.
bool makeFolderDurably(const std::string& path, unsigned mode, std::string* reason = nullptr);
// Flushes a folder's entries (a rename, a new file) to the disk.
bool syncFolder(const std::string& path, std::string* reason = nullptr);

// "<what>: <the system's text for error>", the form of every reason here;
// error 0 (what a read answers for something that is not a regular file)
// reads "it is not a regular file".
std::string failureText(const std::string& what, int error);

// 0 when there is a directory entry at path (a link itself counts), else
// the errno of the look: ENOENT only when there is none.
int entryError(const std::string& path);
// Opens what is at path for reading and writing in append mode, creating
// nothing and never waiting on a FIFO; invalid with errno on failure.
FileDescriptor openExistingForWriting(const std::string& path);

// The part of path after its last '/'; the whole path when it has none.
std::string pathFileName(const std::string& path);

// True when something exists at path (following links, as stat does).
bool fileExists(const std::string& path);
// True when path itself is a symbolic link.
bool isSymbolicLink(const std::string& path);
// True when there is a directory entry at path (a dangling link counts).
bool entryExists(const std::string& path);

// What tells, without reading it, that a file is still the one read: a
// replacement has another inode, a write in place moves its times.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of what is at path (following links); nothing when stat fails.
std::optional<FileStamp> fileStamp(const std::string& path);
// The real-time clock that file times are taken from, in nanoseconds since
// the epoch; 0 when it cannot be read.
int64_t fileClockNow();
// True when the stamp's last change lies so long before `nowNs` (a reading
// of fileClockNow) that any later change would move its times, whatever the
// file system's clock granularity.
bool stampSettled(const FileStamp& stamp, int64_t nowNs);

// Opens a regular file for reading; invalid on failure and for anything
// else at path (a folder, a FIFO, a device), which it never waits on.
FileDescriptor openForReading(const std::string& path);
// Reads the whole regular file at path into *bytes; false (and *bytes
// empty) when openForReading refuses it or a read fails. errno then says
// why: ENOENT only when nothing is there, 0 for something that is not a
// regular file (a folder, a FIFO).
bool readRegularFile(const std::string& path, std::vector<uint8_t>* bytes);
// Opens for reading and writing in append mode, creating the file with mode
// 0664 (less the user's mask) when absent. An existing file (or link) is
// opened as it is; a new file is never created through a symbolic link.
FileDescriptor openForAppendCreating(const std::string& path);
// Creates a new file for reading and writing in append mode with mode 0664
// (less the user's mask); fails when anything, a link included, is at path.
FileDescriptor createExclusive(const std::string& path);

// A new, empty temporary file beside path, named as replaceFileContents
// names its own (so removeStaleTemporaries knows it), locked for as long as
// the descriptor is open: while it is, no cleaning removes it. Invalid with
// errno on failure; *temporary receives the name.
FileDescriptor createTemporaryBeside(const std::string& path, std::string* temporary);

// Writes all of bytes; false on the first failed write.
bool writeAll(int fd, std::string_view bytes);
// Copies from one descriptor to the other in chunks of up to 65535 bytes
// until the end or the first failed read or write; true when it reached the
// end. The target keeps what was copied so far.
bool copyChunked(int from, int to);

// Replaces the whole file with bytes so that a crash or a full disk never
// leaves it truncated: a temporary file in the same folder is written,
// flushed and renamed over path, and the folder is flushed; the stale
// temporaries of earlier replacements are removed first. The file is
// never rewritten in place: when the folder refuses a temporary file (no
// permission, no free inode) the replacement fails. False, with the reason
// in *reason when given, when the bytes could not be stored for sure (the
// old file is then byte for byte unchanged, unless only the final flush of
// the folder failed, when the new file may already be in place).
bool replaceFileContents(const std::string& path, std::string_view bytes,
                         std::string* reason = nullptr);

// Removes what a replacement of path by a process that died midway left
// beside path: regular files of this user named as its temporary files that
// no live writer holds locked (createTemporaryBeside) and that were last
// changed more than age ago. Each name is opened without following links
// and checked through its descriptor before it is removed; links, folders
// and every other name are left alone.
void removeStaleTemporaries(const std::string& path,
                            std::chrono::seconds age = std::chrono::seconds(0));

// Moves the file at path to a new name beside it, never replacing a file
// already there: path + suffix, or with "-2", "-3", … after it when that is
// taken. *moved receives the name used.
bool moveAside(const std::string& path, const std::string& suffix, std::string* moved,
               std::string* reason = nullptr);

// Removes the directory entry (a link itself, never its target); true on
// success.
bool removeFile(const std::string& path);
// Renames within the file system; true on success.
bool renameFile(const std::string& from, const std::string& to);

}  // namespace ZR_NS::platform
