#include "profile_store/profile_list.h"

namespace ZR_NS {

// Fixed 32-byte arrays: the rest of each is zero.
const char cIndexOnDeviceKey[32] = "IndexOnDevice";
const char cInMenuKey[32] = "InMenu";
const char cProfileClassKey[32] = "ProfileClass";
const char cFileNameKey[32] = "FileName";
const char cProfileNameKey[32] = "ProfileName";
const char cLocationKey[32] = "Location";
const char cPlistVersionKey[32] = "PlistVersion";

}  // namespace ZR_NS
