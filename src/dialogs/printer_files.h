// Where the profile window finds the printer's files that live outside the
// bundle: the icon of profiles present on the printer and the folder that
// Browse opens. The bundle's Info.plist names their folder (ZRPrinterFiles),
// relative to the folder that holds the bundle or absolute; without it the
// installed place chosen when the panel was built.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS {

namespace platform {
class Bundle;
}

// Info.plist key naming the printer files' folder.
inline constexpr const char* kPrinterFilesKey = "ZRPrinterFiles";

// The printer files' folder for that bundle (null: the built-in place).
std::string printerFilesFolder(const platform::Bundle* bundle);
// <folder>/Icons/fileExistZR450-9.icns and <folder>/Profiles.
std::string profileIconPath(const platform::Bundle* bundle);
std::string profileBrowseFolder(const platform::Bundle* bundle);

}  // namespace ZR_NS
