// What a property list must not hold before libplist may see it, judged on
// its bytes: libplist builds and frees its trees recursively, so a file of
// a million nested arrays would overflow the stack, and it asserts on a
// binary dictionary key holding U+0000. Every reader of a property list
// (the generic tree and any streaming reader) checks this first and treats
// a refused text as unreadable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::platform {

// Deepest nesting of arrays and dictionaries taken; our own files nest
// three levels.
inline constexpr size_t kMaxPropertyListNesting = 64;

// True when no array or dictionary of the XML (or binary) property-list
// bytes lies more than kMaxPropertyListNesting containers deep. Answers
// false, too, for text whose nesting cannot be judged without doubt:
// mismatched or unfinished tags, a quoted value inside a tag that does not
// close before the tag's first '>', a DOCTYPE with an internal subset, a binary list
// whose tables do not fit the file, that holds one array or dictionary in
// two places (libplist would copy it for each, doubling the tree per level)
// or that refers to itself, and a binary list with a dictionary key whose
// UTF-16 text holds U+0000.
bool propertyListSafeToParse(std::string_view bytes);

// A binary list (one that propertyListSafeToParse takes) with each zero
// character of a string value replaced by one that reads as U+FFFD, so that
// libplist does not cut the string there; any other bytes as they are.
std::string binaryStringZerosMarked(std::string_view bytes);

}  // namespace ZR_NS::platform
