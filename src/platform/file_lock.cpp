/*
 * Takes an exclusive flock on a file without waiting and tells how that went. tryLock opens the
 * file, gives the descriptor to the object it returns and then asks for the lock, so the lock
 * lasts while that descriptor stays open. A move carries the descriptor and the outcome together.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

namespace ZR_NS::platform {

namespace {

int openLockFile(const std::string& path, bool create) {
  if (!create) return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ScopedCreationMask mask(kSharedCreationMask);
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kSharedFileMode);
}

}  // namespace

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock&& other) noexcept
    : fd_(std::move(other.fd_)), outcome_(other.outcome_) {
  // The descriptor has left, so the source must no longer answer Held.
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
  ExclusiveFileLock lock;
  if (path.empty()) return lock;
  int fd = -1;
  do {
    fd = openLockFile(path, create);
  } while (fd < 0 && errno == EINTR);
  lock.fd_ = FileDescriptor(fd);
  if (!lock.fd_.valid()) return lock;
  int status = 0;
  do {
    status = ::flock(lock.fd_.get(), LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) {
    lock.outcome_ = Outcome::Held;
  } else {
    // errno is read before close, which may overwrite it.
    lock.outcome_ = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    lock.fd_.close();
  }
  return lock;
}

}  // namespace ZR_NS::platform
