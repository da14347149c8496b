// The printer's PPD as the host opens it: only a regular file, with a
// message for every failure.
#pragma once

#include <cups/ppd.h>

#include <string>

#include "platform/names.h"
#include "platform/os/ppd_handle.h"

namespace ZR_NS::host {

// Opens and parses the PPD at path; null with a message in *error when the
// file cannot be read or is no PPD.
platform::PPDHandle openPPDFile(const std::string& path, std::string* error);

// True when the PPD has an option of that keyword.
bool hasPPDOption(ppd_file_t* ppd, const std::string& keyword);

}  // namespace ZR_NS::host
