// The backup twin of the profile list file: back up, drop, restore, and the
// removal and existence queries. The operations are declared in
// profile_list.h; these are their mode codes.
#pragma once

#include <cstdint>

#include "profile_store/profile_list.h"

namespace ZR_NS {

// Modes of VXPListSwapProfile; any other number does nothing.
enum class SwapMode : int32_t { kSwapRestore = 0, kSwapDrop = 1, kSwapBackUp = 2 };
using enum SwapMode;
// Files of VXPListRemove; any other number removes nothing. Their numbers
// overlap the modes' (2), which is why neither passes for the other.
enum class RemovedFile : int32_t { kRemoveTwin = 2, kRemoveProfileList = 3 };
using enum RemovedFile;

}  // namespace ZR_NS
