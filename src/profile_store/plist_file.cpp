/*
 * Reads, normalises and writes the three class lists of the profile list file. List reads go
 * through ProfileFileContents, which is checked for completeness before anything is stored, and
 * end in VXPlistCheckWithInMenu_Dict so that iNum matches the used slots. List writes pass the
 * VXPListIsAdminProfile probe, then writeProfileFile serialises all three lists and replaces the
 * file whole. The functions on ValueRef work on the dictionary form of the same data. No function
 * here takes the lock, so a caller that reads, changes and writes back needs a ProfileFileLock
 * around the whole sequence.
 */
#include "profile_store/plist_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/property_list.h"
#include "profile_store/name_text.h"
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

// Only fields the file holds are stored, so the others keep what the caller had in the list. On -1
// the list is untouched.
int32_t readOneClass(ProfileList* list, ListClass classIndex, bool directConnection) {
  if (!list || !profileClassKey(classIndex)) return -1;
  ProfileFileContents file;
  if (!file.read(profileListPath()) || !file.complete(classIndex)) return -1;
  if (directConnection) {
    // Skips slots in state kStateFoundHidden and moves later ones forward, while iNum is still
    // taken from the file. With three used slots, one of them hidden, two are stored but iNum says
    // 3; the check below recounts.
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
  // The order must follow listClassNumber, which indexes this array below.
  ProfileList* lists[kClassCount] = {rgb, sim, dst};
  for (ProfileList* list : lists) {
    if (!list) return -1;
  }
  ProfileFileContents file;
  // One read serves all three classes, so they come from the same state of the file.
  if (!file.read(profileListPath())) return -1;
  // Every class is checked before anything is stored.
  for (ListClass listClass : kListClasses) {
    if (!file.complete(listClass)) return -1;
  }
  for (ListClass listClass : kListClasses) {
    ProfileList* list = lists[listClassNumber(listClass)];
    file.store(listClass, list);
    VXPlistCheckWithInMenu_Dict(list);
  }
  return 0;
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
    if (!list) return -1;
  }
  const std::string path = profileListPath();
  if (path.empty()) return -1;
  // Runs before the comparison below, so leftovers go even when the file itself needs no write.
  platform::removeStaleTemporaries(path, kStaleTemporaryAge);
  const std::string text = profileFileText(lists);
  // Most merges change nothing (a silent printer's failed walk, every time
  // a dialog opens): the file is then left as it is, without the syncs.
  std::vector<uint8_t> current;
  // A file that cannot be read, such as one not yet made, counts as different and is written.
  if (platform::readRegularFile(path, &current) &&
      std::string_view(reinterpret_cast<const char*>(current.data()), current.size()) == text) {
    return 0;
  }
  return platform::replaceFileContents(path, text) ? 0 : -1;
}

int32_t VXPListWriteProfile_All(const ProfileList* rgb, const ProfileList* sim,
                                const ProfileList* dst) {
  if (!rgb || !sim || !dst) return -1;
  // The folder a Linux home lacks until the first write.
  platform::ensurePreferencesDirectory();
  if (VXPListIsAdminProfile() == 0) return -1;
  return writeProfileFile(rgb, sim, dst);
}

int32_t VXPListWriteProfile_Dict(const ProfileList* list, ListClass classIndex, ProfileList* rgbOut,
                                 ProfileList* simOut, ProfileList* dstOut) {
  // Returns the rejected index's own number, not -1, so callers should test for nonzero.
  if (!isListClass(classIndex)) return listClassNumber(classIndex);
  if (!list) return -1;
  ProfileList files[kClassCount] = {};
  // The result is not needed: a failed read stores nothing, so the lists stay zeroed and a first
  // write puts two empty lists beside the given one.
  VXPListReadProfile_All(&files[0], &files[1], &files[2]);
  ProfileList* outs[kClassCount] = {rgbOut, simOut, dstOut};
  for (int c = 0; c < kClassCount; ++c) {
    // Runs before *list is copied, so list must not be one of the output lists.
    if (outs[c]) *outs[c] = files[c];
  }
  const int32_t slot = listClassNumber(classIndex);
  files[slot] = *list;
  int32_t status = VXPListWriteProfile_All(&files[0], &files[1], &files[2]);
  // The output for this class shows the new list even when the write failed; only the status
  // tells.
  if (outs[slot]) *outs[slot] = *list;
  return status;
}

int32_t VXPListIsAdminProfile() {
  std::string path = profileListPath();
  if (path.empty()) return 0;
  // Asked before the open, which creates a missing file; otherwise the probe could not tell its
  // own empty file from a real one and would remove the user's list. Opening for append leaves
  // existing contents as they are.
  bool existed = platform::fileExists(path);
  platform::FileDescriptor fd = platform::openForAppendCreating(path);
  if (!fd.valid()) return 0;
  fd.close();
  if (!existed) platform::removeFile(path);
  return 1;
}

int32_t VXPListMappingGetMainDict_FromPlist(ValueRef* rgb, ValueRef* sim, ValueRef* dst) {
  ValueRef* outs[kClassCount] = {rgb, sim, dst};
  ValueRef top = platform::readPropertyListFile(profileListPath());
  if (!isDictionary(top)) return -1;
  for (int c = 0; c < kClassCount; ++c) {
    ValueRef classDict = top->get(kProfileClassKeys[c]);
    if (!isDictionary(classDict)) return -1;
    // A null output is skipped, but its class must still be present for the call to succeed.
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
