/*
 * Joins, splits and compares destination names, with one ASCII-only comparison serving both the
 * queue and its instance.
 */
#include "host/cups/destination_name.h"

namespace ZR_NS::host {

namespace {

constexpr char kInstanceSeparator = '/';

// Bytes outside A to Z pass unchanged, so the result does not depend on the locale.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool sameCupsName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::string DestinationName::text() const {
  return instance ? queue + kInstanceSeparator + *instance : queue;
}

DestinationName DestinationName::fromText(std::string_view text) {
  // Only the first slash splits: "Q/a/b" gives queue "Q" and instance "a/b".
  const size_t slash = text.find(kInstanceSeparator);
  if (slash == std::string_view::npos) return {std::string(text), std::nullopt};
  return {std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

bool DestinationName::matches(const DestinationName& other) const {
  // "Q" and "Q/" differ here, since an empty instance still counts as one.
  if (!sameCupsName(queue, other.queue) || instance.has_value() != other.instance.has_value()) {
    return false;
  }
  return !instance || sameCupsName(*instance, *other.instance);
}

}  // namespace ZR_NS::host
