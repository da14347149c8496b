#include "dialogs/key_filters.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace ZR_NS {
namespace {

constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kLastPrintable = 0x7E;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kFirstNonAscii = 0x80;
constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kSurrogateBits = 0x3FF;
constexpr int kSurrogateShift = 10;

// What key type 1 refuses besides space: characters that separate or quote
// parts of a path or a command line.
constexpr std::array<char, 16> kFileNameSeparators = {'"', '*', '+', ',', '/', ':',  ';', '<',
                                                      '=', '>', '?', '@', '[', '\\', ']', '|'};

// What every key type from 4 up refuses.
constexpr std::array<char, 2> kWideRefused = {'+', '"'};

// Punctuation a file name may hold besides letters and digits.
constexpr std::array<char, 16> kFileNamePunctuation = {'!', '#', '$', '%', '&', '\'', '(', ')',
                                                       '-', '.', '^', '_', '`', '{',  '}', '~'};

template <size_t N>
constexpr bool isOneOf(uint32_t code, const std::array<char, N>& set) {
  return std::any_of(set.begin(), set.end(),
                     [code](char c) { return code == static_cast<unsigned char>(c); });
}

constexpr bool isDigit(uint32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool isLetter(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using KeyFilter = bool (*)(uint32_t);

// Key types 0 to 3 by position; every other type takes the wide filter.
constexpr std::array<KeyFilter, 4> kKeyFilters = {AsciiKeyFilter, AsciiKeyFilterAppoint,
                                                  AlphaNumericKeyFilter, NumericKeyFilter};

}  // namespace

bool AsciiKeyFilter(uint32_t code) {
  return code >= kFirstPrintable && code <= kLastPrintable;
}

bool AsciiKeyFilterAppoint(uint32_t code) {
  return AsciiKeyFilter(code) && code != kSpace && !isOneOf(code, kFileNameSeparators);
}

bool AlphaNumericKeyFilter(uint32_t code) {
  return isDigit(code) || isLetter(code);
}

bool NumericKeyFilter(uint32_t code) {
  return isDigit(code);
}

bool WideCharKeyFilter(uint32_t code) {
  return !isOneOf(code, kWideRefused);
}

bool FileNameFilter(uint32_t code) {
  if (code < kFirstNonAscii) {
    return AlphaNumericKeyFilter(code) || isOneOf(code, kFileNamePunctuation);
  }
  return std::iswalnum(static_cast<wint_t>(code)) != 0;
}

bool FilterEditTextInputKey(InputKey inputKey, uint32_t code) {
  // The key types number the filters of the table.
  const int32_t number = static_cast<int32_t>(inputKey);
  if (number >= 0 && static_cast<size_t>(number) < kKeyFilters.size()) {
    return kKeyFilters[static_cast<size_t>(number)](code);
  }
  return WideCharKeyFilter(code);
}

uint32_t UCFindComposedCharAtIndex(const char16_t* units, int32_t count, int32_t index,
                                   int32_t* next) {
  if (!units || index < 0 || index >= count) return 0;
  const char16_t u = units[index];
  uint32_t code = u;
  if (u >= kFirstSurrogate && u <= kLastSurrogate) {
    // A surrogate in the last unit has no partner to read; it still counts
    // as a supplementary code.
    const uint32_t low = index + 1 < count ? (units[index + 1] & kSurrogateBits) : 0;
    code = (((u & kSurrogateBits) << kSurrogateShift) | low) + kFirstSupplementaryCode;
  }
  if (next) *next = index + 1;
  return code;
}

void CheckUniCharString(const char16_t* units, int32_t count, InputKey inputKey,
                        std::u16string* text) {
  if (!units || count <= 0 || !text) return;
  size_t w = 0;
  int32_t r = 0;
  while (r < count) {
    int32_t next = r + 1;
    const uint32_t code = UCFindComposedCharAtIndex(units, count, r, &next);
    if (!FilterEditTextInputKey(inputKey, code)) {
      if (w < text->size()) text->erase(w, 1);
    } else {
      ++w;
    }
    r = next;
  }
}

}  // namespace ZR_NS
