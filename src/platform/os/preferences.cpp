// Per-user settings of the panel.
#include "platform/os/preferences.h"

#include "platform/os/files.h"
#include "platform/os/property_list.h"

namespace ZR_NS::platform {

// Without a home there is no path at all: joining an empty folder would give "/" plus the file
// name, a file at the root of the file system.
std::string panelPreferencesPath() {
  const std::string folder = preferencesDirectory();
  if (folder.empty()) return {};
  return folder + "/" + ZR_VENDOR_PREFIX + kPreferencesFileSuffix;
}

std::string snmpReadCommunity() {
  const std::string path = panelPreferencesPath();
  if (path.empty()) return kDefaultSnmpCommunity;
  const ValueRef root = readPropertyListFile(path);
  // The types are checked before get and stringValue are called, so a root or entry of another
  // type ends in the default.
  if (!isValid(root, Value::Type::Dictionary)) return kDefaultSnmpCommunity;
  const ValueRef value = root->get(kSnmpCommunityKey);
  if (!isValid(value, Value::Type::String)) return kDefaultSnmpCommunity;
  const std::string& text = value->stringValue();
  // The limit counts bytes: 255 are taken, 256 fall back to the default.
  if (text.empty() || text.size() > kMaxCommunityBytes || text.find('\0') != std::string::npos) {
    return kDefaultSnmpCommunity;
  }
  return text;
}

}  // namespace ZR_NS::platform
