// The page range field's check, as the user types it: what is refused at
// once, what may still become a range list, and what is sent to the
// scheduler.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <string>

#include "host/script/user_input.h"
#include "host/window/job_options_pane.h"
#include "host/window/page_ranges.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::test {
namespace {

using host::PageRangeCheck;

// Checks page range texts in two ways: a table of typed texts goes straight to checkPageRanges,
// and pasted lists go through the pages field of a real options pane. Each table row carries the
// text, the expected verdict and the normalized list. The list is compared for acceptable rows
// only, while the others must come with a reason. For the field, rangeListOfLength builds a text
// of an exact length together with the list the job should carry, so the same pane can be tried at
// the limit and one character past it.
struct RangeCase {
  const char* what;
  const char* typed;
  PageRangeCheck check;
  const char* sent;  // the page-ranges value when acceptable
};

// gtest finds this overload through the argument's namespace and prints a failing row by its
// description instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.what;
}

class PageRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRanges, AreCheckedAsTyped) {
  const RangeCase& c = GetParam();
  // The start value is one that no row expects. For the empty text the expected list is "", so a
  // check that accepted it without writing the result would be noticed.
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
      // gtest allows only letters, digits and underscores in a case name, so "a range of one page"
      // becomes a_range_of_one_page. Two rows that differ only in punctuation would get the same
      // name, which gtest refuses.
      std::string name = info.param.what;
      for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can hold.
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// "1,2,3,…" padded with blanks to exactly `length` characters; the pages
// it lists, in the form the job carries them.
std::string rangeListOfLength(size_t length, std::string* sent) {
  std::string text;
  sent->clear();
  // Whole items are added while they fit. For length 6, "1", ",2" and ",3" make five characters,
  // and ",4" would make seven, so the loop stops there and one blank is left to fill.
  for (int page = 1;; ++page) {
    const std::string item = (page > 1 ? "," : "") + std::to_string(page);
    if (text.size() + item.size() > length) break;
    text += item;
  }
  *sent = text;
  // The list has been copied out before the padding, so the expected job value has no trailing
  // blanks while the typed text has the exact length.
  text.resize(length, ' ');
  return text;
}

// A longer paste used to be cut at Qt's 32767 characters without a word,
// and the cut list printed.
TEST(PagesField, TakesAPasteWholeAndRefusesOneTooLongWithTheReason) {
  // Qt cannot build a widget before its application object exists, so this comes ahead of the
  // pane.
  platform::ensureApplication();
  host::JobOptionsPane pane;
  auto* pages = pane.findChild<QLineEdit*>(host::kPagesOutlet);
  ASSERT_TRUE(pages);
  std::string sent, error;

  const std::string longest = rangeListOfLength(host::kMaxPageRangesLength, &sent);
  ASSERT_TRUE(host::userPaste(pages, longest, &error)) << error;
  // The list is plain ASCII, so the byte count of the string equals the character count of the
  // QString.
  EXPECT_EQ(pages->text().size(), qsizetype(longest.size()));
  host::JobOptions options;
  ASSERT_TRUE(pane.jobOptions(&options, &error)) << error;
  EXPECT_NE(std::find(options.begin(), options.end(),
                      std::pair<std::string, std::string>(host::kPageRangesOption, sent)),
            options.end());

  // The second paste starts from an empty field, so the text compared below can only come from
  // that paste.
  pages->clear();
  const std::string tooLong = rangeListOfLength(host::kMaxPageRangesLength + 1, &sent);
  ASSERT_TRUE(host::userPaste(pages, tooLong, &error)) << error;
  EXPECT_EQ(pages->text().toStdString(), tooLong) << "the paste was cut";
  EXPECT_FALSE(pages->hasAcceptableInput());
  const std::string reason = "It has 32768 characters, more than the 32767 a page range may have.";
  EXPECT_EQ(pages->toolTip().toStdString(), reason);
  options.clear();
  // Emptied so that the message compared below is the one this refusal wrote.
  error.clear();
  EXPECT_FALSE(pane.jobOptions(&options, &error));
  // The message quotes the list's start only.
  EXPECT_EQ(error, "The page range “" + tooLong.substr(0, 40) + "…” cannot be printed. " + reason);
}

// Blanks are acceptable content, so here the length alone changes the verdict: 32767 of them pass
// and 32768 do not. The length therefore counts before any blanks are dropped.
TEST(PageRangeLength, ALongerTextThanAListMayHaveIsTooLongWhateverItHolds) {
  std::string normalized, problem;
  EXPECT_EQ(
      host::checkPageRanges(std::string(host::kMaxPageRangesLength, ' '), &normalized, &problem),
      PageRangeCheck::Acceptable);
  EXPECT_EQ(host::checkPageRanges(std::string(host::kMaxPageRangesLength + 1, ' '), &normalized,
                                  &problem),
            PageRangeCheck::TooLong);
  EXPECT_FALSE(problem.empty());
  // A character no list has is refused as it is typed, at any length.
  EXPECT_EQ(host::checkPageRanges(std::string(host::kMaxPageRangesLength + 1, 'x'), &normalized,
                                  &problem),
            PageRangeCheck::Invalid);
}

}  // namespace
}  // namespace ZR_NS::test
