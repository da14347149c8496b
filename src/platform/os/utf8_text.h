// UTF-8 checks of texts from outside: escaped URL parts and the names the
// profile list file holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::platform {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The text with each byte that starts no well-formed character, and each
// character XML 1.0 cannot carry (controls but tab, line feed and carriage
// return; U+0000; U+FFFE, U+FFFF), replaced by U+FFFD.
std::string xmlCarriableUtf8(std::string_view text);

// The length of the longest prefix of well-formed text that has at most
// maxBytes bytes and does not split a character.
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

}  // namespace ZR_NS::platform
