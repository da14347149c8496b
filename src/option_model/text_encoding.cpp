#include "option_model/text_encoding.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace ZR_NS {

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr const char* kUTF8 = "UTF-8";
const iconv_t kInvalidIconv = reinterpret_cast<iconv_t>(-1);

// The bytes the library converted from ISO Latin-1 (every code point below
// U+0100 is one byte of the file), or nothing when the text is not of that
// form.
std::optional<std::string> latin1BytesOf(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      continue;
    }
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    const auto trail = static_cast<unsigned char>(utf8[i + 1]);
    if ((trail & 0xC0) != 0x80) return std::nullopt;
    bytes.push_back(static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F)));
    ++i;
  }
  return bytes;
}

std::string decodeWith(const IconvHandle& cd, std::string_view bytes) {
  std::string out;
  if (!cd.valid()) {
    // No converter for the encoding: keep what is ASCII, replace the rest.
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out.push_back(c);
      } else {
        out += kReplacementCharacter;
      }
    }
    return out;
  }
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd.get(), &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: one byte that does not decode.
    out += kReplacementCharacter;
    ++in;
    --inLeft;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  char* o = buffer;
  size_t oLeft = sizeof buffer;
  iconv(cd.get(), nullptr, nullptr, &o, &oLeft);
  out.append(buffer, static_cast<size_t>(o - buffer));
  return out;
}

}  // namespace

const PPDEncoding& encodingForName(const char* languageEncoding) {
  if (!languageEncoding) return kPPDFallbackEncoding;
  for (const auto& row : kPPDEncodings) {
    if (row.ppdName == languageEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

const char* languageEncodingOf(const ppd_file_t* ppd) {
  if (!ppd) return nullptr;
  ppd_attr_t* attr =
      ppdFindAttr(const_cast<ppd_file_t*>(ppd), kPPDLanguageEncodingKeyword, nullptr);
  if (attr && attr->value) return attr->value;
  return nullptr;
}

const PPDEncoding& encodingOf(const ppd_file_t* ppd) {
  return encodingForName(languageEncodingOf(ppd));
}

const PPDEncoding& encodingForCFNumber(uint32_t cfEncoding) {
  for (const auto& row : kPPDEncodings) {
    if (row.cfEncoding == cfEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

const PPDEncoding& encodingForNSNumber(uint32_t nsEncoding) {
  for (const auto& row : kPPDEncodings) {
    if (row.nsEncoding == nsEncoding) return row;
  }
  return kPPDFallbackEncoding;
}

IconvHandle::IconvHandle(const char* to, const char* from)
    : cd_(to && from ? iconv_open(to, from) : kInvalidIconv) {}

IconvHandle::~IconvHandle() {
  if (valid()) iconv_close(cd_);
}

std::string decodeToUTF8(std::string_view bytes, const char* fromEncoding) {
  const IconvHandle cd(kUTF8, fromEncoding);
  return decodeWith(cd, bytes);
}

PPDTextDecoder::PPDTextDecoder(const ppd_file_t* ppd, const PPDEncoding& encoding)
    : encoding_(encoding), textForm_(encoding.textForm) {
  // The library treats a file without the line as ISO Latin-1 and converts
  // its texts; a value it does not know leaves them as in the file.
  if (ppd && !languageEncodingOf(ppd)) {
    textForm_ = LibraryTextForm::kLatin1AsUTF8;
  } else if (ppd && &encodingOf(ppd) == &kPPDFallbackEncoding) {
    textForm_ = LibraryTextForm::kRaw;
  }
}

std::string PPDTextDecoder::text(const char* libraryText) const {
  if (!libraryText) return {};
  const std::string_view view(libraryText);
  switch (textForm_) {
    case LibraryTextForm::kUTF8:
      return decodeToUTF8(view, kUTF8);
    case LibraryTextForm::kLatin1AsUTF8:
      // Undo the library's assumption and read the file's bytes in the
      // PPD's own encoding.
      if (auto bytes = latin1BytesOf(view)) return decodeToUTF8(*bytes, encoding_.iconvName);
      return decodeToUTF8(view, kUTF8);
    case LibraryTextForm::kRaw:
      break;
  }
  return decodeToUTF8(view, encoding_.iconvName);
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
  std::string out;
  if (!bytes) return out;
  for (const char* p = bytes; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out.push_back(*p);
    } else {
      out += kReplacementCharacter;
    }
  }
  return out;
}

}  // namespace ZR_NS
