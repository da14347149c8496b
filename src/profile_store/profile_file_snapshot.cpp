#include "profile_store/profile_file_snapshot.h"

#include <new>
#include <utility>

#include "platform/os/files.h"
#include "profile_store/per_thread.h"
#include "profile_store/plist_file.h"

namespace ZR_NS {

namespace {

// The reading for a direct connection from the plain reading of the same
// class: the plain reading keeps the file's slots (normalised), so leaving
// out the walk-only entries and showing found ones as unconfirmed gives the
// same list. (Only a damaged file whose count is off by exactly its number
// of walk-only entries and that has gaps between its entries reads
// differently: compacted here, with the gaps there.)
void directConnectionList(const ProfileList& plain, ProfileList* out) {
  *out = ProfileList{};
  int32_t n = 0;
  for (const ProfileItem& item : plain.litem) {
    if (item.iInMenu == kStateFoundHidden) continue;
    ProfileItem& copy = out->litem[n++] = item;
    if (copy.iInMenu == kStateFoundShown) copy.iInMenu = kStateUnconfirmedShown;
  }
  out->iNum = plain.iNum;
  VXPlistCheckWithInMenu_Dict(out);
}

}  // namespace

ProfileFileSnapshot::ProfileFileSnapshot(FileClock clock)
    : clock_(clock ? std::move(clock) : FileClock(platform::fileClockNow)) {}
ProfileFileSnapshot::~ProfileFileSnapshot() = default;

const ProfileList* ProfileFileSnapshot::plainList(ListClass classIndex) {
  if (!profileClassKey(classIndex)) return nullptr;
  if (!lists_) {
    lists_.reset(new (std::nothrow) ProfileList[kClassCount]());
    if (!lists_) return nullptr;
  }
  if (!readAll_) {
    readAll_ = true;
    // One read answers every class of a whole file.
    const std::optional<platform::FileStamp> before = platform::fileStamp(profileListPath());
    if (VXPListReadProfile_All(&lists_[listClassNumber(kClassRGB)],
                               &lists_[listClassNumber(kClassSIM)],
                               &lists_[listClassNumber(kClassDST)]) == 0) {
      allRead_ = true;
      for (int32_t& status : status_) status = 0;
      if (before && platform::stampSettled(*before, clock_()) &&
          platform::fileStamp(profileListPath()) == before) {
        stamp_ = before;
      }
    } else if (!platform::fileExists(profileListPath())) {
      for (int32_t& status : status_) status = -1;
    }
  }
  // A file that lacks a class may still hold the others: each is read alone.
  const int32_t slot = listClassNumber(classIndex);
  if (status_[slot] == kNotRead) {
    lists_[slot] = ProfileList{};
    status_[slot] = VXPListReadProfile_Dict(&lists_[slot], classIndex);
  }
  return status_[slot] == 0 ? &lists_[slot] : nullptr;
}

int32_t ProfileFileSnapshot::readClass(ListClass classIndex, ProfileList* list) {
  const ProfileList* plain = list ? plainList(classIndex) : nullptr;
  if (!plain) return -1;
  *list = *plain;
  return 0;
}

int32_t ProfileFileSnapshot::readClassForDirectConnection(ListClass classIndex, ProfileList* list) {
  const ProfileList* plain = list ? plainList(classIndex) : nullptr;
  if (!plain) return -1;
  directConnectionList(*plain, list);
  return 0;
}

int32_t ProfileFileSnapshot::readAll(ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  if (!rgb || !sim || !dst || !plainList(kClassRGB) || !allRead_) return -1;
  *rgb = lists_[listClassNumber(kClassRGB)];
  *sim = lists_[listClassNumber(kClassSIM)];
  *dst = lists_[listClassNumber(kClassDST)];
  return 0;
}

int32_t ProfileFileSnapshot::readAllIfFileUnchanged(ProfileList* rgb, ProfileList* sim,
                                                    ProfileList* dst) {
  if (!allRead_ || !stamp_ || platform::fileStamp(profileListPath()) != stamp_) return -1;
  return readAll(rgb, sim, dst);
}

void ProfileFileSnapshot::forget() {
  stamp_.reset();
  readAll_ = false;
  allRead_ = false;
  for (int32_t& status : status_) status = kNotRead;
}

namespace {

// A reading belongs to the thread whose call made it: the background
// discovery's merge never sees the main thread's, nor the other way round.
struct ThreadReading {
  int depth = 0;
  ProfileFileSnapshot* reading = nullptr;
};
// Never destroyed: a discovery given up at exit may still hold its thread.
PerThread<ThreadReading>& threadReadings() {
  static auto* values = new PerThread<ThreadReading>;
  return *values;
}

}  // namespace

ProfileFileReading::ProfileFileReading(FileClock clock) {
  ThreadReading& mine = threadReadings().mine();
  if (mine.depth++ == 0) mine.reading = new (std::nothrow) ProfileFileSnapshot(std::move(clock));
}

ProfileFileReading::~ProfileFileReading() {
  ThreadReading& mine = threadReadings().mine();
  if (--mine.depth == 0) {
    delete mine.reading;
    mine.reading = nullptr;
  }
}

ProfileFileSnapshot* ProfileFileReading::current() {
  return threadReadings().mine().reading;
}

void forgetProfileFileReading() {
  if (ProfileFileSnapshot* reading = threadReadings().mine().reading) reading->forget();
}

int32_t readProfileClass(ProfileList* list, ListClass classIndex) {
  if (ProfileFileSnapshot* file = ProfileFileReading::current()) {
    return file->readClass(classIndex, list);
  }
  return VXPListReadProfile_Dict(list, classIndex);
}

int32_t readProfileLists(ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  if (ProfileFileSnapshot* file = ProfileFileReading::current())
    return file->readAll(rgb, sim, dst);
  return VXPListReadProfile_All(rgb, sim, dst);
}

FileForChange readProfileListsForChange(ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  ProfileFileSnapshot* file = ProfileFileReading::current();
  if (file && file->readAllIfFileUnchanged(rgb, sim, dst) == 0) return FileForChange::Read;
  return readProfileFileForChange(rgb, sim, dst);
}

}  // namespace ZR_NS
