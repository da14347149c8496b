#include "profile_store/plist_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/property_list.h"
#include "profile_store/file_failure.h"
#include "profile_store/name_text.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/profile_file_reader.h"
#include "profile_store/profile_file_schema.h"
#include "profile_store/profile_file_writer.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

using platform::Value;
using platform::ValueRef;

namespace {

// "%s%04d": the field's key and the slot number in four digits.
struct EntryKey {
  // The 8 extra bytes cover the four slot digits and the terminating zero; slot 7 gives the key
  // followed by 0007, the form entrySlot parses back.
  char text[kProfileNameBytes + 8];
  EntryKey(const char* key, int slot) { std::snprintf(text, sizeof text, "%s%04d", key, slot); }
};

bool isDictionary(const ValueRef& v) {
  return v && v->isDictionary();
}

// The number under key as a 32-bit signed integer; false when there is none.
bool readNumber(const ValueRef& dict, const char* key, int32_t* out) {
  if (!isDictionary(dict) || !key) return false;
  // Integers keep their low 32 bits, so 4294967297 reads as 1; a real is truncated toward zero, so
  // 2.9 reads as 2, and a non-finite one counts as no number.
  return int32FromFileValue(dict->get(key), out);
}

std::string pathWithSuffix(const char* suffix) {
  std::string folder = platform::preferencesDirectory();
  if (folder.empty()) return {};
  return folder + "/" + kVendorPrefix + suffix;
}

// Records why the file gave no lists and answers -1, keeping errno.
int32_t refused(std::string reason) {
  const int error = errno;
  noteProfileFileFailure(std::move(reason));
  errno = error;
  return -1;
}

// Why a read of the file at path gave nothing.
std::string readFailureText(const ProfileFileContents& file, const std::string& path) {
  if (file.readError() == ENOENT) return "there is no profile list file " + path + " yet";
  if (file.readError() != 0) {
    const int error =
        file.readError() == ProfileFileContents::kNotARegularFile ? 0 : file.readError();
    return platform::failureText("cannot read the profile list file " + path, error);
  }
  return "the profile list file " + path + " is damaged: it is no property-list dictionary";
}

std::string incompleteText(const std::string& path, ListClass listClass) {
  return "the profile list file " + path + " is damaged: its " +
         kProfileClassKeys[listClassNumber(listClass)] + " list is missing or incomplete";
}

// Reads all three lists from the file at path into the caller's lists:
// 0, or -1 (with the reason noted) and the lists untouched.
int32_t readAllFrom(ProfileFileContents* file, const std::string& path, ProfileList* const* lists) {
  if (!file->read(path)) return refused(readFailureText(*file, path));
  // Every class is checked before anything is stored.
  for (ListClass listClass : kListClasses) {
    if (!file->complete(listClass)) return refused(incompleteText(path, listClass));
  }
  for (ListClass listClass : kListClasses) {
    ProfileList* list = lists[listClassNumber(listClass)];
    file->store(listClass, list);
    VXPlistCheckWithInMenu_Dict(list);
  }
  return 0;
}

// The suffix of a file moved aside: ".unreadable-YYYYMMDD-HHMMSS", local time.
std::string setAsideSuffix() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  char stamp[32] = "00000000-000000";
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(kSetAsideInfix) + stamp;
}

// Before a write replaces the file: what is there must be either nothing,
// the profile lists whole, or moved aside. False (reason noted) when the
// file cannot be read or moved: the write must then not happen. *same is
// set when the file already holds text.
bool prepareForReplacing(const std::string& path, std::string_view text, bool* same) {
  *same = false;
  std::vector<uint8_t> current;
  if (!platform::readRegularFile(path, &current)) {
    if (errno == ENOENT) return true;
    refused(platform::failureText("cannot read the profile list file " + path +
                                      " before replacing it, so it is left as it is",
                                  errno));
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(current.data()), current.size());
  if (bytes == text) {
    *same = true;
    return true;
  }
  // An empty file holds nothing to keep (a write that never began).
  ProfileFileContents file;
  if (bytes.empty() || (file.parse(bytes) && file.whole())) return true;
  std::string movedTo, reason;
  if (!platform::moveAside(path, setAsideSuffix(), &movedTo, &reason)) {
    refused("the profile list file " + path + " cannot be read whole and " + reason +
            ", so it is left as it is");
    return false;
  }
  noteProfileFileSetAside(movedTo);
  return true;
}

