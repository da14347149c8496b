#include "option_model/text_encoding.h"

#include <string_view>

#include "platform/os/charset_conversion.h"
#include "platform/os/utf8_text.h"

namespace ZR_NS {

namespace {

// As the PPD library compares encoding names: ASCII letters in either case.
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr const char* kUTF8 = "UTF-8";

// Each ASCII byte as it is, every other byte as U+FFFD.
std::string asciiWithReplacements(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
    } else {
      out += kReplacementCharacter;
    }
  }
  return out;
}

// UTF-8 is checked here rather than by iconv: glibc's reader passes code
// points above U+10FFFF, also in the old five- and six-byte forms.
std::string decodeUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t valid = platform::utf8PrefixLength(bytes, bytes.size());
    out.append(bytes.substr(0, valid));
    bytes.remove_prefix(valid);
    if (bytes.empty()) break;
    out += kReplacementCharacter;
    bytes.remove_prefix(1);
  }
  return out;
}

bool isUTF8Name(std::string_view name) {
  return equalsIgnoringASCIICase(name, "UTF-8") || equalsIgnoringASCIICase(name, "UTF8");
}

std::string decodeWith(const char* fromEncoding, std::string_view bytes) {
  if (auto decoded =
          platform::convertCharsetReplacing(bytes, kUTF8, fromEncoding, kReplacementCharacter)) {
    return *std::move(decoded);
  }
  // No converter for the encoding: keep what is ASCII, replace the rest.
  return asciiWithReplacements(bytes);
}

}  // namespace

const PPDEncoding& encodingForName(const char* languageEncoding) {
  if (!languageEncoding) return kPPDFallbackEncoding;
  for (const auto& row : kPPDEncodings) {
    if (row.ppdName == languageEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

const char* libraryTextCharset(const char* languageEncoding) {
  if (!languageEncoding) return kLibraryDefaultCharset;
  for (const auto& row : kLibraryConversions) {
    if (equalsIgnoringASCIICase(row.ppdName, languageEncoding)) return row.iconvName;
  }
  return nullptr;
}

const char* languageEncodingOf(const ppd_file_t* ppd) {
  if (!ppd) return nullptr;
  // The library finds attributes whatever the keyword's capitalisation, but
  // takes the file's encoding only from the keyword as written here.
  auto* file = const_cast<ppd_file_t*>(ppd);
  for (ppd_attr_t* attr = ppdFindAttr(file, kPPDLanguageEncodingKeyword, nullptr); attr;
       attr = ppdFindNextAttr(file, kPPDLanguageEncodingKeyword, nullptr)) {
    if (std::string_view(attr->name) == kPPDLanguageEncodingKeyword && attr->value) {
      return attr->value;
    }
  }
  return nullptr;
}

const PPDEncoding& encodingOf(const ppd_file_t* ppd) {
  return encodingForName(languageEncodingOf(ppd));
}

const PPDEncoding& encodingForCFNumber(CFStringEncoding cfEncoding) {
  for (const auto& row : kPPDEncodings) {
    if (row.cfEncoding == cfEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

const PPDEncoding& encodingForNSNumber(NSStringEncoding nsEncoding) {
  for (const auto& row : kPPDEncodings) {
    if (row.nsEncoding == nsEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

bool encodeFromUTF8(std::string_view utf8, const char* toEncoding, std::string* bytes) {
  return platform::convertCharsetExactly(utf8, toEncoding, kUTF8, bytes);
}

std::string decodeToUTF8(std::string_view bytes, const char* fromEncoding) {
  if (fromEncoding && isUTF8Name(fromEncoding)) return decodeUTF8(bytes);
  return decodeWith(fromEncoding, bytes);
}

PPDTextDecoder::PPDTextDecoder(const ppd_file_t* ppd, const PPDEncoding& encoding)
    : encoding_(encoding),
      libraryCharset_(ppd ? libraryTextCharset(languageEncodingOf(ppd)) : nullptr) {}

std::string PPDTextDecoder::text(const char* libraryText) const {
  if (!libraryText) return {};
  const std::string_view view(libraryText);
  if (!libraryCharset_) return decodeToUTF8(view, encoding_.iconvName);
  if (std::string_view(libraryCharset_) == encoding_.iconvName) return decodeToUTF8(view, kUTF8);
  // The library read the file in another encoding than ours: take back the
  // file's bytes and read them in the PPD's encoding.
  std::string bytes;
  if (encodeFromUTF8(view, libraryCharset_, &bytes)) {
    return decodeToUTF8(bytes, encoding_.iconvName);
  }
  return decodeToUTF8(view, kUTF8);
}

std::string PPDTextDecoder::keyword(const char* libraryKeyword) const {
  if (!libraryKeyword) return {};
  return decodeToUTF8(libraryKeyword, encoding_.iconvName);
}

bool decodeASCII(const char* bytes, std::string* out) {
  if (!bytes || !out) return false;
  for (const char* p = bytes; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  *out = bytes;
  return true;
}

std::string decodeASCIILenient(const char* bytes) {
  return bytes ? asciiWithReplacements(bytes) : std::string();
}

}  // namespace ZR_NS
