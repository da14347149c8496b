// Ownership of a parsed PPD file (ppdOpenFile ... ppdClose).
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>

#include "platform/names.h"

namespace ZR_NS {

struct PPDFileCloser {
  void operator()(ppd_file_t* ppd) const {
    if (ppd) ppdClose(ppd);
  }
};
using PPDFile = std::unique_ptr<ppd_file_t, PPDFileCloser>;

// The parsed file, or null when it cannot be read or parsed.
inline PPDFile openPPDFile(const std::string& path) {
  return PPDFile(ppdOpenFile(path.c_str()));
}

}  // namespace ZR_NS
