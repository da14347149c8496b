// A PPD parsed by libcups from its path, in the platform's handle.
#pragma once

#include <cups/ppd.h>

#include <string>

#include "platform/names.h"
#include "platform/os/ppd_handle.h"

namespace ZR_NS {

// The parsed file, or null when it cannot be read or parsed.
inline platform::PPDHandle openPPDFile(const std::string& path) {
  return platform::PPDHandle(ppdOpenFile(path.c_str()));
}

}  // namespace ZR_NS
