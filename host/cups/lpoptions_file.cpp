/*
 * Changes a user's lpoptions file in one locked read, change and replacement, and clears away
 * temporaries that a killed save left. The caller's function decides the new bytes; the code here
 * decides when the file may be touched. The order matters: the folder has to exist before the lock
 * file can be made in it, and the lock is sought before the read, so that no other dialog's save
 * falls between reading and replacing.
 */
#include "host/cups/lpoptions_file.h"

#include <string_view>

#include "platform/os/file_change.h"
#include "platform/os/file_lock.h"
#include "platform/os/files.h"

namespace ZR_NS::host {

namespace {

constexpr unsigned kOptionsFolderMode = 0700;
constexpr std::string_view kTemporaryStem = ".tmp-";
// Has to agree with the six X of kLpoptionsTemporarySuffix, as the stem does with its beginning,
// or the cleanup would miss the names a save makes.
constexpr size_t kTemporaryRandomBytes = 6;

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the answer is never empty.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool changeLpoptionsFile(
    const std::string& path,
    const std::function<bool(const std::optional<std::string>& old, std::string* updated,
                             std::string* error)>& change,
    std::string* error) {
  const std::string kept = "; " + path + " is left as it was";
  const std::string folder = folderOf(path);
  if (!platform::makeFolderDurably(folder, kOptionsFolderMode, error)) return false;
  platform::ExclusiveFileLock lock;
  std::string target;
  if (!platform::lockWaiting(path + kLpoptionsLockSuffix, folder, kLpoptionsLockWait, &lock,
                             error) ||
      !platform::replacementTarget(path, &target, error)) {
    *error += kept;
    return false;
  }
  // No save of our dialogs is under way while the lock is held: every
  // temporary is a killed save's.
  platform::removeStaleTemporariesOf(target, kTemporaryStem, kTemporaryRandomBytes,
                                     lock.held() ? std::chrono::seconds(0) : kLpoptionsStaleAge);
  std::string bytes;
  // Stays unset only for a missing file; an empty one gives an empty string, so `change` can tell
  // them apart.
  std::optional<std::string> old;
  switch (platform::readWholeFile(path, &bytes, error)) {
    case platform::WholeRead::Read:
      old = std::move(bytes);
      break;
    case platform::WholeRead::Missing:
      break;
    case platform::WholeRead::Refused:
      *error += kept;
      return false;
  }
  std::string updated;
  if (!change(old, &updated, error)) {
    *error += kept;
    return false;
  }
  // Equal bytes are not written again, but a missing file is created even when the new text is
  // empty.
  if (old && updated == *old) return true;
  std::string why;
  switch (platform::replaceWholeFile(target, updated, kLpoptionsTemporarySuffix, &why)) {
    case platform::Replaced::Done:
      return true;
    // The new file is already in place here, so this message does not end with `kept`.
    case platform::Replaced::NotFlushed:
      *error = "the new lpoptions file " + target + " is in place, but " + why +
               ", so a crash now may lose it";
      return false;
    case platform::Replaced::ReadOnly:
      *error = why + ", so (as lpoptions does) the save leaves it as it was";
      return false;
    case platform::Replaced::Failed:
      break;
  }
  *error = "cannot write the lpoptions file " + target + " (" + why + ")" + kept;
  return false;
}

void removeStaleLpoptionsTemporaries(const std::string& path) {
  // The lock file is there once a save has been; held by nobody, no save is
  // under way. Taken once, never waited for.
  const platform::ExclusiveFileLock lock =
      platform::ExclusiveFileLock::tryLock(path + kLpoptionsLockSuffix, false);
  platform::removeStaleTemporariesOf(path, kTemporaryStem, kTemporaryRandomBytes,
                                     lock.held() ? std::chrono::seconds(0) : kLpoptionsStaleAge);
}

}  // namespace ZR_NS::host
