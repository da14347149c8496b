// The fixed schema of the profile list file, shared by its reader and its
// writer: the six entry dictionaries of a class in reading order and the
// field of a slot each one holds, and the entry keys "%s%04d".
#pragma once

#include <cstdint>
#include <iterator>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

// One field of a slot as the file holds it: an integer or a 32-byte name.
struct ProfileField {
  const char* key;
  int32_t ProfileItem::*number;
  char (ProfileItem::*name)[kProfileNameBytes];
};

// In reading order; the entry dictionaries of a class in the same order.
inline constexpr ProfileField kProfileFields[] = {
    {cIndexOnDeviceKey, &ProfileItem::iIndexOnDevice, nullptr},
    {cInMenuKey, &ProfileItem::iInMenu, nullptr},
    {cProfileClassKey, &ProfileItem::iProfileClass, nullptr},
    {cFileNameKey, nullptr, &ProfileItem::FileName},
    {cProfileNameKey, nullptr, &ProfileItem::ProfileName},
    {cLocationKey, &ProfileItem::iLocation, nullptr},
};
inline constexpr int kProfileFieldCount = static_cast<int>(std::size(kProfileFields));
inline constexpr int kInMenuField = 1;

inline constexpr const char* kProfileClassKeys[kClassCount] = {kClassKeyRGB, kClassKeySIM,
                                                               kClassKeyDST};

// The slot number of an entry key: four digits with leading zeros.
inline constexpr int kEntryKeyDigits = 4;

}  // namespace ZR_NS
