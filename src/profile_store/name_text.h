// The characters a name in the profile list file may hold: XML 1.0 cannot
// carry control characters (U+0001 to U+001F) nor the non-characters U+FFFE
// and U+FFFF, so a name loses them on its way into and out of the file, and
// the file stays a property list every XML reader accepts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

// text without those characters: text itself when it holds none, else a
// view of scratch, which receives the rest. text must be well-formed UTF-8.
std::string_view storableName(std::string_view text, std::string* scratch);

// Copies a name as the file holds it into a field of length bytes (length
// at least 1): up to its first zero byte, "" when that is not UTF-8,
// without the characters above, cut before a character that would not fit
// in length - 1 bytes, and zero-terminated.
void copyStoredName(std::string_view text, char* dst, size_t length);

}  // namespace ZR_NS
