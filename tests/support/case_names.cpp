#include "support/case_names.h"

namespace ZR_NS::test {

namespace {

constexpr bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string caseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    if (isNameCharacter(c)) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

}  // namespace ZR_NS::test
