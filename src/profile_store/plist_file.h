// The profile list file: where it lies, its dictionaries, and the helpers
// that read single entries and build class dictionaries. The list-level
// reads and writes are declared in profile_list.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/values.h"
#include "profile_store/profile_list.h"

#ifndef ZR_VENDOR_PREFIX
#error "ZR_VENDOR_PREFIX must name the vendor's reverse-DNS prefix"
#endif

namespace ZR_NS {

inline constexpr const char* kVendorPrefix = ZR_VENDOR_PREFIX;
inline constexpr const char* kProfileFileSuffix = ".printers.ZR450-9MonoPS.profile.plist";
inline constexpr const char* kProfileTwinSuffix = ".printers.ZR450-9MonoPS.profile.prev.plist";

// Top-level and class dictionary keys.
inline constexpr const char* kClassKeyRGB = "RGB";
inline constexpr const char* kClassKeySIM = "SIM";
inline constexpr const char* kClassKeyDST = "DST";
inline constexpr const char* kCountKey = "iNum";
inline constexpr int32_t kPlistVersion = 1;
inline constexpr int kClassCount = static_cast<int>(std::size(kListClasses));

// The file's key of a class index, or null for another index.
const char* profileClassKey(ListClass classIndex);

// <home>/Library/Preferences/<prefix>.printers.ZR450-9MonoPS.profile.plist,
// and the backup twin beside it; "" when the home is unknown.
std::string profileListPath();
std::string profileTwinPath();

// The class dictionary for the file of one list (all 500 slots, "iNum" and
// the six entry dictionaries), owned by the caller. Null for a null list or
// a class index other than 0, 1, 2. A name that is not UTF-8 is left out;
// a name loses the characters XML cannot carry (name_text.h).
platform::ValueRef CreatePropsDictionary(ListClass classIndex, const ProfileList* list);

// Stores the number under key as a 32-bit signed integer; leaves *out
// unchanged when the key is absent or its value is not a number.
void ReadDictionaryIntEntry(const platform::ValueRef& dict, const char* key, int32_t* out);

// Copies the string under key as zero-terminated UTF-8 of at most length - 1
// bytes, cut before a character that would not fit, up to its first zero
// byte and without the characters XML cannot carry; a string that is not
// UTF-8 gives "". Leaves dst unchanged when the key is absent or its value is
// not a string.
void ReadDictionaryStringEntry(const platform::ValueRef& dict, const char* key, char* dst,
                               size_t length);

// Hands out independent copies of the file's "RGB", "SIM" and "DST" class
// dictionaries; 0, or -1 when the file cannot be read or parsed or a class
// is missing (copies made before the missing one stay in their outputs).
int32_t VXPListMappingGetMainDict_FromPlist(platform::ValueRef* rgb, platform::ValueRef* sim,
                                            platform::ValueRef* dst);

// Hands out the six entry dictionaries of a class dictionary and, when
// present, its "iNum"; 0, or -1 at the first entry dictionary missing
// (outputs before it are set, the count is left unchanged).
int32_t VXPListMappingGetSubDict(const platform::ValueRef& classDict, platform::ValueRef* index,
                                 platform::ValueRef* inMenu, platform::ValueRef* profileClass,
                                 platform::ValueRef* fileName, platform::ValueRef* profileName,
                                 platform::ValueRef* location, int32_t* count);

// A temporary file beside the profile list file that no live writer holds
// was left by a write that never ended; the next write removes it.
inline constexpr std::chrono::seconds kStaleTemporaryAge{0};

// What a file that cannot be read whole is renamed to, after its own name
// and before the date and time: "….profile.plist.unreadable-YYYYMMDD-HHMMSS".
inline constexpr const char* kSetAsideInfix = ".unreadable-";

// The file as a change under the lock finds it.
enum class FileForChange {
  Read,        // read whole into the lists
  Absent,      // no file: the lists stay empty
  Unreadable,  // there, but reading failed: nothing may be written
  NotWhole,    // damaged or holding more than the reader takes: the lists
               // hold what could be read (or nothing), and the write moves
               // the file aside first
};
// True when the file is there and could be read but the reader cannot take
// it whole (the next write moves it aside).
bool profileFileNotWhole();

// Reads all three lists for a change (the caller holds the lock); a reason
// is noted for Absent, Unreadable and NotWhole.
FileForChange readProfileFileForChange(ProfileList* rgb, ProfileList* sim, ProfileList* dst);

// Writes three lists over the whole file without asking the probe (the
// writers ask it first), under the lock; 0, or -1 (the reason noted) when
// the file there cannot be read or moved aside, or the write fails. Removes
// the stale temporary files of earlier writes first. A file there that the
// reader cannot take whole is moved aside first (noteProfileFileSetAside).
int32_t writeProfileFile(const ProfileList* rgb, const ProfileList* sim, const ProfileList* dst);

}  // namespace ZR_NS
