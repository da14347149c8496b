// Writing the profile list file: the fixed schema goes straight into one
// buffer of XML text, with no tree of values in between. The text is the
// one a property-list writer makes of the same dictionaries: keys in byte
// order, one tab per level.
#pragma once

#include <string>

#include "profile_store/profile_file_schema.h"

namespace ZR_NS {

// The whole file for the three lists (RGB source, simulation, destination;
// none may be null): all 500 slots of each, "iNum" and "PlistVersion". A
// name that is not UTF-8 is left out of its slot; a name loses the
// characters XML cannot carry (name_text.h).
std::string profileFileText(const ProfileList* const lists[kClassCount]);

}  // namespace ZR_NS
