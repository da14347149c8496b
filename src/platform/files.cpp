/*
 * Wraps POSIX file calls so that descriptors close with their owner and failures come back as
 * return values. New shared files are created under a ScopedCreationMask, which puts the former
 * mask back when it goes. replaceFileContents writes a temporary file beside the target, flushes
 * it and renames it over the target; when no temporary can be made it turns to writeInPlace. The
 * preferences paths start from homeDirectory, so overriding the home folder moves them too.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ZR_NS::platform {

namespace {

// Suffix of the temporary file a replacement is written to first.
constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the answer can be opened as a
// folder in each case.
std::string parentDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Adds O_CLOEXEC so that a program started later does not inherit the descriptor. The mode counts
// only when flags include O_CREAT.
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

bool writeInPlace(const std::string& path, std::string_view bytes) {
  // The folder takes no new file here, so only an existing file is written;
  // a link is not followed out of the folder.
  FileDescriptor fd(openRetrying(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW));
  if (!fd.valid()) return false;
  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) return false;
  // A delayed write error may show only at close, so its result counts.
  return fd.close();
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or overwriting fd_ would leak it.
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

ScopedCreationMask::ScopedCreationMask(unsigned mask)
    : previous_(::umask(static_cast<mode_t>(mask))) {}

ScopedCreationMask::~ScopedCreationMask() {
  ::umask(static_cast<mode_t>(previous_));
}

std::string homeDirectory() {
  const char* override = std::getenv(kHomeOverrideVariable);
  // An override that is set but empty counts as not set.
  if (override && *override) return override;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // A user without an entry is no error to getpwuid_r: it answers 0 and leaves result null, hence
  // both tests.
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
  // Makes one level per turn, since mkdir creates no parents: a rest of "a/b" makes home/a, then
  // home/a/b. Without a slash left, substr takes the whole remainder and the loop ends.
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    path += "/";
    path += part;
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  struct stat st {};
  // EEXIST above is also what mkdir answers for a plain file of that name, so the last level is
  // checked to be a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path that ends in a slash gives an empty name.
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

// lstat looks at the entry itself, so a link whose target is gone exists here but not for
// fileExists.
bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

FileDescriptor openForReading(const std::string& path) {
  return FileDescriptor(openRetrying(path.c_str(), O_RDONLY));
}

FileDescriptor openForAppendCreating(const std::string& path) {
  {
    ScopedCreationMask mask(kSharedCreationMask);
    int fd = openRetrying(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL, kSharedFileMode);
    // With O_EXCL even a dangling link answers EEXIST. Any other failure is final and returned as
    // an invalid descriptor.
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
    // A write may take less than it was given: if 100 of 300 bytes went out, the next turn offers
    // the other 200.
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

bool replaceFileContents(const std::string& path, std::string_view bytes) {
  // The temporary lies in the target's own folder because rename cannot cross file systems.
  std::string temporary = path + std::string(kTemporarySuffix);
  FileDescriptor fd;
  {
    ScopedCreationMask mask(kSharedCreationMask);
    // mkostemp fills in the X's in place, so temporary holds the real name from here on.
    fd = FileDescriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  }
  if (!fd.valid()) return writeInPlace(path, bytes);

  // The new file keeps the old one's permission bits; a first file gets 0664.
  mode_t mode = kSharedFileMode;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  // mkostemp creates the file with mode 0600, hence the fchmod, which the creation mask does not
  // affect. The flush comes before the rename, or a crash could leave the target's name on
  // incomplete content.
  bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = fd.close() && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncDirectory(parentDirectory(path));
  return true;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

// An existing file at the new name is replaced in one step.
bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace ZR_NS::platform
