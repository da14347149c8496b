// Text encodings of PPD files: the LanguageEncoding table in both numberings
// (the string library's and the toolkit's) and the decoding of the PPD
// library's strings into UTF-8.
#pragma once

#include <cups/ppd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

// The string library's numbering.
enum class CFStringEncoding : uint32_t {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingShiftJIS = 0x0A01,
  kCFStringEncodingUTF8 = 0x08000100,
};
using enum CFStringEncoding;

// The toolkit's numbering; the same encodings, other numbers.
enum class NSStringEncoding : uint32_t {
  kNSUTF8StringEncoding = 4,
  kNSISOLatin1StringEncoding = 5,
  kNSShiftJISStringEncoding = 8,
  kNSWindowsCP1252StringEncoding = 12,
  kNSMacOSRomanStringEncoding = 30,
};
using enum NSStringEncoding;

// The encoding's number in its numbering.
constexpr uint32_t encodingNumber(CFStringEncoding encoding) {
  return static_cast<uint32_t>(encoding);
}
constexpr uint32_t encodingNumber(NSStringEncoding encoding) {
  return static_cast<uint32_t>(encoding);
}

inline constexpr const char* kPPDLanguageEncodingKeyword = "LanguageEncoding";

struct PPDEncoding {
  std::string_view ppdName;  // the LanguageEncoding value; "" for the fallback
  CFStringEncoding cfEncoding;
  NSStringEncoding nsEncoding;
  const char* iconvName;
};

// Compared exactly, in this order; the fallback answers every other value.
inline constexpr PPDEncoding kPPDEncodings[] = {
    {"ISOLatin1", kCFStringEncodingISOLatin1, kNSISOLatin1StringEncoding, "ISO-8859-1"},
    {"WindowsANSI", kCFStringEncodingWindowsLatin1, kNSWindowsCP1252StringEncoding, "CP1252"},
    {"JIS83-RKSJ", kCFStringEncodingShiftJIS, kNSShiftJISStringEncoding, "SHIFT_JIS"},
    {"UTF-8", kCFStringEncodingUTF8, kNSUTF8StringEncoding, "UTF-8"},
    {"UTF8", kCFStringEncodingUTF8, kNSUTF8StringEncoding, "UTF-8"},
};
inline constexpr PPDEncoding kPPDFallbackEncoding = {"", kCFStringEncodingMacRoman,
                                                     kNSMacOSRomanStringEncoding, "MACINTOSH"};

// How the PPD library hands over translation strings (option and choice
// texts): it converts the encodings it knows to UTF-8, matching their names
// in any capitalisation, a file without the line counting as ISO Latin-1,
// and passes the others through unchanged. Keywords always pass through
// unchanged.
struct LibraryConversion {
  std::string_view ppdName;
  const char* iconvName;  // what the library converted from
};
inline constexpr LibraryConversion kLibraryConversions[] = {
    {"ISOLatin1", "ISO-8859-1"}, {"ISOLatin2", "ISO-8859-2"},  {"ISOLatin5", "ISO-8859-5"},
    {"JIS83-RKSJ", "SHIFT_JIS"}, {"MacStandard", "MACINTOSH"}, {"WindowsANSI", "CP1252"},
};
inline constexpr const char* kLibraryDefaultCharset = "ISO-8859-1";

// The charset the library converted a file's texts from, or null when it
// passed them through; a null value stands for a file without the line.
// The name matches as the library matches it, whatever its capitalisation,
// unlike the table of the PPD's own encoding above.
const char* libraryTextCharset(const char* languageEncoding);

// The row for a LanguageEncoding value; the fallback for null or unknown.
const PPDEncoding& encodingForName(const char* languageEncoding);
// The file's own LanguageEncoding value (the library rewrites its
// lang_encoding field to "UTF-8"), or null when the file has none.
const char* languageEncodingOf(const ppd_file_t* ppd);
// The row of the PPD's encoding; the fallback without a PPD.
const PPDEncoding& encodingOf(const ppd_file_t* ppd);
// The row with that number in either numbering; the fallback when none.
const PPDEncoding& encodingForCFNumber(CFStringEncoding cfEncoding);
const PPDEncoding& encodingForNSNumber(NSStringEncoding nsEncoding);

// UTF-8 text in `toEncoding`; false when a character has no form there.
bool encodeFromUTF8(std::string_view utf8, const char* toEncoding, std::string* bytes);

// Bytes in `fromEncoding` as UTF-8. Never fails: a byte that does not decode
// (also a truncated sequence at the end) becomes U+FFFD and decoding goes on
// with the next byte, so every input yields valid UTF-8. From UTF-8 only
// well-formed characters are kept: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::string decodeToUTF8(std::string_view bytes, const char* fromEncoding);

// Decodes the strings one PPD's library records hold, with the PPD's
// encoding (a null PPD decodes as the fallback).
class PPDTextDecoder {
 public:
  PPDTextDecoder(const ppd_file_t* ppd, const PPDEncoding& encoding);
  // A translation string (option or choice text) as UTF-8; "" for null.
  std::string text(const char* libraryText) const;
  // A keyword (option, default or choice keyword) as UTF-8; "" for null.
  std::string keyword(const char* libraryKeyword) const;

 private:
  const PPDEncoding& encoding_;
  const char* libraryCharset_;  // null: the library's texts are the file's bytes
};

// ASCII text of a program constant or keyword; false (and `out` unchanged)
// when it holds a byte beyond ASCII.
bool decodeASCII(const char* bytes, std::string* out);
// ASCII text with each byte beyond ASCII replaced by U+FFFD.
std::string decodeASCIILenient(const char* bytes);

}  // namespace ZR_NS
