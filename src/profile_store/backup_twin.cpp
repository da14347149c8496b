#include "profile_store/backup_twin.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "profile_store/file_failure.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/profile_file_reader.h"

namespace ZR_NS {

namespace {

void note(std::string reason) {
  const int error = errno;
  noteProfileFileFailure(std::move(reason));
  errno = error;
}

// True when the twin is a file of its own (not a link, not the file itself
// under a second name) that holds bytes.
bool twinHolds(const std::string& file, const std::string& twin,
               const std::vector<uint8_t>& bytes) {
  if (platform::isSymbolicLink(twin)) return false;
  const auto fileStamp = platform::fileStamp(file);
  const auto twinStamp = platform::fileStamp(twin);
  if (!fileStamp || !twinStamp || fileStamp->size != twinStamp->size) return false;
  if (fileStamp->device == twinStamp->device && fileStamp->inode == twinStamp->inode) return false;
  std::vector<uint8_t> twinBytes;
  return platform::readRegularFile(twin, &twinBytes) && twinBytes == bytes;
}

// The entries in use of a whole twin; -1 for a twin that is not there or
// that the reader cannot take whole (nothing in it is worth keeping over a
// whole file).
int twinEntries(const std::string& twin) {
  ProfileFileContents contents;
  if (platform::isSymbolicLink(twin) || !contents.read(twin) || !contents.whole()) return -1;
  return contents.usedEntries();
}

void backUp(const std::string& file, const std::string& twin) {
  std::vector<uint8_t> bytes;
  const int kept = twinEntries(twin);
  if (!platform::readRegularFile(file, &bytes)) {
    // No file: the state backed up is "no file", unless the twin holds
    // profiles (the file may have been moved aside, and its write failed).
    // A file that is there but cannot be read leaves the twin as it is.
    if (errno == ENOENT) {
      if (kept <= 0) platform::removeFile(twin);
    } else {
      note(platform::failureText("cannot read the profile list file " + file + ", so the backup " +
                                     twin + " is left as it is",
                                 errno));
    }
    return;
  }
  // A file the reader cannot take whole would make a twin that restores
  // less than it holds: the earlier twin stays.
  ProfileFileContents contents;
  if (!contents.parse(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
      !contents.whole()) {
    note("the profile list file " + file + " cannot be read whole, so the backup " + twin +
         " is left as it is");
    return;
  }
  // The twin is never replaced by a file with fewer entries than it holds:
  // after a damaged file was moved aside, the new file holds less, and the
  // twin is then the last whole copy of the user's profiles.
  if (contents.usedEntries() < kept) {
    note("the profile list file " + file + " holds fewer profiles than the backup " + twin +
         ", which is left as it is");
    return;
  }
  // Every view backs up; a twin that is already the copy is not rewritten.
  if (twinHolds(file, twin, bytes)) return;
  // Written as the list is: whole beside it, then renamed over the twin (a
  // link in its place is replaced, never followed).
  std::string reason;
  if (!platform::replaceFileContents(
          twin, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
          &reason)) {
    note(reason);
  }
}

void restore(const std::string& file, const std::string& twin) {
  // One rename replaces the file, so there is no moment without one; with
  // no twin the state backed up was "no file".
  if (platform::entryExists(twin)) {
    if (platform::renameFile(twin, file)) platform::syncFolder(platform::preferencesDirectory());
  } else {
    platform::removeFile(file);
  }
}

}  // namespace

void VXPListSwapProfile(SwapMode mode) {
  if (VXPListIsAdminProfile() == 0) return;
  std::string file = profileListPath();
  std::string twin = profileTwinPath();
  switch (mode) {
    case kSwapBackUp:
      // Every discovery starts here: what writes of the list, of the twin
      // and of the probe that were killed left is removed.
      platform::removeStaleTemporaries(file);
      platform::removeStaleTemporaries(twin);
      backUp(file, twin);
      break;
    case kSwapDrop:
      platform::removeFile(twin);
      break;
    case kSwapRestore: {
      // Restoring replaces the list: no other dialog's change may come
      // between. A backup writes only the twin, whole, and waits for none.
      const ProfileFileLock lock;
      if (!lock.acquired()) {
        note(profileLockBusyText());
        return;
      }
      restore(file, twin);
      break;
    }
    default:
      break;
  }
}

int32_t VXPListRemove(RemovedFile which) {
  if (VXPListIsAdminProfile() == 0) return 0;
  const ProfileFileLock lock;
  if (!lock.acquired()) return 0;
  switch (which) {
    case kRemoveTwin:
      return platform::removeFile(profileTwinPath()) ? 1 : 0;
    case kRemoveProfileList:
      return platform::removeFile(profileListPath()) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t VXPListExistProfile() {
  if (VXPListIsAdminProfile() == 0) return 0;
  return platform::openForReading(profileListPath()).valid() ? 1 : 0;
}

}  // namespace ZR_NS
