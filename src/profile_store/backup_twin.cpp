#include "profile_store/backup_twin.h"

#include <cstdint>
#include <vector>

#include "platform/os/files.h"
#include "profile_store/plist_file.h"

namespace ZR_NS {

namespace {

// True when the twin is a file of its own (not a link, not the file itself
// under a second name) that holds the file's bytes already.
bool twinHoldsTheFile(const std::string& file, const std::string& twin) {
  if (platform::isSymbolicLink(twin)) return false;
  const auto fileStamp = platform::fileStamp(file);
  const auto twinStamp = platform::fileStamp(twin);
  if (!fileStamp || !twinStamp || fileStamp->size != twinStamp->size) return false;
  if (fileStamp->device == twinStamp->device && fileStamp->inode == twinStamp->inode) return false;
  std::vector<uint8_t> fileBytes, twinBytes;
  return platform::readRegularFile(file, &fileBytes) &&
         platform::readRegularFile(twin, &twinBytes) && fileBytes == twinBytes;
}

void backUp(const std::string& file, const std::string& twin) {
  // Every view backs up; a twin that is already the copy is not rewritten.
  if (twinHoldsTheFile(file, twin)) return;
  // Removes a link itself; the new twin is never created through one.
  platform::removeFile(twin);
  platform::FileDescriptor from = platform::openForReading(file);
  if (!from.valid()) return;
  platform::FileDescriptor to = platform::createExclusive(twin);
  if (!to.valid()) return;
  // A copy cut short (a full disk) is no backup: restoring it would put a
  // broken file in place, so the twin stays deleted as when it cannot open.
  const bool copied = platform::copyChunked(from.get(), to.get());
  if (!to.close() || !copied) platform::removeFile(twin);
}

void restore(const std::string& file, const std::string& twin) {
  // One rename replaces the file, so there is no moment without one; with
  // no twin the state backed up was "no file".
  if (platform::entryExists(twin)) {
    platform::renameFile(twin, file);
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
      backUp(file, twin);
      break;
    case kSwapDrop:
      platform::removeFile(twin);
      break;
    case kSwapRestore:
      restore(file, twin);
      break;
    default:
      break;
  }
}

int32_t VXPListRemove(RemovedFile which) {
  if (VXPListIsAdminProfile() == 0) return 0;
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
