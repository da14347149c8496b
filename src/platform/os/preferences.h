// The panel's per-user settings: the SNMP read community of the profile walk.
// It is read from <home>/Library/Preferences/<vendor prefix>.ZR450-9.plist,
// an XML property list whose string key "SNMPCommunity" holds it. Being a
// password of the printer, it is never logged or shown.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

inline constexpr const char* kPreferencesFileSuffix = ".ZR450-9.plist";
inline constexpr const char* kSnmpCommunityKey = "SNMPCommunity";
inline constexpr const char* kDefaultSnmpCommunity = "tulgey";
// Longest community taken from the file; a longer one counts as unset.
inline constexpr size_t kMaxCommunityBytes = 255;

// Path of the preferences file; "" when there is no home.
std::string panelPreferencesPath();

// The configured read community: the file's non-empty string under
// "SNMPCommunity" when it has no zero byte and fits, else "tulgey".
std::string snmpReadCommunity();

}  // namespace ZR_NS::platform