int32_t readOneClass(ProfileList* list, ListClass classIndex, bool directConnection) {
  if (!list || !profileClassKey(classIndex)) return refused("no list to read into");
  ProfileFileContents file;
  const std::string path = profileListPath();
  if (!file.read(path)) return refused(readFailureText(file, path));
  if (!file.complete(classIndex)) return refused(incompleteText(path, classIndex));
  if (directConnection) {
    file.storeForDirectConnection(classIndex, list);
  } else {
    file.store(classIndex, list);
  }
  VXPlistCheckWithInMenu_Dict(list);
  return 0;
}

}  // namespace

const char* profileClassKey(ListClass classIndex) {
  return isListClass(classIndex) ? kProfileClassKeys[listClassNumber(classIndex)] : nullptr;
}

std::string profileListPath() {
  return pathWithSuffix(kProfileFileSuffix);
}
std::string profileTwinPath() {
  return pathWithSuffix(kProfileTwinSuffix);
}

void ReadDictionaryIntEntry(const ValueRef& dict, const char* key, int32_t* out) {
  if (!out) return;
  int32_t value = 0;
  if (readNumber(dict, key, &value)) *out = value;
}

void ReadDictionaryStringEntry(const ValueRef& dict, const char* key, char* dst, size_t length) {
  // A zero length has to stop here, because copyStoredName computes length - 1, which would wrap
  // to a huge size.
  if (!dst || length == 0 || !key || !isDictionary(dict)) return;
  ValueRef v = dict->get(key);
  if (!v || !v->isString()) return;
  copyStoredName(v->stringValue(), dst, length);
}

ValueRef CreatePropsDictionary(ListClass classIndex, const ProfileList* list) {
  if (!list || !profileClassKey(classIndex)) return nullptr;
  ValueRef entries[kProfileFieldCount];
  for (auto& e : entries) e = Value::dictionary();
  // Empty slots are written too, and iNum is stored below as the list states it, without a
  // recount.
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    const ProfileItem& item = list->litem[slot];
    for (int f = 0; f < kProfileFieldCount; ++f) {
      EntryKey key(kProfileFields[f].key, slot);
      // A field has either a number accessor or a name member; a null accessor marks a name field.
      if (kProfileFields[f].number) {
        entries[f]->set(key.text, Value::integer(kProfileFields[f].number(item)));
        continue;
      }
      // A name fills at most its field, terminated or not.
      const char* name = item.*kProfileFields[f].name;
      std::string_view text(name, strnlen(name, kProfileNameBytes));
      std::string scratch;
      if (isValidUtf8(text)) {
        // The view may point into scratch or into the list, so the dictionary gets a string of its
        // own.
        entries[f]->set(key.text, Value::string(std::string(storableName(text, &scratch))));
      }
    }
  }
  ValueRef classDict = Value::dictionary();
  classDict->set(kCountKey, Value::integer(list->iNum));
  for (int f = 0; f < kProfileFieldCount; ++f) classDict->set(kProfileFields[f].key, entries[f]);
  return classDict;
}

