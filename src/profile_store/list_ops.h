// Rules shared by the list operations and their callers: when two entries
// are the same profile, which entries the menus show, and how far a list's
// count may be trusted.
#pragma once

#include <cstdint>

#include "profile_store/profile_list.h"

namespace ZR_NS {

// Same FileName (byte for byte, case-sensitive) and same iLocation.
bool isSameProfile(const ProfileItem& a, const ProfileItem& b);

// True for the states whose entries the profile menus show (3, 4, 6).
bool isShownInMenus(ProfileState state);

// The state that shows an entry hidden in this state, or hides one shown
// (1 and 3, 2 and 4, 5 and 6); other codes unchanged.
ProfileState inMenuToggled(ProfileState state);

// The list's iNum limited to 0..500, so that a list handed over with a count
// out of range is never read beyond its slots.
int32_t usedSlots(const ProfileList& list);

// True when the list holds an entry among its used slots that is the same
// profile as item.
bool listHoldsProfile(const ProfileList& list, const ProfileItem& item);

}  // namespace ZR_NS
