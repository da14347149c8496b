#include "host/cups/lpoptions_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/os/file_lock.h"
#include "platform/os/files.h"

namespace ZR_NS::host {

namespace {

constexpr mode_t kOptionsFolderMode = 0700;
constexpr std::string_view kTemporaryStem = ".tmp-";
constexpr size_t kTemporaryRandomBytes = 6;
constexpr std::chrono::milliseconds kLockRetry{10};
constexpr size_t kReadChunkBytes = 65536;

std::string failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int openRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool syncFolder(const std::string& folder, std::string* error) {
  platform::FileDescriptor fd(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.valid() || ::fsync(fd.get()) != 0) {
    *error = failure("cannot flush the folder " + folder + " to the disk", errno);
    return false;
  }
  return true;
}

// ~/.cups, made (and its entry flushed) when missing.
bool ensureFolder(const std::string& folder, std::string* error) {
  if (::mkdir(folder.c_str(), kOptionsFolderMode) == 0) return syncFolder(folderOf(folder), error);
  if (errno == EEXIST) return true;
  *error = failure("cannot create the folder " + folder, errno);
  return false;
}

// The lock beside the file, else the folder's (a lock file that cannot be
// made); waits up to kLpoptionsLockWait for another dialog's save.
bool lockOptions(const std::string& path, platform::ExclusiveFileLock* lock, std::string* error) {
  using Outcome = platform::ExclusiveFileLock::Outcome;
  const auto deadline = std::chrono::steady_clock::now() + kLpoptionsLockWait;
  while (true) {
    *lock = platform::ExclusiveFileLock::tryLock(path + kLpoptionsLockSuffix, true);
    if (lock->outcome() == Outcome::Unavailable) {
      *lock = platform::ExclusiveFileLock::tryLockFolder(folderOf(path));
    }
    // A file system without locks serialises nothing, as libcups never does.
    if (lock->held() || lock->outcome() == Outcome::Unsupported) return true;
    if (lock->outcome() == Outcome::Unavailable) {
      *error = "cannot lock " + path + kLpoptionsLockSuffix + " nor its folder";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *error =
          "another print dialog has been saving defaults into " + path + " for too long; try again";
      return false;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Where the new file goes: the target of a link (which stays a link); a
// dangling link is replaced. False with the reason when path cannot be
// looked at.
bool replacedPath(const std::string& path, std::string* target, std::string* error) {
  *target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *error = failure("cannot look at " + path, errno);
    return false;
  }
  if (!S_ISLNK(st.st_mode)) return true;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    if (errno == ENOENT) return true;
    *error = failure("cannot follow the link " + path, errno);
    return false;
  }
  *target = real;
  std::free(real);
  return true;
}

// The bytes replace the file at target; a failure's message ends with kept,
// unless the new file is in place.
bool writeReplacing(const std::string& target, const std::string& bytes, const std::string& kept,
                    std::string* error) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    *error = failure("cannot look at " + target, errno) + kept;
    return false;
  }
  // lpoptions leaves a file it may not write alone; so does a save.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    *error = errno == EACCES ? target +
                                   " is read-only, so (as lpoptions does) the save leaves it"
                                   " as it was"
                             : failure("cannot write " + target, errno) + kept;
    return false;
  }
  std::string temporary = target + kLpoptionsTemporarySuffix;
  platform::FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) {
    *error = "cannot write the lpoptions file " + target + " (" +
             failure("cannot create a temporary file beside " + target, errno) + ")" + kept;
    return false;
  }
  std::string why;
  bool ok = true;
  if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
    why = failure("cannot set the mode of " + temporary, errno);
    ok = false;
  } else if (!platform::writeAll(fd.get(), bytes)) {
    why = failure("cannot write " + temporary, errno);
    ok = false;
  } else if (::fsync(fd.get()) != 0) {
    why = failure("cannot flush " + temporary + " to the disk", errno);
    ok = false;
  }
  if (!fd.close() && ok) {
    why = failure("cannot write " + temporary, errno);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    why = failure("cannot rename " + temporary + " to " + target, errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    *error = "cannot write the lpoptions file " + target + " (" + why + ")" + kept;
    return false;
  }
  if (!syncFolder(folderOf(target), &why)) {
    *error = "the new lpoptions file " + target + " is in place, but " + why +
             ", so a crash now may lose it";
    return false;
  }
  return true;
}

bool isTemporaryName(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(kTemporaryStem)) return false;
  name.remove_prefix(kTemporaryStem.size());
  if (name.size() != kTemporaryRandomBytes) return false;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

LpoptionsRead readLpoptionsFile(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  platform::FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT) return LpoptionsRead::Missing;
    *error = failure("cannot open " + path, errno);
    return LpoptionsRead::Refused;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    *error = failure("cannot look at " + path, errno);
    return LpoptionsRead::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + " is not a regular file";
    return LpoptionsRead::Refused;
  }
  std::string chunk(kReadChunkBytes, '\0');
  while (true) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = failure("cannot read " + path, errno);
      bytes->clear();
      return LpoptionsRead::Refused;
    }
    if (n == 0) return LpoptionsRead::Read;
    bytes->append(chunk.data(), size_t(n));
  }
}

bool lpoptionsFileUsable(const std::string& path, std::string* why) {
  platform::FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  struct stat st {};
  // What cannot be opened libcups takes as no file, at once.
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  *why = path + " is not a regular file";
  return false;
}

bool changeLpoptionsFile(
    const std::string& path,
    const std::function<bool(const std::optional<std::string>& old, std::string* updated,
                             std::string* error)>& change,
    std::string* error) {
  const std::string kept = "; " + path + " is left as it was";
  if (!ensureFolder(folderOf(path), error)) return false;
  platform::ExclusiveFileLock lock;
  if (!lockOptions(path, &lock, error)) {
    *error += kept;
    return false;
  }
  std::string target;
  if (!replacedPath(path, &target, error)) {
    *error += kept;
    return false;
  }
  removeStaleLpoptionsTemporaries(target);
  std::string bytes;
  std::optional<std::string> old;
  switch (readLpoptionsFile(path, &bytes, error)) {
    case LpoptionsRead::Read:
      old = std::move(bytes);
      break;
    case LpoptionsRead::Missing:
      break;
    case LpoptionsRead::Refused:
      *error += kept;
      return false;
  }
  std::string updated;
  if (!change(old, &updated, error)) {
    *error += kept;
    return false;
  }
  if (old && updated == *old) return true;
  return writeReplacing(target, updated, kept, error);
}

void removeStaleLpoptionsTemporaries(const std::string& path) {
  const std::string base = baseOf(path);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderOf(path).c_str()), ::closedir);
  if (!dir || base.empty()) return;
  const int folder = ::dirfd(dir.get());
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto staleBefore =
      std::chrono::duration_cast<std::chrono::seconds>(now) - kLpoptionsStaleAge;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!isTemporaryName(entry->d_name, base)) continue;
    platform::FileDescriptor fd(
        ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) continue;
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) continue;
    if (std::chrono::seconds(opened.st_mtim.tv_sec) >= staleBefore) continue;
    // The name must still lead to the file checked, not to one put there since.
    struct stat named {};
    if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
      continue;
    }
    ::unlinkat(folder, entry->d_name, 0);
  }
}

}  // namespace ZR_NS::host
