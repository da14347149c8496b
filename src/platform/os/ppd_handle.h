// Ownership of a PPD parsed by libcups: closed (ppdClose) with the handle.
#pragma once

#include <cups/ppd.h>

#include <memory>

#include "platform/names.h"

namespace ZR_NS::platform {

// The PPD functions are deprecated in libcups 2.4 but are the printer's
// declared interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct PPDCloser {
  void operator()(ppd_file_t* ppd) const {
    if (ppd) ppdClose(ppd);
  }
};
#pragma GCC diagnostic pop
using PPDHandle = std::unique_ptr<ppd_file_t, PPDCloser>;

}  // namespace ZR_NS::platform
