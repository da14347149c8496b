#include "host/script/json_text.h"

#include <string_view>

#include "platform/os/utf8_text.h"
#include "platform/values.h"

namespace ZR_NS::host {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The text with every byte that starts no well-formed character replaced
// by U+FFFD, as Qt decodes it for the window: a strict JSON reader refuses
// a whole document for one stray byte.
std::string wellFormed(std::string_view s) {
  if (platform::isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  while (!s.empty()) {
    const size_t n = platform::utf8PrefixLength(s, 4);
    if (n == 0) {
      out += kReplacementCharacter;
      s.remove_prefix(1);
    } else {
      out += s.substr(0, n);
      s.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace

std::string jsonString(const std::string& s) {
  return platform::jsonQuote(wellFormed(s));
}

std::string jsonBool(bool b) {
  return b ? "true" : "false";
}

std::string jsonArray(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out + "]";
}

std::string jsonStringArray(const std::vector<std::string>& values) {
  std::vector<std::string> quoted;
  quoted.reserve(values.size());
  for (const auto& v : values) quoted.push_back(jsonString(v));
  return jsonArray(quoted);
}

JsonObject& JsonObject::add(const std::string& key, const std::string& json) {
  if (body_.size() > 1) body_ += ',';
  body_ += jsonString(key) + ":" + json;
  return *this;
}

}  // namespace ZR_NS::host
