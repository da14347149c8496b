#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace ZR_NS::platform {

namespace {

// Suffix of the temporary file a replacement is written to first; mkstemp
// turns the X's into letters and digits.
constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";
constexpr std::string_view kTemporaryStem = ".tmp-";

// True when name is base followed by a suffix mkstemp made of
// kTemporarySuffix.
bool isTemporaryOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kTemporarySuffix.size() || !name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(kTemporaryStem)) return false;
  name.remove_prefix(kTemporaryStem.size());
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::string parentDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void setReason(std::string* reason, const std::string& what, int error) {
  if (reason) *reason = failureText(what, error);
}

// Letters and digits for a temporary name, as mkstemp uses.
constexpr std::string_view kNameLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// How many taken names a new temporary tries before it gives up.
constexpr int kTemporaryAttempts = 100;

void fillRandomLetters(char* at, size_t count) {
  unsigned char random[16] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No randomness: the clock and the process still make taken names rare.
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = uint64_t(now.tv_nsec) ^ (uint64_t(::getpid()) << 32) ^ uint64_t(now.tv_sec);
    for (unsigned char& r : random) {
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
      r = static_cast<unsigned char>(mix >> 56);
    }
  }
  for (size_t i = 0; i < count; ++i)
    at[i] = kNameLetters[random[i % sizeof random] % kNameLetters.size()];
}

int flockRetrying(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::close() {
  if (fd_ < 0) return true;
  // Linux releases the descriptor even when close fails; never retry.
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

std::string homeDirectory() {
  const char* override = std::getenv(kHomeOverrideVariable);
  if (override && *override) return override;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
      !result->pw_dir) {
    return {};
  }
  return result->pw_dir;
}

std::string preferencesDirectory() {
  std::string home = homeDirectory();
  if (home.empty()) return {};
  return home + "/" + kPreferencesRelativePath;
}

std::string failureText(const std::string& what, int error) {
  return what + ": " + (error == 0 ? "it is not a regular file" : std::strerror(error));
}

int entryError(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
}

FileDescriptor openExistingForWriting(const std::string& path) {
  return FileDescriptor(openRetrying(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK));
}

bool syncFolder(const std::string& path, std::string* reason) {
  FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.valid()) {
    setReason(reason, "cannot open the folder " + path, errno);
    return false;
  }
  int rc;
  do {
    rc = ::fsync(fd.get());
  } while (rc != 0 && errno == EINTR);
  // Some file systems cannot flush a folder at all; that is no failure.
  if (rc != 0 && errno != EINVAL && errno != ENOTSUP) {
    setReason(reason, "cannot flush the folder " + path, errno);
    return false;
  }
  if (!fd.close()) {
    setReason(reason, "cannot close the folder " + path, errno);
    return false;
  }
  return true;
}

bool makeFolderDurably(const std::string& path, unsigned mode, std::string* reason) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) {
    // A new folder's entry lives in its parent: flushed, or a crash loses
    // the folder and whatever is later stored in it.
    return syncFolder(parentDirectory(path), reason);
  }
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  setReason(reason, "cannot make the folder " + path, error == EEXIST ? ENOTDIR : error);
  return false;
}

bool ensurePreferencesDirectory(std::string* reason) {
  std::string home = homeDirectory();
  if (home.empty()) {
    if (reason) *reason = "the home folder is not known";
    return false;
  }
  std::string path = home;
  std::string_view rest = kPreferencesRelativePath;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    path += "/";
    path += part;
    if (!makeFolderDurably(path, 0777, reason)) return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return true;
}

std::string pathFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool isSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

FileDescriptor openForReading(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) {
    errno = 0;
    return {};
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return fd;
}

bool readRegularFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  FileDescriptor fd = openForReading(path);
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return false;
  // One read of the size the file has; a file that grows meanwhile is read on.
  bytes->resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  while (true) {
    if (done == bytes->size()) bytes->resize(done + kCopyChunkBytes);
    const ssize_t n = ::read(fd.get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      bytes->clear();
      errno = error;
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  return true;
}

FileDescriptor openForAppendCreating(const std::string& path) {
  {
    int fd = openRetrying(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL, kSharedFileMode);
    if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
  }
  // Something is there already: open it as it is, creating nothing.
  return FileDescriptor(openRetrying(path.c_str(), O_RDWR | O_APPEND));
}

FileDescriptor createExclusive(const std::string& path) {
  return FileDescriptor(openRetrying(
      path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, kSharedFileMode));
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    size_t chunk = bytes.size() < kCopyChunkBytes ? bytes.size() : kCopyChunkBytes;
    ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool copyChunked(int from, int to) {
  std::vector<char> buffer(kCopyChunkBytes);
  while (true) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
  }
}

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t nanoseconds(const struct timespec& t) {
  return int64_t(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = nanoseconds(st.st_mtim);
  stamp.changedNs = nanoseconds(st.st_ctim);
  return stamp;
}

int64_t fileClockNow() {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  return nanoseconds(now);
}

bool stampSettled(const FileStamp& stamp, int64_t nowNs) {
  // File times come from the kernel's coarse clock; a second is far beyond
  // its tick. An unreadable clock (0) settles no file of this century.
  const int64_t settledBefore = nowNs - kNanosecondsPerSecond;
  return stamp.changedNs < settledBefore && stamp.modifiedNs < settledBefore;
}

FileDescriptor createTemporaryBeside(const std::string& path, std::string* temporary) {
  std::string name = path + std::string(kTemporarySuffix);
  const size_t letters = name.size() - (kTemporarySuffix.size() - kTemporaryStem.size());
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    fillRandomLetters(name.data() + letters, name.size() - letters);
    // The kernel narrows the mode by the user's file-creation mask.
    FileDescriptor fd(
        openRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kSharedFileMode));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return {};
    }
    // Held until the descriptor closes: a cleaner that can take the lock
    // knows that no live writer is behind the file.
    flockRetrying(fd.get(), LOCK_EX | LOCK_NB);
    *temporary = name;
    return fd;
  }
  errno = EEXIST;
  return {};
}

