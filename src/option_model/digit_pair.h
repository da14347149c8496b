// The digit-pair encoding that carries a device profile path in the print
// settings: every byte b becomes the characters 0x30 + (b >> 4) and
// 0x30 + (b & 0x0F), so the text uses only "0" to "9" and ":" to "?".
#pragma once

#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

// Twice as long as bytes, ASCII only.
std::string encodeDigitPairs(std::string_view bytes);

// One byte per pair (c1, c2): ((c1 - 0x30) << 4) + (c2 - 0x30), modulo 256;
// an odd last character is paired with a terminating zero.
std::string decodeDigitPairs(std::string_view text);

}  // namespace ZR_NS
