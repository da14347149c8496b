/*
 * Splits bytes into printable nibble pairs, high nibble first, and joins them again; decoding an
 * encoded string restores it exactly.
 */
#include "option_model/digit_pair.h"

#include <cstdint>

namespace ZR_NS {

namespace {

constexpr uint8_t kDigitBase = 0x30;
constexpr int kNibbleBits = 4;
constexpr uint8_t kLowNibble = 0x0F;

}  // namespace

std::string encodeDigitPairs(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Unsigned first, since a negative char would shift to a negative nibble; 0xAF gives 0x3A and
    // 0x3F, ":?".
    const uint8_t b = static_cast<uint8_t>(c);
    text.push_back(static_cast<char>(kDigitBase + (b >> kNibbleBits)));
    text.push_back(static_cast<char>(kDigitBase + (b & kLowNibble)));
  }
  return text;
}

std::string decodeDigitPairs(std::string_view text) {
  std::string bytes;
  bytes.reserve((text.size() + 1) / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const uint32_t c1 = static_cast<uint8_t>(text[i]);
    // The zero still has 0x30 subtracted, so a lone "4" decodes to 0x40 - 0x30 = 0x10.
    const uint32_t c2 = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    // Unsigned arithmetic wraps; the cast keeps it modulo 256.
    const uint8_t b = static_cast<uint8_t>(((c1 - kDigitBase) << kNibbleBits) + (c2 - kDigitBase));
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

}  // namespace ZR_NS
