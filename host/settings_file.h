// The print settings kept between runs in an XML property list, as saved
// presets are.
#pragma once

#include <string>

#include "platform/print_core.h"

namespace ZR_NS::host {

// Loads the file into the settings when it exists: true when it is absent
// (settings unchanged) or was read; false with a message in *error when it
// exists but is no regular file or no property-list dictionary (settings
// unchanged).
bool loadSettingsFile(const std::string& path, platform::PrintSettings* settings,
                      std::string* error);

// Writes the whole store, replacing the file in one step; false with a
// message in *error when it cannot (the old file is then kept).
bool saveSettingsFile(const std::string& path, const platform::PrintSettings& settings,
                      std::string* error);

}  // namespace ZR_NS::host
