// The backup twin of the profile list file: back up, drop, restore, and the
// removal and existence queries. The operations are declared in
// profile_list.h; these are their mode codes.
#pragma once

#include <cstdint>

#include "profile_store/profile_list.h"

namespace ZR_NS {

// Modes of VXPListSwapProfile.
enum : int32_t { kSwapRestore = 0, kSwapDrop = 1, kSwapBackUp = 2 };
// Files of VXPListRemove.
enum : int32_t { kRemoveTwin = 2, kRemoveProfileList = 3 };

}  // namespace ZR_NS
