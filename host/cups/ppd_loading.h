// The printer's PPD, parsed by libcups and closed with the object.
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

// The PPD functions are deprecated in libcups 2.4 but are the printer's
// declared interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct PPDCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
#pragma GCC diagnostic pop
using PPDFile = std::unique_ptr<ppd_file_t, PPDCloser>;

// Opens and parses the PPD at path; null with a message in *error when the
// file cannot be read or is no PPD.
PPDFile openPPDFile(const std::string& path, std::string* error);

// True when the PPD has an option of that keyword.
bool hasPPDOption(ppd_file_t* ppd, const std::string& keyword);

}  // namespace ZR_NS::host
