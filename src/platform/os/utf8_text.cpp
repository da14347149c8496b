/*
 * Walks text one UTF-8 character at a time to validate it, to replace what XML cannot carry, or to
 * cut it at a byte limit. The three public functions share one decoder that answers a character's
 * length or 0 for a malformed start, and differ in what they do on 0: refuse, replace one byte, or
 * stop.
 */
#include "platform/os/utf8_text.h"

#include <cstdint>

namespace ZR_NS::platform {

namespace {

// Length of the well-formed character that starts text, or 0 when none does.
size_t characterLength(std::string_view text) {
  // Reads the first byte unchecked, so text must not be empty; the callers' loops see to that.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  uint32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// True for a character XML 1.0 can carry in a text.
bool xmlCarries(std::string_view character) {
  const auto c = static_cast<uint8_t>(character[0]);
  if (character.size() == 1) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
  // U+FFFE and U+FFFF, EF BF BE and EF BF BF.
  return !(character.size() == 3 && c == 0xEF && static_cast<uint8_t>(character[1]) == 0xBF &&
           static_cast<uint8_t>(character[2]) >= 0xBE);
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string xmlCarriableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t n = characterLength(text);
    if (n == 0) {
      out.append(kReplacementCharacter);
      // Skips a single byte, so a good character after a broken one survives: E2 82 41 gives two
      // replacements and then "A".
      text.remove_prefix(1);
      continue;
    }
    if (xmlCarries(text.substr(0, n))) {
      out.append(text.substr(0, n));
    } else {
      out.append(kReplacementCharacter);
    }
    text.remove_prefix(n);
  }
  return out;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    size_t n = characterLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

size_t utf8PrefixLength(std::string_view text, size_t maxBytes) {
  size_t used = 0;
  while (used < text.size()) {
    size_t n = characterLength(text.substr(used));
    if (n == 0 || used + n > maxBytes) break;
    used += n;
  }
  return used;
}

}  // namespace ZR_NS::platform
