// The PPDs the filter's tests read: the example PPD of the source tree and
// the one the build generates and the package installs.
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>

#include "support/test_env.h"

namespace ZR_NS::test {

struct PPDCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
using OpenPPD = std::unique_ptr<ppd_file_t, PPDCloser>;

inline std::string examplePPDPath() {
  return sourcePath("examples/ZR450-9.ppd");
}
inline std::string generatedPPDPath() {
  return std::string(ZR_BINARY_DIR) + "/ppd/ZR450-9.ppd";
}
inline std::string builtFilterPath() {
  return std::string(ZR_BINARY_DIR) + "/cups-root/usr/lib/cups/filter/zr450-9-color-options";
}

// The PPD with its defaults marked.
inline OpenPPD openPPD(const std::string& path) {
  OpenPPD ppd(ppdOpenFile(path.c_str()));
  if (ppd) ppdMarkDefaults(ppd.get());
  return ppd;
}

}  // namespace ZR_NS::test
