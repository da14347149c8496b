// Conversion of text between character sets by the system's converter
// (iconv). Charsets are named as the converter names them ("ISO-8859-1",
// "SHIFT_JIS", "MACINTOSH", "UTF-8"); a null name names none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::platform {

// True when the system converts text from `from` to `to`.
bool charsetConversionExists(const char* to, const char* from);

// `text` in `from` as `to`; false (and *out unchanged) when there is no
// such conversion, or a character of `text` does not decode or has no exact
// form in `to`.
bool convertCharsetExactly(std::string_view text, const char* to, const char* from,
                           std::string* out);

// `bytes` in `from` as `to`. A byte the converter stops at (one that does
// not decode, also a truncated sequence at the end) becomes `replacement`
// and conversion goes on with the next byte. Nothing when there is no such
// conversion.
std::optional<std::string> convertCharsetReplacing(std::string_view bytes, const char* to,
                                                   const char* from, std::string_view replacement);

}  // namespace ZR_NS::platform
