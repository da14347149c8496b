#include "profile_store/name_text.h"

#include <cstring>

#include "profile_store/utf8_text.h"

namespace ZR_NS {

namespace {

// U+FFFE and U+FFFF in UTF-8: EF BF BE, EF BF BF.
constexpr unsigned char kNonCharacterLead = 0xEF;
constexpr unsigned char kNonCharacterMiddle = 0xBF;
constexpr unsigned char kNonCharacterLastLow = 0xBE;

// Length of the unstorable character at text[i], or 0 when it is storable.
size_t unstorableLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20) return 1;
  if (c == kNonCharacterLead && i + 2 < text.size() &&
      static_cast<unsigned char>(text[i + 1]) == kNonCharacterMiddle &&
      static_cast<unsigned char>(text[i + 2]) >= kNonCharacterLastLow) {
    return 3;
  }
  return 0;
}

}  // namespace

std::string_view storableName(std::string_view text, std::string* scratch) {
  size_t i = 0;
  while (i < text.size() && unstorableLength(text, i) == 0) ++i;
  if (i == text.size()) return text;
  scratch->assign(text.substr(0, i));
  while (i < text.size()) {
    const size_t skip = unstorableLength(text, i);
    if (skip == 0) scratch->push_back(text[i]);
    i += skip ? skip : 1;
  }
  return *scratch;
}

void copyStoredName(std::string_view text, char* dst, size_t length) {
  text = text.substr(0, text.find('\0'));
  std::string scratch;
  // "" rather than a null view: memcpy takes no null pointer, even for no bytes.
  text = isValidUtf8(text) ? storableName(text, &scratch) : std::string_view("");
  const size_t n = utf8PrefixLength(text, length - 1);
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

}  // namespace ZR_NS
