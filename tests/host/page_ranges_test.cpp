// The page range field's check, as the user types it: what is refused at
// once, what may still become a range list, and what is sent to the
// scheduler.
#include <gtest/gtest.h>

#include <string>

#include "page_ranges.h"

namespace ZR_NS::test {
namespace {

using host::PageRangeCheck;

struct RangeCase {
  const char* what;
  const char* typed;
  PageRangeCheck check;
  const char* sent;  // the page-ranges value when acceptable
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.what;
}

class PageRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRanges, AreCheckedAsTyped) {
  const RangeCase& c = GetParam();
  std::string normalized = "untouched", problem;
  EXPECT_EQ(host::checkPageRanges(c.typed, &normalized, &problem), c.check) << problem;
  if (c.check == PageRangeCheck::Acceptable) {
    EXPECT_EQ(normalized, c.sent);
  } else {
    EXPECT_FALSE(problem.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRanges,
    ::testing::Values(
        RangeCase{"empty is all pages", "", PageRangeCheck::Acceptable, ""},
        RangeCase{"blanks only are all pages", "  ", PageRangeCheck::Acceptable, ""},
        RangeCase{"one page", "4", PageRangeCheck::Acceptable, "4"},
        RangeCase{"ranges and a page", "1-3,5", PageRangeCheck::Acceptable, "1-3,5"},
        RangeCase{"blanks around the parts", " 1 - 3 , 5 ", PageRangeCheck::Acceptable, "1-3,5"},
        RangeCase{"a range of one page", "2-2", PageRangeCheck::Acceptable, "2"},
        RangeCase{"open end while typing", "1-", PageRangeCheck::Incomplete, ""},
        RangeCase{"trailing comma while typing", "1,", PageRangeCheck::Incomplete, ""},
        RangeCase{"leading comma", ",3", PageRangeCheck::Incomplete, ""},
        RangeCase{"page zero", "0-2", PageRangeCheck::Incomplete, ""},
        RangeCase{"backwards range", "5-3", PageRangeCheck::Incomplete, ""},
        RangeCase{"overlapping ranges", "1-4,3-6", PageRangeCheck::Incomplete, ""},
        RangeCase{"descending pages", "5,2", PageRangeCheck::Incomplete, ""},
        RangeCase{"two dashes", "1-2-3", PageRangeCheck::Incomplete, ""},
        RangeCase{"a page number too large", "99999999999", PageRangeCheck::Incomplete, ""},
        RangeCase{"a letter", "1-3a", PageRangeCheck::Invalid, ""},
        RangeCase{"a semicolon", "1;3", PageRangeCheck::Invalid, ""}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace ZR_NS::test
