/*
 * Reads a file whole, and replaces one by building a full copy beside it and renaming that over
 * the old name. The functions keep no state between calls and share only the file system, so the
 * order is up to the caller: lockWaiting first, then replacementTarget, then replaceWholeFile with
 * the name that returned. None of them takes the lock itself. System errors become text through
 * failure(), and the output pointers, reason included, are used without a null check.
 */
#include "platform/os/file_change.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/os/files.h"

namespace ZR_NS::platform {

namespace {

constexpr std::chrono::milliseconds kLockRetry{10};
constexpr size_t kReadChunkBytes = 65536;

std::string failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The flags must not contain O_CREAT, since no mode is passed. O_CLOEXEC keeps the descriptor out
// of programs started by exec.
int openRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool syncFolderOf(const std::string& folder, std::string* reason) {
  FileDescriptor fd(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.valid() || ::fsync(fd.get()) != 0) {
    *reason = failure("cannot flush the folder " + folder + " to the disk", errno);
    return false;
  }
  return true;
}

// With base "a.txt", stem ".new-" and randomBytes 6, "a.txt.new-Ab3xY9" matches, while
// "a.txt.new-Ab3" is too short and fails.
bool isTemporaryName(std::string_view name, std::string_view base, std::string_view stem,
                     size_t randomBytes) {
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(stem)) return false;
  name.remove_prefix(stem.size());
  if (name.size() != randomBytes) return false;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

WholeRead readWholeFile(const std::string& path, std::string* bytes, std::string* reason) {
  bytes->clear();
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.valid()) {
    // Other errors, such as ENOTDIR or EACCES, count as Refused, so a caller doesn't take an
    // unreadable file for an absent one.
    if (errno == ENOENT) return WholeRead::Missing;
    *reason = failure("cannot open " + path, errno);
    return WholeRead::Refused;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    *reason = failure("cannot look at " + path, errno);
    return WholeRead::Refused;
  }
  // Checked on the open descriptor, so the answer is about the very file that is read below.
  if (!S_ISREG(st.st_mode)) {
    *reason = path + " is not a regular file";
    return WholeRead::Refused;
  }
  std::string chunk(kReadChunkBytes, '\0');
  while (true) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = failure("cannot read " + path, errno);
      // Drops the part already read, so a caller never sees half a file.
      bytes->clear();
      return WholeRead::Refused;
    }
    // The one successful way out; an empty file ends here at once, with *bytes empty.
    if (n == 0) return WholeRead::Read;
    bytes->append(chunk.data(), size_t(n));
  }
}

bool holdsNoSpecialFile(const std::string& path, std::string* reason) {
  FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  *reason = path + " is not a regular file";
  return false;
}

// A lock that *lock already holds on the same file makes the new try come back Busy, because flock
// counts each open file separately.
bool lockWaiting(const std::string& lockPath, const std::string& folder,
                 std::chrono::milliseconds wait, ExclusiveFileLock* lock, std::string* reason) {
  using Outcome = ExclusiveFileLock::Outcome;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    *lock = ExclusiveFileLock::tryLock(lockPath, true);
    // The folder is tried only for Unavailable. Busy means that the lock file works, so the loop
    // keeps waiting for that one.
    if (lock->outcome() == Outcome::Unavailable) *lock = ExclusiveFileLock::tryLockFolder(folder);
    if (lock->held() || lock->outcome() == Outcome::Unsupported) return true;
    if (lock->outcome() == Outcome::Unavailable) {
      *reason = "cannot lock " + lockPath + " nor its folder";
      return false;
    }
    // Tested after a try, so a wait of 0 still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      *reason = "another program has held the lock " + lockPath + " for too long; try again";
      return false;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

bool replacementTarget(const std::string& path, std::string* target, std::string* reason) {
  *target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *reason = failure("cannot look at " + path, errno);
    return false;
  }
  if (!S_ISLNK(st.st_mode)) return true;
  // Follows a whole chain of links and returns a malloc'd string, hence the free below.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    if (errno == ENOENT) return true;
    *reason = failure("cannot follow the link " + path, errno);
    return false;
  }
  *target = real;
  std::free(real);
  return true;
}

// Pass the name from replacementTarget: stat looks through a link, but rename would put the new
// file in place of the link itself.
Replaced replaceWholeFile(const std::string& target, std::string_view bytes,
                          const std::string& temporarySuffix, std::string* reason) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    *reason = failure("cannot look at " + target, errno);
    return Replaced::Failed;
  }
  // A rename needs write permission on the folder only, so without this test a read-only file
  // would be replaced. AT_EACCESS asks for the effective user, as a real open would.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    *reason = error == EACCES ? target + " is read-only" : failure("cannot write " + target, error);
    return error == EACCES ? Replaced::ReadOnly : Replaced::Failed;
  }
  // mkostemp overwrites the X's in this string, so from then on it holds the real name.
  std::string temporary = target + temporarySuffix;
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) {
    *reason = failure("cannot create a temporary file beside " + target, errno);
    return Replaced::Failed;
  }
  bool ok = true;
  // The mode is set before the bytes go in, and the fsync comes last to cover both. The mask drops
  // the file type: 0100644 becomes 0644. Without an old file the mode stays the 0600 of mkostemp.
  if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
    *reason = failure("cannot set the mode of " + temporary, errno);
    ok = false;
  } else if (!writeAll(fd.get(), bytes)) {
    *reason = failure("cannot write " + temporary, errno);
    ok = false;
  } else if (::fsync(fd.get()) != 0) {
    *reason = failure("cannot flush " + temporary + " to the disk", errno);
    ok = false;
  }
  // Closes on the failure path too, but a close error replaces no earlier reason.
  if (!fd.close() && ok) {
    *reason = failure("cannot write " + temporary, errno);
    ok = false;
  }
  // Comes after the flush, so that a crash can't leave the target's name on bytes that never
  // reached the disk.
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    *reason = failure("cannot rename " + temporary + " to " + target, errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return Replaced::Failed;
  }
  // The new file is in place by now, so a failure here is NotFlushed and not Failed.
  return syncFolderOf(folderOf(target), reason) ? Replaced::Done : Replaced::NotFlushed;
}

void removeStaleTemporariesOf(const std::string& path, std::string_view stem, size_t randomBytes,
                              std::chrono::seconds age) {
  const std::string base = pathFileName(path);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderOf(path).c_str()), ::closedir);
  // The file name is empty when path ends in '/'.
  if (!dir || base.empty()) return;
  // Belongs to dir, which closes it. Lookups through it stay in the folder being listed, even if
  // that is renamed meanwhile.
  const int folder = ::dirfd(dir.get());
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Whole seconds: at 1000 with an age of 60 the limit is 940, so a file changed at 939 goes and
  // one changed at 940 stays.
  const auto staleBefore = std::chrono::duration_cast<std::chrono::seconds>(now) - age;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!isTemporaryName(entry->d_name, base, stem, randomBytes)) continue;
    FileDescriptor fd(
        ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) continue;
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) continue;
    if (age.count() > 0 && std::chrono::seconds(opened.st_mtim.tv_sec) >= staleBefore) continue;
    // The name must still lead to the file checked, not to one put there since.
    struct stat named {};
    if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
      continue;
    }
    ::unlinkat(folder, entry->d_name, 0);
  }
}

}  // namespace ZR_NS::platform
