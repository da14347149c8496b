#include "profile_store/plist_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/property_list.h"
#include "profile_store/name_text.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

using platform::Value;
using platform::ValueRef;

namespace {

// One field of a slot as the file holds it: an integer or a 32-byte name.
struct FieldSpec {
  const char* key;
  int32_t ProfileItem::*number;
  char (ProfileItem::*name)[kProfileNameBytes];
};

// In reading order; the entry dictionaries of a class in the same order.
constexpr FieldSpec kFields[] = {
    {cIndexOnDeviceKey, &ProfileItem::iIndexOnDevice, nullptr},
    {cInMenuKey, &ProfileItem::iInMenu, nullptr},
    {cProfileClassKey, &ProfileItem::iProfileClass, nullptr},
    {cFileNameKey, nullptr, &ProfileItem::FileName},
    {cProfileNameKey, nullptr, &ProfileItem::ProfileName},
    {cLocationKey, &ProfileItem::iLocation, nullptr},
};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));
constexpr int kInMenuField = 1;

constexpr const char* kClassKeys[kClassCount] = {kClassKeyRGB, kClassKeySIM, kClassKeyDST};

// "%s%04d": the field's key and the slot number in four digits.
struct EntryKey {
  char text[kProfileNameBytes + 8];
  EntryKey(const char* key, int slot) { std::snprintf(text, sizeof text, "%s%04d", key, slot); }
};

// A class dictionary with its six entry dictionaries, in kFields order.
struct ClassDictionaries {
  ValueRef classDict;
  ValueRef entries[kFieldCount];
};

bool isDictionary(const ValueRef& v) {
  return v && v->isDictionary();
}

// True when top holds the class and the class all six entry dictionaries.
bool lookUpClass(const ValueRef& top, int32_t classIndex, ClassDictionaries* out) {
  const char* key = profileClassKey(classIndex);
  if (!key || !isDictionary(top)) return false;
  out->classDict = top->get(key);
  if (!isDictionary(out->classDict)) return false;
  for (int f = 0; f < kFieldCount; ++f) {
    out->entries[f] = out->classDict->get(kFields[f].key);
    if (!isDictionary(out->entries[f])) return false;
  }
  return true;
}

// The number under key as a 32-bit signed integer; false when there is none.
bool readNumber(const ValueRef& dict, const char* key, int32_t* out) {
  if (!isDictionary(dict) || !key) return false;
  ValueRef v = dict->get(key);
  if (!v || !v->isNumber()) return false;
  if (v->type() == Value::Type::Real) {
    double d = v->realValue();
    // Out of range of a 64-bit integer the conversion has no value.
    if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) return false;
  }
  // Integers arrive as their 64-bit two's complement; the low 32 bits are
  // the value that was written.
  *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v->integerValue())));
  return true;
}

void readField(const ValueRef& entryDict, const FieldSpec& field, int slot, ProfileItem* item) {
  EntryKey key(field.key, slot);
  if (field.number) {
    ReadDictionaryIntEntry(entryDict, key.text, &(item->*field.number));
  } else {
    ReadDictionaryStringEntry(entryDict, key.text, item->*field.name, kProfileNameBytes);
  }
}

void readCount(const ClassDictionaries& d, ProfileList* list) {
  ReadDictionaryIntEntry(d.classDict, kCountKey, &list->iNum);
}

void readClass(const ClassDictionaries& d, ProfileList* list) {
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    for (int f = 0; f < kFieldCount; ++f)
      readField(d.entries[f], kFields[f], slot, &list->litem[slot]);
  }
  readCount(d, list);
  VXPlistCheckWithInMenu_Dict(list);
}

// Leaves out the file's entries in state 2 and shows state 4 as 6.
void readClassForDirectConnection(const ClassDictionaries& d, ProfileList* list) {
  int out = 0;
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    ProfileItem* item = &list->litem[out];
    int32_t state = 0;
    if (readNumber(d.entries[kInMenuField], EntryKey(cInMenuKey, slot).text, &state)) {
      if (state == kStateFoundHidden) continue;
      item->iInMenu = state == kStateFoundShown ? kStateUnconfirmedShown : state;
    }
    for (int f = 0; f < kFieldCount; ++f) {
      if (f != kInMenuField) readField(d.entries[f], kFields[f], slot, item);
    }
    ++out;
  }
  readCount(d, list);
  VXPlistCheckWithInMenu_Dict(list);
}

std::string pathWithSuffix(const char* suffix) {
  std::string folder = platform::preferencesDirectory();
  if (folder.empty()) return {};
  return folder + "/" + kVendorPrefix + suffix;
}

int32_t readOneClass(ProfileList* list, int32_t classIndex, bool directConnection) {
  if (!list || !profileClassKey(classIndex)) return -1;
  ValueRef top = platform::readPropertyListFile(profileListPath());
  ClassDictionaries d;
  if (!lookUpClass(top, classIndex, &d)) return -1;
  if (directConnection) {
    readClassForDirectConnection(d, list);
  } else {
    readClass(d, list);
  }
  return 0;
}

}  // namespace

