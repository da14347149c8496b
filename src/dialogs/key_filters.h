// Character classes of the profile window's text fields, and the walk over a
// text's UTF-16 units that removes what a class refuses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/names.h"

namespace ZR_NS {

// Key types of VXTextField::setInputKey.
enum class InputKey : int32_t {
  kInputKeyAscii = 0,         // printable ASCII, space included
  kInputKeyAsciiAppoint = 1,  // printable ASCII without space and file-name separators
  kInputKeyAlphaNumeric = 2,  // 0-9, A-Z, a-z
  kInputKeyNumeric = 3,       // 0-9
  // any other value: everything but "+" and the double quote
};
using enum InputKey;

// Codes from this one up lie outside the Basic Multilingual Plane.
inline constexpr uint32_t kFirstSupplementaryCode = 0x10000;

// Each answers whether the character code belongs to its class.
bool AsciiKeyFilter(uint32_t code);
bool AsciiKeyFilterAppoint(uint32_t code);
bool AlphaNumericKeyFilter(uint32_t code);
bool NumericKeyFilter(uint32_t code);
bool WideCharKeyFilter(uint32_t code);
// Letters, digits and ! # $ % & ' ( ) - . ^ _ ` { } ~ ; codes from 128 up by
// the current locale's alphanumeric class.
bool FileNameFilter(uint32_t code);

// True when the key type allows the code.
bool FilterEditTextInputKey(InputKey inputKey, uint32_t code);

// The code at `index` of `units` (count units); a surrogate gives a code of
// at least 0x10000, combined with the unit after it when there is one.
// *next is always index + 1. Answers 0 and leaves *next unchanged when the
// index lies outside the units.
uint32_t UCFindComposedCharAtIndex(const char16_t* units, int32_t count, int32_t index,
                                   int32_t* next);

// Removes from `text`, which holds the same text as `units`, every unit whose
// code the key type refuses. Does nothing without units, with a count of 0 or
// without a text.
void CheckUniCharString(const char16_t* units, int32_t count, InputKey inputKey,
                        std::u16string* text);

}  // namespace ZR_NS