// Leaves a list whose iNum counts its used slots as it is; otherwise moves
// the used slots to the front in order, zero-fills the rest and sets iNum to
// their count.
void VXPlistCheckWithInMenu_Dict(ProfileList* list) {
  if (!list) return;
  int32_t used = 0;
  for (const ProfileItem& item : list->litem) {
    if (item.iInMenu != kStateEmpty) ++used;
  }
  if (used == list->iNum) return;
  // A used slot behind an empty one would be cut off by the zero-fill, and
  // the next read would cut again: move the used slots to the front first,
  // in their order.
  int32_t packed = 0;
  // With slots 0, 2 and 5 used and iNum 5, slot 2 moves to 1 and slot 5 to 2; slots 3 onward are
  // then zeroed and iNum becomes 3. packed never passes slot, so no used slot is overwritten
  // before it has been moved.
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    if (list->litem[slot].iInMenu == kStateEmpty) continue;
    if (slot != packed) list->litem[packed] = list->litem[slot];
    ++packed;
  }
  for (int slot = used; slot < kProfileSlots; ++slot) list->litem[slot] = ProfileItem{};
  list->iNum = used;
}

int32_t VXPListReadProfile_All(ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  ProfileList* lists[kClassCount] = {rgb, sim, dst};
  for (ProfileList* list : lists) {
    if (!list) return refused("no list to read into");
  }
  ProfileFileContents file;
  return readAllFrom(&file, profileListPath(), lists);
}

bool profileFileNotWhole() {
  ProfileFileContents file;
  if (!file.read(profileListPath())) return file.readError() == 0;
  return !file.whole();
}

FileForChange readProfileFileForChange(ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  ProfileList* lists[kClassCount] = {rgb, sim, dst};
  for (ProfileList* list : lists) {
    if (!list) {
      refused("no list to read into");
      return FileForChange::Unreadable;
    }
  }
  ProfileFileContents file;
  if (readAllFrom(&file, profileListPath(), lists) != 0) {
    if (file.readError() == ENOENT) return FileForChange::Absent;
    return file.readError() != 0 ? FileForChange::Unreadable : FileForChange::NotWhole;
  }
  return file.whole() ? FileForChange::Read : FileForChange::NotWhole;
}

int32_t VXPListReadProfile_Dict(ProfileList* list, ListClass classIndex) {
  return readOneClass(list, classIndex, false);
}

int32_t VXPListReadProfile_Dict_Pap(ProfileList* list, ListClass classIndex) {
  return readOneClass(list, classIndex, true);
}

int32_t writeProfileFile(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst) {
  const ProfileList* const lists[kClassCount] = {rgb, sim, dst};
  for (const ProfileList* list : lists) {
    if (!list) return refused("no list to write");
  }
  const std::string path = profileListPath();
  if (path.empty()) return refused("the home folder is not known");
  // Reading what is there and replacing it is one change among the dialogs.
  const ProfileFileLock lock;
  if (!lock.acquired()) return refused(profileLockBusyText());
  platform::removeStaleTemporaries(path, kStaleTemporaryAge);
  const std::string text = profileFileText(lists);
  // Most merges change nothing (a silent printer's failed walk, every time
  // a dialog opens): the file is then left as it is, without the syncs.
  bool same = false;
  if (!prepareForReplacing(path, text, &same)) return -1;
  if (same) return 0;
  std::string reason;
  if (!platform::replaceFileContents(path, text, &reason)) return refused(reason);
  return 0;
}

int32_t VXPListWriteProfile_All(const ProfileList* rgb, const ProfileList* sim,
                                const ProfileList* dst) {
  if (!rgb || !sim || !dst) return refused("no list to write");
  const ProfileFileLock lock;
  if (!lock.acquired()) return refused(profileLockBusyText());
  // The folder a Linux home lacks until the first write.
  std::string reason;
  if (!platform::ensurePreferencesDirectory(&reason)) return refused(reason);
  if (VXPListIsAdminProfile() == 0) return -1;
  return writeProfileFile(rgb, sim, dst);
}

