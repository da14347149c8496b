// The profile list file read and written the way the store did before it
// had a reader of its own: libplist's generic tree of values, looked up key
// by key, and the tree serialised by libplist. Kept only as the reference
// the differential tests hold the store's own reader and writer against.
#pragma once

#include <cstdint>
#include <string>

#include "platform/values.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"

namespace ZR_NS::test::reference {

// The profile list file as libplist's tree; null when it cannot be read.
platform::ValueRef readFile();

// VXPListReadProfile_All, _Dict and _Dict_Pap over a tree readFile gave.
int32_t readAll(const platform::ValueRef& top, ProfileList* rgb, ProfileList* sim,
                ProfileList* dst);
int32_t readDict(const platform::ValueRef& top, ProfileList* list, ListClass classIndex,
                 bool directConnection);

// The file's text for three lists, as libplist serialises the dictionaries
// CreatePropsDictionary makes; "" when it cannot.
std::string fileText(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst);
// The same dictionaries as libplist's binary property list; "" when it
// cannot.
std::string binaryFileText(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst);

}  // namespace ZR_NS::test::reference
