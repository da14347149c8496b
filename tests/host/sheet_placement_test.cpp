// Which pages print and where they land: the page choice counted in the
// document's pages (not in sheets, as the CUPS filters count page-ranges
// and page-set after number-up), the sheets and copies they make, and the
// places the preview gives them, against what cups-filters 1.28 printed
// for the same job (measured with a socket printer and Ghostscript; the
// figures are each page's centre as shares of the portrait A4 sheet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cups/page_choice.h"
#include "host/window/preview_layout.h"

namespace ZR_NS::test {
namespace {

using host::PageChoice;
using host::PageSet;

struct ChoiceCase {
  const char* name;
  int pages;
  const char* ranges;
  PageSet set;
  bool reverse;
  std::vector<int> expected;
};

class ChosenPages : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChosenPages, CountTheDocumentsPages) {
  const ChoiceCase& c = GetParam();
  PageChoice choice;
  choice.ranges = c.ranges;
  choice.set = c.set;
  choice.reverse = c.reverse;
  EXPECT_EQ(host::chosenPages(c.pages, choice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChosenPages,
    testing::Values(ChoiceCase{"all", 4, "", PageSet::All, false, {1, 2, 3, 4}},
                    ChoiceCase{"range", 6, "1-3", PageSet::All, false, {1, 2, 3}},
                    ChoiceCase{"even", 6, "", PageSet::Even, false, {2, 4, 6}},
                    // Odd and even are the pages' own numbers, not places in the range.
                    ChoiceCase{"odd_of_a_range_from_two", 6, "2-5", PageSet::Odd, false, {3, 5}},
                    ChoiceCase{"odd_reversed", 6, "1-5", PageSet::Odd, true, {5, 3, 1}},
                    ChoiceCase{"list_reversed", 6, "2,4,6", PageSet::All, true, {6, 4, 2}},
                    ChoiceCase{"beyond_the_end", 3, "2-99", PageSet::All, false, {2, 3}},
                    ChoiceCase{"huge_range", 2, "1-2147483647", PageSet::All, false, {1, 2}},
                    ChoiceCase{"none_in_the_file", 3, "7-9", PageSet::All, false, {}},
                    ChoiceCase{"even_of_one_page", 1, "", PageSet::Even, false, {}},
                    ChoiceCase{"no_pages_known", 0, "", PageSet::All, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintedSheets, CopiesFollowAsTheyComeOut) {
  PageChoice choice;
  choice.numberUp = 2;
  choice.copies = 2;
  const std::vector<int> pages{5, 3, 1};
  choice.collate = true;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5, 3}, {1}, {5, 3}, {1}}));
  choice.collate = false;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5, 3}, {5, 3}, {1}, {1}}));
  // Two-sided, each collated copy of an odd number of sheets ends in a
  // blank one, so that the next starts on a paper of its own.
  choice.twoSided = true;
  choice.numberUp = 1;
  choice.collate = false;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5}, {5}, {3}, {3}, {1}, {1}}))
      << "uncollated: the printer makes the copies";
  choice.collate = true;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5}, {3}, {1}, {}, {5}, {3}, {1}, {}}));
  choice.numberUp = 2;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5, 3}, {1}, {5, 3}, {1}}))
      << "an even number of sheets needs no blank";
  choice.copies = 1;
  choice.numberUp = 1;
  EXPECT_EQ(host::printedSheets(pages, choice, 100),
            (std::vector<std::vector<int>>{{5}, {3}, {1}}));
  choice.twoSided = false;
  choice.collate = false;
  // A long job is cut where asked, and says so.
  bool cut = false;
  choice.copies = 999;
  EXPECT_EQ(host::printedSheets(pages, choice, 3, &cut).size(), 3u);
  EXPECT_TRUE(cut);
  EXPECT_TRUE(host::printedSheets({}, choice, 3, &cut).empty());
  EXPECT_FALSE(cut);
}

TEST(PageChoiceOptions, ReadTheJobsOptions) {
  const PageChoice c = host::pageChoiceFromOptions(
      {{"page-ranges", "1-5"},
       {"page-set", "odd"},
       {"outputorder", "reverse"},
       {"number-up", "2"},
       {"copies", "2"},
       {"multiple-document-handling", "separate-documents-collated-copies"}});
  EXPECT_EQ(c.ranges, "1-5");
  EXPECT_EQ(c.set, PageSet::Odd);
  EXPECT_TRUE(c.reverse && c.collate);
  EXPECT_EQ(c.numberUp, 2);
  EXPECT_EQ(c.copies, 2);
  EXPECT_TRUE(host::choosesPages(c));
  EXPECT_FALSE(c.twoSided);
  EXPECT_TRUE(host::pageChoiceFromOptions({{"Duplex", "DuplexTumble"}}).twoSided);
  EXPECT_TRUE(host::pageChoiceFromOptions({{"sides", "two-sided-long-edge"}}).twoSided);
  EXPECT_FALSE(host::pageChoiceFromOptions({{"Duplex", "None"}}).twoSided);
  const PageChoice none = host::pageChoiceFromOptions({{"copies", "-3"}, {"page-set", "all"}});
  EXPECT_EQ(none.copies, 1);
  EXPECT_FALSE(host::choosesPages(none));
}