int32_t VXPListWriteProfile_Dict(const ProfileList* list, ListClass classIndex, ProfileList* rgbOut,
                                 ProfileList* simOut, ProfileList* dstOut) {
  if (!isListClass(classIndex)) return listClassNumber(classIndex);
  if (!list) return refused("no list to write");
  // The other classes come from the file as it is under the lock; a file
  // that exists but cannot be read stands for no empty lists.
  const ProfileFileLock lock;
  if (!lock.acquired()) return refused(profileLockBusyText());
  ProfileList files[kClassCount] = {};
  if (readProfileFileForChange(&files[0], &files[1], &files[2]) == FileForChange::Unreadable) {
    return -1;
  }
  ProfileList* outs[kClassCount] = {rgbOut, simOut, dstOut};
  for (int c = 0; c < kClassCount; ++c) {
    if (outs[c]) *outs[c] = files[c];
  }
  const int32_t slot = listClassNumber(classIndex);
  files[slot] = *list;
  int32_t status = VXPListWriteProfile_All(&files[0], &files[1], &files[2]);
  if (outs[slot]) *outs[slot] = *list;
  return status;
}

namespace {

// The probe on a file that is there: it opens for writing as it is.
int32_t probeExisting(const std::string& path) {
  platform::FileDescriptor fd = platform::openExistingForWriting(path);
  if (!fd.valid()) {
    refused(
        platform::failureText("cannot open the profile list file " + path + " for writing", errno));
    return 0;
  }
  fd.close();
  return 1;
}

}  // namespace

int32_t VXPListIsAdminProfile() {
  const std::string path = profileListPath();
  if (path.empty()) {
    refused("the home folder is not known");
    return 0;
  }
  const int look = platform::entryError(path);
  if (look == 0) return probeExisting(path);
  // Only "nothing there" lets the probe create anything; any other error
  // leaves the place alone.
  if (look != ENOENT) {
    errno = look;
    refused(platform::failureText("cannot look at the profile list file " + path, look));
    return 0;
  }
  // The test creates a file of its own beside the list, never at the list's
  // name: removing it can never remove another dialog's list (which a
  // dialog may store between the look and the test), so it needs no lock
  // and waits for no other dialog. A kill leaves a temporary that the next
  // discovery removes.
  std::string probe;
  platform::FileDescriptor fd = platform::createTemporaryBeside(path, &probe);
  if (!fd.valid()) {
    refused(
        platform::failureText("cannot create files in " + platform::preferencesDirectory(), errno));
    return 0;
  }
  platform::removeFile(probe);
  fd.close();
  return 1;
}

int32_t VXPListMappingGetMainDict_FromPlist(ValueRef* rgb, ValueRef* sim, ValueRef* dst) {
  ValueRef* outs[kClassCount] = {rgb, sim, dst};
  const std::string path = profileListPath();
  ValueRef top = platform::readPropertyListFile(path);
  if (!isDictionary(top)) {
    return refused("the profile list file " + path + " cannot be read as a property list");
  }
  for (int c = 0; c < kClassCount; ++c) {
    ValueRef classDict = top->get(kProfileClassKeys[c]);
    if (!isDictionary(classDict)) return refused(incompleteText(path, kListClasses[c]));
    if (outs[c]) *outs[c] = classDict->deepCopy();
  }
  return 0;
}

int32_t VXPListMappingGetSubDict(const ValueRef& classDict, ValueRef* index, ValueRef* inMenu,
                                 ValueRef* profileClass, ValueRef* fileName, ValueRef* profileName,
                                 ValueRef* location, int32_t* count) {
  // In kProfileFields order, which is the order of the lookups.
  ValueRef* outs[kProfileFieldCount] = {index,    inMenu,      profileClass,
                                        fileName, profileName, location};
  if (!isDictionary(classDict)) return -1;
  for (int f = 0; f < kProfileFieldCount; ++f) {
    ValueRef entry = classDict->get(kProfileFields[f].key);
    if (!isDictionary(entry)) return -1;
    if (outs[f]) *outs[f] = entry;
  }
  // A missing or non-numeric count is no failure, and count may be null.
  ReadDictionaryIntEntry(classDict, kCountKey, count);
  return 0;
}

}  // namespace ZR_NS
