/*
 * Works out the folder of the printer's files from the bundle's property list and builds the icon
 * and browse paths on it.
 */
#include "dialogs/printer_files.h"

#include <filesystem>

#include "platform/ui/bundle.h"

namespace ZR_NS {

namespace {

constexpr const char* kIconFile = "Icons/fileExistZR450-9.icns";
constexpr const char* kProfilesFolder = "Profiles";

}  // namespace

std::string printerFilesFolder(const platform::Bundle* bundle) {
  const platform::ValueRef info = bundle ? bundle->infoDictionary() : nullptr;
  const platform::ValueRef named = info ? info->get(kPrinterFilesKey) : nullptr;
  // A missing bundle or key, a value that is no string and an empty string all end here; below,
  // the bundle is not null.
  if (!named || !named->isString() || named->stringValue().empty()) return ZR_PRINTER_FILES_DIR;
  const std::filesystem::path folder = named->stringValue();
  if (folder.is_absolute()) return folder.lexically_normal().string();
  std::filesystem::path bundleFolder = std::filesystem::path(bundle->path()).lexically_normal();
  // "/a/P.bundle/" has no last name; its parent is "/a/P.bundle", whose parent "/a" then takes the
  // relative folder. Without this step the folder would be sought inside the bundle.
  if (!bundleFolder.has_filename()) bundleFolder = bundleFolder.parent_path();  // a trailing '/'
  return (bundleFolder.parent_path() / folder).lexically_normal().string();
}

std::string profileIconPath(const platform::Bundle* bundle) {
  return (std::filesystem::path(printerFilesFolder(bundle)) / kIconFile).string();
}

std::string profileBrowseFolder(const platform::Bundle* bundle) {
  return (std::filesystem::path(printerFilesFolder(bundle)) / kProfilesFolder).string();
}

}  // namespace ZR_NS