const char* profileClassKey(int32_t classIndex) {
  return classIndex >= 0 && classIndex < kClassCount ? kClassKeys[classIndex] : nullptr;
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
  if (!dst || length == 0 || !key || !isDictionary(dict)) return;
  ValueRef v = dict->get(key);
  if (!v || !v->isString()) return;
  std::string_view text = v->stringValue();
  text = text.substr(0, text.find('\0'));
  std::string scratch;
  if (isValidUtf8(text)) {
    text = storableName(text, &scratch);
  } else {
    text = "";  // not a null view: memcpy takes no null pointer, even for no bytes
  }
  size_t n = utf8PrefixLength(text, length - 1);
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

ValueRef CreatePropsDictionary(int32_t classIndex, const ProfileList* list) {
  if (!list || !profileClassKey(classIndex)) return nullptr;
  ValueRef entries[kFieldCount];
  for (auto& e : entries) e = Value::dictionary();
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    const ProfileItem& item = list->litem[slot];
    for (int f = 0; f < kFieldCount; ++f) {
      EntryKey key(kFields[f].key, slot);
      if (kFields[f].number) {
        entries[f]->set(key.text, Value::integer(item.*kFields[f].number));
        continue;
      }
      // A name fills at most its field, terminated or not.
      const char* name = item.*kFields[f].name;
      std::string_view text(name, strnlen(name, kProfileNameBytes));
      std::string scratch;
      if (isValidUtf8(text)) {
        entries[f]->set(key.text, Value::string(std::string(storableName(text, &scratch))));
      }
    }
  }
  ValueRef classDict = Value::dictionary();
  classDict->set(kCountKey, Value::integer(list->iNum));
  for (int f = 0; f < kFieldCount; ++f) classDict->set(kFields[f].key, entries[f]);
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
    if (!list) return -1;
  }
  ValueRef top = platform::readPropertyListFile(profileListPath());
  ClassDictionaries d[kClassCount];
  // Every class is checked before anything is stored.
  for (int c = 0; c < kClassCount; ++c) {
    if (!lookUpClass(top, c, &d[c])) return -1;
  }
  for (int c = 0; c < kClassCount; ++c) readClass(d[c], lists[c]);
  return 0;
}

int32_t VXPListReadProfile_Dict(ProfileList* list, int32_t classIndex) {
  return readOneClass(list, classIndex, false);
}

int32_t VXPListReadProfile_Dict_Pap(ProfileList* list, int32_t classIndex) {
  return readOneClass(list, classIndex, true);
}

int32_t writeProfileFile(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst) {
  const ProfileList* lists[kClassCount] = {rgb, sim, dst};
  ValueRef top = Value::dictionary();
  for (int c = 0; c < kClassCount; ++c) {
    ValueRef classDict = CreatePropsDictionary(c, lists[c]);
    if (!classDict) return -1;
    top->set(kClassKeys[c], classDict);
  }
  top->set(cPlistVersionKey, Value::integer(kPlistVersion));
  std::string xml = platform::serializePropertyList(top);
  std::string path = profileListPath();
  if (xml.empty() || path.empty()) return -1;
  return platform::replaceFileContents(path, xml) ? 0 : -1;
}

int32_t VXPListWriteProfile_All(const ProfileList* rgb, const ProfileList* sim,
                                const ProfileList* dst) {
  if (!rgb || !sim || !dst) return -1;
  // The folder a Linux home lacks until the first write.
  platform::ensurePreferencesDirectory();
  if (VXPListIsAdminProfile() == 0) return -1;
  return writeProfileFile(rgb, sim, dst);
}

int32_t VXPListWriteProfile_Dict(const ProfileList* list, int32_t classIndex, ProfileList* rgbOut,
                                 ProfileList* simOut, ProfileList* dstOut) {
  if (!profileClassKey(classIndex)) return classIndex;
  if (!list) return -1;
  ProfileList files[kClassCount] = {};
  VXPListReadProfile_All(&files[0], &files[1], &files[2]);
  ProfileList* outs[kClassCount] = {rgbOut, simOut, dstOut};
  for (int c = 0; c < kClassCount; ++c) {
    if (outs[c]) *outs[c] = files[c];
  }
  files[classIndex] = *list;
  int32_t status = VXPListWriteProfile_All(&files[0], &files[1], &files[2]);
  if (outs[classIndex]) *outs[classIndex] = *list;
  return status;
}

int32_t VXPListIsAdminProfile() {
  std::string path = profileListPath();
  if (path.empty()) return 0;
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
    ValueRef classDict = top->get(kClassKeys[c]);
    if (!isDictionary(classDict)) return -1;
    if (outs[c]) *outs[c] = classDict->deepCopy();
  }
  return 0;
}

int32_t VXPListMappingGetSubDict(const ValueRef& classDict, ValueRef* index, ValueRef* inMenu,
                                 ValueRef* profileClass, ValueRef* fileName, ValueRef* profileName,
                                 ValueRef* location, int32_t* count) {
  // In kFields order, which is the order of the lookups.
  ValueRef* outs[kFieldCount] = {index, inMenu, profileClass, fileName, profileName, location};
  if (!isDictionary(classDict)) return -1;
  for (int f = 0; f < kFieldCount; ++f) {
    ValueRef entry = classDict->get(kFields[f].key);
    if (!isDictionary(entry)) return -1;
    if (outs[f]) *outs[f] = entry;
  }
  ReadDictionaryIntEntry(classDict, kCountKey, count);
  return 0;
}

}  // namespace ZR_NS
