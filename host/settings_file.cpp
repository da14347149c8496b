#include "host/settings_file.h"

#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/plist_nesting.h"
#include "platform/os/property_list.h"

namespace ZR_NS::host {

bool loadSettingsFile(const std::string& path, platform::PrintSettings* settings,
                      std::string* error) {
  // What a save of an earlier session that was killed left beside the file.
  platform::removeStaleTemporaries(path);
  if (!platform::fileExists(path)) return true;
  // A folder or a FIFO in the file's place is refused, never waited on.
  std::vector<uint8_t> bytes;
  if (!platform::readRegularFile(path, &bytes)) {
    *error = "the settings file " + path + " is not a regular file that can be read";
    return false;
  }
  // What is kept is text every reader of ours and the XML written back carry;
  // a zero character of a binary list's string reads as U+FFFD, not as its end.
  const std::string marked = platform::binaryStringZerosMarked(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  platform::ValueRef dict = platform::withCarriableText(
      platform::parsePropertyList(std::vector<uint8_t>(marked.begin(), marked.end())));
  if (!dict || !dict->isDictionary()) {
    *error = "the settings file " + path + " is not a property-list dictionary";
    return false;
  }
  settings->assignFromDictionary(dict);
  return true;
}

bool saveSettingsFile(const std::string& path, const platform::PrintSettings& settings,
                      std::string* error) {
  const std::string xml = platform::serializePropertyList(settings.toDictionary());
  // Replaced as a whole, so a full disk or a crash never leaves the saved
  // settings cut short.
  std::string reason;
  if (xml.empty() || !platform::replaceFileContents(path, xml, &reason)) {
    *error = "cannot write the settings file " + path + (reason.empty() ? "" : ": " + reason);
    return false;
  }
  return true;
}

}  // namespace ZR_NS::host
