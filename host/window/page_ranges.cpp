/*
 * Checks a typed page list in one pass and builds its blank-free form along the way.
 * checkPageRanges() first looks at the characters, then at the length, then splits at commas and
 * compares each item with the highest page accepted so far. The validator, the field's colouring
 * and the job's options all go through it, so they agree on what can be printed.
 */
#include "host/window/page_ranges.h"

#include <charconv>

#include "host/host_texts.h"

namespace ZR_NS::host {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A page number: digits only, 1 or more, within int.
bool pageNumber(std::string_view s, int* out) {
  if (s.empty()) return false;
  // from_chars alone would accept a minus sign: in "1--3" the part after the first dash is "-3".
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  // A number too large for int, such as 2147483648, fails here through ec.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool isPageRangeCharacter(char32_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ' || c == '\t';
}

PageRangeCheck checkPageRanges(std::string_view text, std::string* normalized,
                               std::string* problem) {
  for (char c : text) {
    if (!isPageRangeCharacter(static_cast<unsigned char>(c))) {
      *problem = hostTextUtf8(HostText::RangeBadCharacter, std::string(1, c));
      return PageRangeCheck::Invalid;
    }
  }
  // The list is filled as items pass, so after Incomplete it may hold the items before the bad
  // one; use it for Acceptable alone.
  normalized->clear();
  if (text.size() > kMaxPageRangesLength) {
    *problem = hostTextUtf8(HostText::RangeTooLong, std::to_string(text.size()),
                            std::to_string(kMaxPageRangesLength));
    return PageRangeCheck::TooLong;
  }
  if (trimmed(text).empty()) return PageRangeCheck::Acceptable;
  int lastPage = 0;
  size_t start = 0;
  // The <= gives a trailing comma its empty last item: "3," has size 2, the second round starts at
  // 2 and ends as Incomplete.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view item =
        trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    // One past the size ends the loop after the last item.
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    if (item.empty()) {
      *problem = hostTextUtf8(HostText::RangeEmptyItem);
      return PageRangeCheck::Incomplete;
    }
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    if (dash == std::string_view::npos) {
      if (!pageNumber(item, &first)) {
        *problem = hostTextUtf8(HostText::RangeNotANumber, std::string(item));
        return PageRangeCheck::Incomplete;
      }
      last = first;
    } else {
      const std::string_view from = trimmed(item.substr(0, dash));
      const std::string_view to = trimmed(item.substr(dash + 1));
      if (!pageNumber(from, &first) || !pageNumber(to, &last)) {
        *problem = hostTextUtf8(HostText::RangeUnfinished, std::string(item));
        return PageRangeCheck::Incomplete;
      }
    }
    // pageNumber() lets 0 through, so it is turned away here.
    if (first < 1) {
      *problem = hostTextUtf8(HostText::RangeFromOne);
      return PageRangeCheck::Incomplete;
    }
    if (last < first) {
      *problem = hostTextUtf8(HostText::RangeBackwards, std::string(item));
      return PageRangeCheck::Incomplete;
    }
    // After "1-3", lastPage is 3: a following "3" is refused, "4" passes.
    if (first <= lastPage) {
      *problem = hostTextUtf8(HostText::RangeOverlap, std::string(item), std::to_string(lastPage));
      return PageRangeCheck::Incomplete;
    }
    lastPage = last;
    if (!normalized->empty()) *normalized += ',';
    *normalized += std::to_string(first);
    // A range of one page shrinks to that page: " 1 - 3, 5-5" becomes "1-3,5".
    if (last != first) {
      *normalized += '-';
      *normalized += std::to_string(last);
    }
  }
  return PageRangeCheck::Acceptable;
}

}  // namespace ZR_NS::host
