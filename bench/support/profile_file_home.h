// A home folder given its profile list file by the product's own writer,
// before the programs measured start in that home.
#pragma once

#include <cstdlib>
#include <string>

#include "profile_store/plist_file.h"

namespace bench {

// 0 when the file of home holds the three lists; the process's own home
// (ZR450_HOME) is the same afterwards.
inline int32_t writeProfileFileIn(const std::string& home, const ZR_NS::ProfileList* rgb,
                                  const ZR_NS::ProfileList* sim, const ZR_NS::ProfileList* dst) {
  const char* own = std::getenv("ZR450_HOME");
  const std::string previous = own ? own : "";
  setenv("ZR450_HOME", home.c_str(), 1);
  const int32_t status = ZR_NS::VXPListWriteProfile_All(rgb, sim, dst);
  if (own) {
    setenv("ZR450_HOME", previous.c_str(), 1);
  } else {
    unsetenv("ZR450_HOME");
  }
  return status;
}

}  // namespace bench
