/*
 * Builds the localized texts that hints show, from single keys up to filled formats, joined lists
 * and control names. Every text goes through localizedText, so a missing bundle or null key is
 * dealt with there alone.
 */
#include "option_model/control_names.h"

#include "platform/os/text_format.h"
#include "platform/ui/bundle.h"

namespace ZR_NS {

std::string localizedText(const char* key) {
  if (!key) return {};
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  return bundle ? bundle->localizedStringForKey(key, "", nullptr) : std::string(key);
}

std::string localizedFormat(const char* key, const std::vector<std::string>& args) {
  return platform::formatText(localizedText(key), args);
}

std::string localizedList(const std::vector<std::string>& parts) {
  if (parts.empty()) return {};
  std::string list = parts.front();
  // Each round wraps the list so far as the first argument: A, B, C become "A and B", then "A and
  // B and C".
  for (size_t i = 1; i < parts.size(); ++i) list = localizedFormat(kListPairKey, {list, parts[i]});
  return list;
}

std::string controlName(const PDEControlItem* record) {
  if (!record) return {};
  if (record->summaryName) return localizedText(record->summaryName);
  return record->title ? localizedText(record->title) : std::string();
}

}  // namespace ZR_NS
