/*
 * Assembles JSON text by concatenation: jsonArray and add insert their values verbatim, so callers
 * pass finished JSON, while keys and jsonStringArray items go through jsonString.
 */
#include "json_text.h"

#include "platform/values.h"

namespace ZR_NS::host {

std::string jsonString(const std::string& s) {
  return platform::jsonQuote(s);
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
  // A body of at most one character holds no member yet, so the first gets no comma.
  if (body_.size() > 1) body_ += ',';
  body_ += jsonString(key) + ":" + json;
  return *this;
}

}  // namespace ZR_NS::host
