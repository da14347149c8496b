// Small builders for the one-line JSON documents the host reports.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

std::string jsonString(const std::string& s);
std::string jsonBool(bool b);
inline std::string jsonInt(long long v) {
  return std::to_string(v);
}
// An array of already formed JSON values.
std::string jsonArray(const std::vector<std::string>& values);
// An array of strings.
std::string jsonStringArray(const std::vector<std::string>& values);

// An object whose members keep the order they were added in.
class JsonObject {
 public:
  JsonObject& add(const std::string& key, const std::string& json);
  std::string str() const { return body_ + "}"; }

 private:
  std::string body_ = "{";
};

}  // namespace ZR_NS::host