struct Measured {
  double x, y;  // the page's centre, as shares of the sheet
  int turns;    // quarter turns clockwise
};

struct PlacementCase {
  const char* name;
  bool landscape;
  int numberUp;
  const char* order;
  bool fit;
  QSizeF page;
  std::vector<Measured> printed;  // the sheet's first pages, in placement order
};

const QSizeF kA4Page(595, 842);

class SheetPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(SheetPlacement, PutsEachPageWhereTheFiltersPrintIt) {
  const PlacementCase& c = GetParam();
  host::SheetSetup setup;
  setup.paper = QSizeF(595, 842);
  setup.imageable = QRectF(12, 12, 571, 818);
  setup.landscape = c.landscape;
  setup.numberUp = c.numberUp;
  setup.order = c.order;
  setup.fitToPage = c.fit;
  const std::vector<host::PagePlacement> places =
      host::placeSheetPages(setup, std::vector<QSizeF>(c.printed.size(), c.page));
  ASSERT_EQ(places.size(), c.printed.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const QPointF centre = places[i].onPaper.center();
    EXPECT_NEAR(centre.x() / 595, c.printed[i].x, 0.06) << "page " << i + 1;
    EXPECT_NEAR(centre.y() / 842, c.printed[i].y, 0.06) << "page " << i + 1;
    EXPECT_EQ(places[i].quarterTurns, c.printed[i].turns) << "page " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Measured, SheetPlacement,
    testing::Values(
        PlacementCase{"six_lrtb", false, 6, "lrtb", false, kA4Page, {{.73, .165, 1}, {.73, .5, 1}}},
        PlacementCase{
            "six_tbrl", false, 6, "tbrl", false, kA4Page, {{.73, .835, 1}, {.23, .835, 1}}},
        PlacementCase{
            "nine_tbrl", false, 9, "tbrl", false, kA4Page, {{.835, .18, 0}, {.835, .51, 0}}},
        PlacementCase{
            "sixteen_lrtb", false, 16, "lrtb", false, kA4Page, {{.125, .135, 0}, {.375, .135, 0}}},
        // Landscape turns the sheet the other way; with two and six to a
        // sheet the order's directions turn with it.
        PlacementCase{"landscape_two_rltb",
                      true,
                      2,
                      "rltb",
                      false,
                      kA4Page,
                      {{.535, .75, 3}, {.535, .25, 3}}},
        PlacementCase{"landscape_six_lrtb",
                      true,
                      6,
                      "lrtb",
                      false,
                      kA4Page,
                      {{.77, .835, 3}, {.27, .835, 3}}},
        PlacementCase{
            "landscape_six_tblr", true, 6, "tblr", false, kA4Page, {{.77, .835, 3}, {.77, .5, 3}}},
        PlacementCase{"landscape_nine_lrtb",
                      true,
                      9,
                      "lrtb",
                      false,
                      kA4Page,
                      {{.165, .845, 0}, {.165, .515, 0}}},
        PlacementCase{
            "landscape_four_rltb", true, 4, "rltb", false, kA4Page, {{.25, .27, 0}, {.25, .77, 0}}},
        // Pages of other shapes and sizes.
        PlacementCase{"landscape_page", false, 1, "lrtb", false, QSizeF(842, 595), {{.5, .5, 1}}},
        PlacementCase{
            "landscape_page_landscape", true, 1, "lrtb", false, QSizeF(842, 595), {{.5, .5, 3}}},
        PlacementCase{"landscape_pages_two_up",
                      false,
                      2,
                      "lrtb",
                      false,
                      QSizeF(842, 595),
                      {{.5, .25, 2}, {.5, .75, 2}}},
        PlacementCase{"a5_two_up",
                      false,
                      2,
                      "lrtb",
                      false,
                      QSizeF(420, 595),
                      {{.46, .255, 1}, {.46, .745, 1}}},
        PlacementCase{"a5_fit", false, 1, "lrtb", true, QSizeF(420, 595), {{.5, .52, 0}}},
        PlacementCase{"letter_shrunk", false, 1, "lrtb", false, QSizeF(612, 792), {{.5, .5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZR_NS::test
