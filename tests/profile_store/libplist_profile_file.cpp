/*
 * Reads profile lists out of a property list tree and serialises lists back into one, as XML text
 * or in binary form. The tree from readFile goes to readAll or readDict, which first find a
 * class's dictionary and its per-field dictionaries and only then fill the caller's list slot by
 * slot. Both readers share one field table, so a slot's values are found by a key made from the
 * field's key and the slot number. In the other direction, the binary form is made from the
 * finished XML text, so both carry the same values.
 */
#include "libplist_profile_file.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>

#include "platform/os/property_list.h"
#include "platform/values.h"
#include "profile_store/profile_file_reader.h"

namespace ZR_NS::test::reference {

namespace {

using platform::Value;
using platform::ValueRef;

// The flag decides which members may be used: number fields have the two functions and a null
// name, string fields have the member pointer and null functions.
struct Field {
  const char* key;
  bool number;
  int32_t (*integer)(const ProfileItem&);
  void (*setInteger)(ProfileItem&, int32_t);
  char (ProfileItem::*name)[kProfileNameBytes];
};

const Field kFields[] = {
    {cIndexOnDeviceKey, true, [](const ProfileItem& i) { return i.iIndexOnDevice; },
     [](ProfileItem& i, int32_t n) { i.iIndexOnDevice = n; }, nullptr},
    {cInMenuKey, true, [](const ProfileItem& i) { return profileStateNumber(i.iInMenu); },
     [](ProfileItem& i, int32_t n) { i.iInMenu = profileStateOfNumber(n); }, nullptr},
    {cProfileClassKey, true, [](const ProfileItem& i) { return i.iProfileClass; },
     [](ProfileItem& i, int32_t n) { i.iProfileClass = n; }, nullptr},
    {cFileNameKey, false, nullptr, nullptr, &ProfileItem::FileName},
    {cProfileNameKey, false, nullptr, nullptr, &ProfileItem::ProfileName},
    {cLocationKey, true, [](const ProfileItem& i) { return locationNumber(i.iLocation); },
     [](ProfileItem& i, int32_t n) { i.iLocation = locationOfNumber(n); }, nullptr},
};
// Both constants are tied to the table above: the first is its row count, the second the position
// of the cInMenuKey row. Adding or moving a row means changing them too.
constexpr int kFieldCount = 6;
constexpr int kInMenu = 1;

struct ClassDictionaries {
  ValueRef classDict;
  ValueRef entries[kFieldCount];
};

// The slot is padded to four digits, so slot 7 gives the key followed by 0007.
std::string entryKey(const char* key, int slot) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%04d", key, slot);
  return text;
}

bool isDictionary(const ValueRef& v) {
  return v && v->isDictionary();
}

// Fails if the class or even one of its six field dictionaries is missing or is no dictionary. On
// failure the output may be partly filled, so callers drop it.
bool lookUpClass(const ValueRef& top, ListClass classIndex, ClassDictionaries* out) {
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

// A missing or non-numeric value answers false and leaves the output alone; for a real, the
// conversion itself decides the answer.
bool readNumber(const ValueRef& dict, const std::string& key, int32_t* out) {
  const ValueRef v = dict->get(key);
  if (!v || !v->isNumber()) return false;
  if (v->type() == Value::Type::Real) return int32FromFileReal(v->realValue(), out);
  *out = int32FromFileInteger(static_cast<uint64_t>(v->integerValue()));
  return true;
}

void readField(const ValueRef& entries, const Field& field, int slot, ProfileItem* item) {
  const std::string key = entryKey(field.key, slot);
  if (field.number) {
    // Starts from the item's present value, so a read that leaves the number untouched puts the
    // old value back through the setter.
    int32_t number = field.integer(*item);
    ReadDictionaryIntEntry(entries, key.c_str(), &number);
    field.setInteger(*item, number);
  } else {
    ReadDictionaryStringEntry(entries, key.c_str(), item->*field.name, kProfileNameBytes);
  }
}

void readClass(const ClassDictionaries& d, ProfileList* list) {
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    for (int f = 0; f < kFieldCount; ++f)
      readField(d.entries[f], kFields[f], slot, &list->litem[slot]);
  }
  ReadDictionaryIntEntry(d.classDict, kCountKey, &list->iNum);
  VXPlistCheckWithInMenu_Dict(list);
}

// Packs the kept slots together: the write position moves on only after a slot is kept. With slot
// 1 hidden and slots 0 and 2 shown, they land in items 0 and 1.
void readClassForDirectConnection(const ClassDictionaries& d, ProfileList* list) {
  int out = 0;
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    ProfileItem* item = &list->litem[out];
    int32_t state = 0;
    if (readNumber(d.entries[kInMenu], entryKey(cInMenuKey, slot), &state)) {
      const ProfileState code = profileStateOfNumber(state);
      if (code == kStateFoundHidden) continue;
      item->iInMenu = code == kStateFoundShown ? kStateUnconfirmedShown : code;
    }
    for (int f = 0; f < kFieldCount; ++f) {
      // The state was settled above; reading it again would overwrite the unconfirmed state with
      // the file's own.
      if (f != kInMenu) readField(d.entries[f], kFields[f], slot, item);
    }
    ++out;
  }
  ReadDictionaryIntEntry(d.classDict, kCountKey, &list->iNum);
  VXPlistCheckWithInMenu_Dict(list);
}

}  // namespace

ValueRef readFile() {
  return platform::readPropertyListFile(profileListPath());
}

int32_t readAll(const ValueRef& top, ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  ProfileList* lists[kClassCount] = {rgb, sim, dst};
  ClassDictionaries d[kClassCount];
  // All three classes are looked up before a list is written, so -1 leaves every list as it was.
  for (ListClass listClass : kListClasses) {
    const int c = listClassNumber(listClass);
    if (!lookUpClass(top, listClass, &d[c])) return -1;
  }
  for (int c = 0; c < kClassCount; ++c) readClass(d[c], lists[c]);
  return 0;
}

int32_t readDict(const ValueRef& top, ProfileList* list, ListClass classIndex,
                 bool directConnection) {
  ClassDictionaries d;
  if (!lookUpClass(top, classIndex, &d)) return -1;
  if (directConnection) {
    readClassForDirectConnection(d, list);
  } else {
    readClass(d, list);
  }
  return 0;
}

std::string fileText(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst) {
  const ProfileList* lists[kClassCount] = {rgb, sim, dst};
  ValueRef top = Value::dictionary();
  for (ListClass c : kListClasses)
    top->set(profileClassKey(c), CreatePropsDictionary(c, lists[listClassNumber(c)]));
  top->set(cPlistVersionKey, Value::integer(kPlistVersion));
  return platform::serializePropertyList(top);
}

std::string binaryFileText(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst) {
  const std::string xml = fileText(rgb, sim, dst);
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  if (!root) return "";
  char* bytes = nullptr;
  uint32_t length = 0;
  // The binary buffer is separate from the tree, which can therefore be freed first. It may hold
  // zero bytes, so the string is built from the explicit length.
  plist_to_bin(root, &bytes, &length);
  plist_free(root);
  std::string out = bytes ? std::string(bytes, length) : std::string();
  std::free(bytes);
  return out;
}

}  // namespace ZR_NS::test::reference
