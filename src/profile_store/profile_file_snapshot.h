// The profile list file read once for a host call that asks for its lists
// several times (restore looks up each stored profile choice, the menus are
// built from all three lists, the profile window reads all three lists),
// instead of once per question.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/os/files.h"

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

// The clock the file's times are compared with: platform::fileClockNow,
// or in tests one set ahead of the file's times instead of waiting for them.
using FileClock = std::function<int64_t()>;

class ProfileFileSnapshot {
 public:
  // Reads nothing until a list is asked for; what it reads then stays as
  // read for the object's life (a write meanwhile is not seen).
  explicit ProfileFileSnapshot(FileClock clock = platform::fileClockNow);
  ~ProfileFileSnapshot();
  ProfileFileSnapshot(const ProfileFileSnapshot&) = delete;
  ProfileFileSnapshot& operator=(const ProfileFileSnapshot&) = delete;

  // As VXPListReadProfile_Dict into a zero-filled list: 0 with the class's
  // list in *list, or -1 with *list unchanged.
  int32_t readClass(ListClass classIndex, ProfileList* list);
  // As VXPListReadProfile_Dict_Pap into a zero-filled list (the reading for
  // printers connected directly: walk-only entries left out, entries found
  // on the printer shown as unconfirmed).
  int32_t readClassForDirectConnection(ListClass classIndex, ProfileList* list);
  // As VXPListReadProfile_All into zero-filled lists: 0 with every list, or
  // -1 with the lists unchanged when the file lacks any of them.
  int32_t readAll(ProfileList* rgb, ProfileList* sim, ProfileList* dst);
  // As readAll, but only from what was already read and only while the file
  // is provably the one read (same inode, size and times, and changed long
  // enough before the read that a later change would show); -1 otherwise,
  // so that the caller reads the file itself.
  int32_t readAllIfFileUnchanged(ProfileList* rgb, ProfileList* sim, ProfileList* dst);
  // Drops what was read: the next question reads the file again.
  void forget();

 private:
  // The class's list as read, or null when the file holds none.
  const ProfileList* plainList(ListClass classIndex);

  static constexpr int32_t kNotRead = 1;
  bool readAll_ = false;
  bool allRead_ = false;  // the one read of the whole file succeeded
  int32_t status_[3] = {kNotRead, kNotRead, kNotRead};
  std::unique_ptr<ProfileList[]> lists_;
  std::optional<platform::FileStamp> stamp_;  // of the whole file as read
  FileClock clock_;
};

// The reading of one host call (restore, save, the view request, the
// profile window's opening or OK): while one lives, the profile menus, the
// stored profile choices and the window's opening all ask its snapshot, so
// the file is read once for the call. Nested ones share the outermost. When
// this process has changed the file (the lock of every change is released)
// the snapshot forgets what it read, so that later questions see the change.
class ProfileFileReading {
 public:
  // The clock serves the outermost reading, whose snapshot nested ones share.
  explicit ProfileFileReading(FileClock clock = platform::fileClockNow);
  ~ProfileFileReading();
  ProfileFileReading(const ProfileFileReading&) = delete;
  ProfileFileReading& operator=(const ProfileFileReading&) = delete;

  // The snapshot of the reading in progress, or null outside every one.
  static ProfileFileSnapshot* current();
};

// Has the reading in progress, if any, read the file again at the next
// question: this process has just changed it.
void forgetProfileFileReading();

// As VXPListReadProfile_Dict and VXPListReadProfile_All, through the
// reading in progress when there is one.
int32_t readProfileClass(ProfileList* list, ListClass classIndex);
int32_t readProfileLists(ProfileList* rgb, ProfileList* sim, ProfileList* dst);
// As readProfileFileForChange, for a change made under the file's lock: the
// reading in progress serves only while the file is provably the one read
// (a reading of a whole file).
FileForChange readProfileListsForChange(ProfileList* rgb, ProfileList* sim, ProfileList* dst);

}  // namespace ZR_NS