bool replaceFileContents(const std::string& path, std::string_view bytes, std::string* reason) {
  // What an earlier replacement of this file that was killed left behind.
  removeStaleTemporaries(path);
  std::string temporary;
  FileDescriptor fd = createTemporaryBeside(path, &temporary);
  if (!fd.valid()) {
    setReason(reason, "cannot create a new file beside " + path, errno);
    return false;
  }
  // The new file keeps the old one's permission bits; a first file gets
  // 0664 less the user's mask (as created).
  struct stat old {};
  bool ok = true;
  std::string what;
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
    ok = false;
    what = "cannot set the mode of " + temporary;
  }
  int error = 0;
  if (ok && !writeAll(fd.get(), bytes)) {
    ok = false;
    what = "cannot write " + temporary;
  }
  if (ok && ::fsync(fd.get()) != 0) {
    ok = false;
    what = "cannot flush " + temporary;
  }
  if (!ok) error = errno;
  // Renamed while still locked, so no cleaner takes it for a dead writer's.
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
    what = "cannot rename " + temporary + " to " + path;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    setReason(reason, what, error);
    return false;
  }
  if (!fd.close()) {
    setReason(reason, "cannot close " + path, errno);
    return false;
  }
  return syncFolder(parentDirectory(path), reason);
}

namespace {

// Removes the entry only when it is still the file checked: a file swapped
// in under the name after the check is moved aside first (never over
// anything), found to be another, and put back.
void removeIfSame(int folder, const char* name, const struct stat& checked) {
  const std::string aside = "." + std::string(name) + ".stale-" + std::to_string(::getpid());
  if (::renameat2(folder, name, folder, aside.c_str(), RENAME_NOREPLACE) != 0) return;
  struct stat moved {};
  if (::fstatat(folder, aside.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
      moved.st_dev == checked.st_dev && moved.st_ino == checked.st_ino) {
    ::unlinkat(folder, aside.c_str(), 0);
    return;
  }
  // Another file: back under its name, unless one came there meanwhile.
  ::renameat2(folder, aside.c_str(), folder, name, RENAME_NOREPLACE);
}

}  // namespace

void removeStaleTemporaries(const std::string& path, std::chrono::seconds age) {
  const std::string base = pathFileName(path);
  if (base.empty()) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(parentDirectory(path).c_str()),
                                                ::closedir);
  if (!dir) return;
  const int folder = ::dirfd(dir.get());
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t staleBefore = nanoseconds(now) - int64_t(age.count()) * kNanosecondsPerSecond;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!isTemporaryOf(entry->d_name, base)) continue;
    // Judged by what the descriptor holds, never by what the name may be
    // turned into meanwhile.
    FileDescriptor fd(
        ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (nanoseconds(st.st_mtim) >= staleBefore && age.count() > 0) continue;
    // A live writer holds its temporary locked.
    if (flockRetrying(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    removeIfSame(folder, entry->d_name, st);
  }
}

bool moveAside(const std::string& path, const std::string& suffix, std::string* moved,
               std::string* reason) {
  constexpr int kAttempts = 100;
  for (int n = 1; n <= kAttempts; ++n) {
    std::string target = path + suffix;
    if (n > 1) target += "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      if (moved) *moved = target;
      return syncFolder(parentDirectory(path), reason);
    }
    if (errno == EEXIST) continue;
    // A file system without the flag: link, then unlink, never replacing.
    if (errno == EINVAL || errno == ENOSYS) {
      if (::link(path.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) continue;
        setReason(reason, "cannot move " + path + " aside", errno);
        return false;
      }
      ::unlink(path.c_str());
      if (moved) *moved = target;
      return syncFolder(parentDirectory(path), reason);
    }
    setReason(reason, "cannot move " + path + " aside", errno);
    return false;
  }
  setReason(reason, "cannot move " + path + " aside", EEXIST);
  return false;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace ZR_NS::platform
