// The fixed schema of the profile list file, shared by its reader and its
// writer: the six entry dictionaries of a class in reading order and the
// field of a slot each one holds, and the entry keys "%s%04d".
#pragma once

#include <cstdint>
#include <iterator>
#include <type_traits>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

// The stored number of an integer field of a slot, and the field set from
// one: the one place where the record's codes (state, location) and the
// file's integers meet. Every 32-bit number a file holds is kept as it is.
template <auto Member>
constexpr int32_t storedNumber(const ProfileItem& item) {
  return static_cast<int32_t>(item.*Member);
}
template <auto Member>
constexpr void setStoredNumber(ProfileItem& item, int32_t number) {
  item.*Member = static_cast<std::remove_reference_t<decltype(item.*Member)>>(number);
}

// One field of a slot as the file holds it: an integer (number and
// setNumber) or a 32-byte name.
struct ProfileField {
  const char* key;
  int32_t (*number)(const ProfileItem&);
  void (*setNumber)(ProfileItem&, int32_t);
  char (ProfileItem::*name)[kProfileNameBytes];
};

template <auto Member>
constexpr ProfileField numberField(const char* key) {
  return {key, storedNumber<Member>, setStoredNumber<Member>, nullptr};
}
constexpr ProfileField nameField(const char* key, char (ProfileItem::*name)[kProfileNameBytes]) {
  return {key, nullptr, nullptr, name};
}

// In reading order; the entry dictionaries of a class in the same order.
inline constexpr ProfileField kProfileFields[] = {
    numberField<&ProfileItem::iIndexOnDevice>(cIndexOnDeviceKey),
    numberField<&ProfileItem::iInMenu>(cInMenuKey),
    numberField<&ProfileItem::iProfileClass>(cProfileClassKey),
    nameField(cFileNameKey, &ProfileItem::FileName),
    nameField(cProfileNameKey, &ProfileItem::ProfileName),
    numberField<&ProfileItem::iLocation>(cLocationKey),
};
inline constexpr int kProfileFieldCount = static_cast<int>(std::size(kProfileFields));
inline constexpr int kInMenuField = 1;

inline constexpr const char* kProfileClassKeys[kClassCount] = {kClassKeyRGB, kClassKeySIM,
                                                               kClassKeyDST};

// The slot number of an entry key: four digits with leading zeros.
inline constexpr int kEntryKeyDigits = 4;

}  // namespace ZR_NS
