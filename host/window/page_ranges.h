// The page range a user types into the dialog ("1-3,5"): checked as it is
// typed, and turned into the job's page-ranges option.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::host {

enum class PageRangeCheck {
  Acceptable,  // empty (all pages) or a complete range list
  Incomplete,  // could still become one ("1-", "3,")
  TooLong,     // longer than kMaxPageRangesLength: kept whole, never cut, but not printed
  Invalid,     // holds a character no range list has
};

// The longest text a range list may have, blanks included: what the field
// has always taken, well within what the scheduler hands its filters.
inline constexpr size_t kMaxPageRangesLength = 32767;

// Checks the text; for Acceptable, *normalized is the list without blanks
// ("" for all pages); otherwise *problem says what is wrong. A text of a
// character no list has is Invalid at any length. Ranges are a
// page or FIRST-LAST, from page 1 up, each after the one before, without
// overlap (the scheduler refuses any other order).
PageRangeCheck checkPageRanges(std::string_view text, std::string* normalized,
                               std::string* problem);

// True for the characters a range list is typed with: digits, '-', ','
// and blanks.
bool isPageRangeCharacter(char32_t c);

}  // namespace ZR_NS::host
