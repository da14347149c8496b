#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace ZR_NS::platform {

namespace {

// Never waits on a FIFO in the lock's place.
constexpr int kLockOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int openLockFile(const std::string& path, bool create) {
  if (!create) return openRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The user's file-creation mask applies to the new file's mode.
  int fd = openRetrying(path, O_RDWR | O_CREAT | kLockOpenFlags, kSharedFileMode);
  // A lock file this user may read but not write still locks: flock needs
  // no write access.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = openRetrying(path, O_RDONLY | kLockOpenFlags);
  }
  return fd;
}

// Only what a rename cannot replace under the lock: a regular lock file, or
// a folder.
bool lockableKind(int fd, bool folder) {
  // Asks the open descriptor, not the path, so the answer is about the very file that gets locked.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

}  // namespace

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock&& other) noexcept
    : fd_(std::move(other.fd_)), outcome_(other.outcome_) {
  // The descriptor has moved away, and the source must not go on answering Held.
  other.outcome_ = Outcome::Unavailable;
}

ExclusiveFileLock& ExclusiveFileLock::operator=(ExclusiveFileLock&& other) noexcept {
  if (this != &other) {
    fd_ = std::move(other.fd_);
    outcome_ = other.outcome_;
    other.outcome_ = Outcome::Unavailable;
  }
  return *this;
}

ExclusiveFileLock ExclusiveFileLock::tryLock(const std::string& path, bool create) {
  if (path.empty()) return ExclusiveFileLock();
  return lockOpened(FileDescriptor(openLockFile(path, create)), false);
}

ExclusiveFileLock ExclusiveFileLock::tryLockFolder(const std::string& path) {
  if (path.empty()) return ExclusiveFileLock();
  // O_DIRECTORY makes the open fail on anything but a folder.
  return lockOpened(FileDescriptor(openRetrying(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)), true);
}

ExclusiveFileLock ExclusiveFileLock::lockOpened(FileDescriptor fd, bool folder) {
  ExclusiveFileLock lock;
  // On this return fd still owns the descriptor and closes it, and the outcome stays Unavailable.
  if (!fd.valid() || !lockableKind(fd.get(), folder)) return lock;
  lock.fd_ = std::move(fd);
  int status = 0;
  do {
    status = ::flock(lock.fd_.get(), LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) {
    lock.outcome_ = Outcome::Held;
  } else {
    // Any failure other than a lock held elsewhere counts as Unsupported. errno must be read
    // before close can change it.
    lock.outcome_ = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Unsupported;
    lock.fd_.close();
  }
  return lock;
}

}  // namespace ZR_NS::platform
