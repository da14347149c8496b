#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Flushes a folder's entries so that a rename survives a crash; best effort.
void syncDirectory(const std::string& dir) {
  FileDescriptor fd(openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY));
  if (fd.valid()) ::fsync(fd.get());
}

// The whole of a regular file's content; false when it cannot be read.
bool readWhole(int fd, size_t size, std::string* out) {
  out->resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, out->data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // A file that grew meanwhile is not the one we hold.
  char more;
  return ::pread(fd, &more, 1, static_cast<off_t>(size)) == 0;
}

bool cutTo(int fd, off_t size) {
  return ::ftruncate(fd, size) == 0;
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  return ::lseek(fd, offset, SEEK_SET) == offset && writeAll(fd, bytes);
}

// Makes sure the file has blocks for size bytes before a byte of it changes:
// the blocks are reserved without changing the file's size, or, where the
// file system cannot reserve, the part beyond the old end is written first
// (and cut off again when it does not fit).
bool reserveFor(int fd, std::string_view bytes, size_t oldSize) {
  if (bytes.empty()) return true;
  const off_t size = static_cast<off_t>(bytes.size());
  int rc;
  do {
    rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  if (bytes.size() <= oldSize) return true;
  if (writeAllAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize)) && ::fsync(fd) == 0) {
    return true;
  }
  cutTo(fd, static_cast<off_t>(oldSize));
  return false;
}

// The folder takes no new file, so the file itself is rewritten, but only
// when the new content is sure to fit: the old content stays as it was
// until the space is reserved, and is put back when the rewrite still
// fails. Only an existing regular file is written; a link is not followed
// out of the folder.
bool writeInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(openRetrying(path.c_str(), O_RDWR | O_NOFOLLOW));
  if (!fd.valid()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string old;
  if (!readWhole(fd.get(), static_cast<size_t>(st.st_size), &old)) return false;
  if (!reserveFor(fd.get(), bytes, old.size())) return false;

  const bool written = writeAllAt(fd.get(), bytes, 0) &&
                       cutTo(fd.get(), static_cast<off_t>(bytes.size())) && ::fsync(fd.get()) == 0;
  if (!written) {
    // Best effort: the old blocks are still the file's, so the old content fits.
    if (writeAllAt(fd.get(), old, 0)) cutTo(fd.get(), st.st_size);
    ::fsync(fd.get());
    return false;
  }
  return fd.close();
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

namespace {

std::recursive_mutex& creationMaskMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

ScopedCreationMask::ScopedCreationMask(unsigned mask)
    : hold_(creationMaskMutex()), previous_(::umask(static_cast<mode_t>(mask))) {}

ScopedCreationMask::~ScopedCreationMask() {
  ::umask(static_cast<mode_t>(previous_));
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

bool ensurePreferencesDirectory() {
  std::string home = homeDirectory();
  if (home.empty()) return false;
  std::string path = home;
  std::string_view rest = kPreferencesRelativePath;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    path += "/";
    path += part;
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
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
      bytes->clear();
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
    ScopedCreationMask mask(kSharedCreationMask);
    int fd = openRetrying(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL, kSharedFileMode);
    if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
  }
  // Something is there already: open it as it is, creating nothing.
  return FileDescriptor(openRetrying(path.c_str(), O_RDWR | O_APPEND));
}

FileDescriptor createExclusive(const std::string& path) {
  ScopedCreationMask mask(kSharedCreationMask);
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

bool replaceFileContents(const std::string& path, std::string_view bytes) {
  std::string temporary = path + std::string(kTemporarySuffix);
  FileDescriptor fd;
  {
    ScopedCreationMask mask(kSharedCreationMask);
    fd = FileDescriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  }
  if (!fd.valid()) return writeInPlace(path, bytes);

  // The new file keeps the old one's permission bits; a first file gets 0664.
  mode_t mode = kSharedFileMode;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncDirectory(parentDirectory(path));
  return true;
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
    // What is checked is the file opened, never a link's target or a FIFO.
    const FileDescriptor fd(
        ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (nanoseconds(st.st_mtim) >= staleBefore) continue;
    removeIfSame(folder, entry->d_name, st);
  }
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace ZR_NS::platform
