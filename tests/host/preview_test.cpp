// The print preview: the colour steps as pure functions on pictures, the
// pages read from real files (PDF, PostScript, PNG, JPEG, damaged ones, a
// FIFO), the widget with its worker thread, and pde-host's preview step
// compared pixel by pixel.
#include <cups/ppd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QStandardPaths>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/host_run.h"
#include "host/window/preview_colors.h"
#include "host/window/preview_layout.h"
#include "host/window/preview_sheet.h"
#include "host/window/preview_source.h"
#include "host/window/preview_widget.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/sample_pdf.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using host::JobOptions;
using host::PreviewColors;

// Upper limit handed to waitForPicture. The widget draws on a worker thread, so each test asserts
// the wait's result before it reads the report, the label or the picture; reading earlier could
// see the previous state.
constexpr int kWaitMs = 30000;
// The box that the source tests ask render to draw into. It is an upper bound for both edges: a
// page of another shape leaves one edge shorter, so the tests compare with "at most" and not with
// equality.
const QSize kBox(300, 400);

// Colour patches, a gray ramp from white to black, and white paper around.
QImage colourPicture() {
  // The six patches are 20 wide and fill all 120 columns of rows 0 to 39. The ramp's twelve steps
  // of 10 fill the same width in rows 40 to 59, and rows 60 to 79 stay paper.
  QImage image(120, 80, QImage::Format_RGB32);
  // A QImage made from a size and a format starts with undefined pixels, so the fill has to come
  // before the painter; the rows left unpainted would otherwise differ from run to run.
  image.fill(Qt::white);
  QPainter p(&image);
  const QColor patches[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
  for (int i = 0; i < 6; ++i) p.fillRect(i * 20, 0, 20, 40, patches[i]);
  // Each step is 23 darker than the one before: 255, 232, 209 and so on down to 255 - 11 * 23 = 2.
  // All three channels get the same value, so the ramp is neutral and every colour found comes
  // from the patches.
  for (int i = 0; i < 12; ++i)
    p.fillRect(i * 10, 40, 10, 20, QColor::fromRgb(qRgb(255 - i * 23, 255 - i * 23, 255 - i * 23)));
  return image;
}

// Averages qGray, Qt's weighted gray of red, green and blue, over all pixels, so the answer lies
// between 0 for black and 255 for white. The image must have pixels: an empty one would divide
// zero by zero.
double meanLightness(const QImage& image) {
  // Converting to RGB32 first gives one 32-bit QRgb per pixel, which is what makes the cast of the
  // scan line below valid for pictures of any format, such as those loaded back from PNG.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) sum += qGray(line[x]);
  }
  return sum / (double(rgb.width()) * rgb.height());
}

// The first pixel whose channels differ, as "x,y"; "" when every one is gray.
std::string firstColouredPixel(const QImage& image) {
  // Scans row by row from the top, so "first" means the highest row and then the leftmost column.
  // The answer is text so that a failed comparison prints where the colour is; colourPicture()
  // itself gives "0,0", the corner of its red patch.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Two comparisons are enough: when red equals green and green equals blue, red equals blue
      // as well. The test is exact, so a difference of 1 in one channel already counts as colour.
      if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) {
        return std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return {};
}

// Changes one field of the default settings, so two calls with different steps differ in
// brightness alone and a change in lightness can be put down to the step.
PreviewColors withBrightness(int step) {
  PreviewColors c;
  c.brightness = step;
  return c;
}

TEST(PreviewColorSteps, DefaultSettingsLeaveThePictureAsDrawn) {
  const QImage page = colourPicture();
  // QImage's equality compares size and pixels, so the default settings may not round or shift a
  // single value on their way through.
  EXPECT_EQ(host::applyPreviewColors(page, {}), page);
}

// Brightness is moved off its default as well, so the gray result has to survive the brightness
// step, whichever of the two is applied first. Both values of blackOnly are tried because that
// setting changes neutrals too.
TEST(PreviewColorSteps, ColorAsGrayscaleLeavesEveryPixelGray) {
  for (bool blackOnly : {false, true}) {
    PreviewColors c;
    c.grayscale = true;
    c.blackOnly = blackOnly;
    c.brightness = 1;
    // Shows that the input has colour before the result is checked. If the test picture were gray
    // to begin with, the next check would pass without any conversion.
    ASSERT_FALSE(firstColouredPixel(colourPicture()).empty());
    EXPECT_EQ(firstColouredPixel(host::applyPreviewColors(colourPicture(), c)), "")
        << "black only: " << blackOnly;
  }
}

// Each mean must be strictly above the one before, so two steps that draw alike fail. Starting at
// -1, below the darkest possible mean of 0, lets the first step pass and serve as the base for the
// second.
TEST(PreviewColorSteps, BrightnessStepsRaiseTheLightnessInOrder) {
  double previous = -1;
  for (int step = -2; step <= 2; ++step) {
    const double mean =
        meanLightness(host::applyPreviewColors(colourPicture(), withBrightness(step)));
    EXPECT_GT(mean, previous) << "step " << step;
    previous = mean;
  }
}

// Both pictures of a pair have the same brightness step, so the economy setting is the one
// difference. At step 2 the picture is already at its lightest step, and economy must still find
// room to lighten it.
TEST(PreviewColorSteps, EconomyModeDrawsLighterAtEveryBrightness) {
  for (int step = -2; step <= 2; ++step) {
    PreviewColors economy = withBrightness(step);
    economy.economy = true;
    EXPECT_GT(meanLightness(host::applyPreviewColors(colourPicture(), economy)),
              meanLightness(host::applyPreviewColors(colourPicture(), withBrightness(step))))
        << "step " << step;
  }
}

TEST(PreviewColorSteps, BlackOnlyDeepensDarkNeutralsAlone) {
  // One pixel for each case in a picture one row high, so the x coordinate names the case in the
  // checks below.
  QImage page(4, 1, QImage::Format_RGB32);
  page.setPixel(0, 0, qRgb(40, 40, 40));     // dark gray: deeper
  page.setPixel(1, 0, qRgb(200, 200, 200));  // light gray: as it was
  page.setPixel(2, 0, qRgb(60, 0, 0));       // dark red: no neutral
  page.setPixel(3, 0, qRgb(0, 0, 0));        // black stays black
  PreviewColors c;
  c.blackOnly = true;
  const QImage out = host::applyPreviewColors(page, c);
  // The dark gray may end at any value below 40, since the exact curve is left open. The other
  // three pixels must come back unchanged.
  EXPECT_LT(qRed(out.pixel(0, 0)), 40);
  EXPECT_EQ(out.pixel(1, 0), page.pixel(1, 0));
  EXPECT_EQ(out.pixel(2, 0), page.pixel(2, 0));
  EXPECT_EQ(out.pixel(3, 0), page.pixel(3, 0));
}

struct OptionsCase {
  const char* name;
  JobOptions options;
  // The cases fill this by position: grayscale, blackOnly, brightness, economy. For example
  // {false, false, -2, false} is brightness minus two and nothing else, so a change in the order
  // of PreviewColors' fields has to be followed in the table.
  PreviewColors expected;
};

class PreviewColorsFromOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(PreviewColorsFromOptions, ReadsThePanelsKeywords) {
  EXPECT_TRUE(host::previewColorsFromOptions(GetParam().options) == GetParam().expected);
}

// Besides the keywords that change a colour, the table holds values that must give the defaults:
// "False", "CompositeGray", and "Plus9", a brightness step that is not known. The name function
// supplies the test names, which GoogleTest requires to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keywords, PreviewColorsFromOptions,
    testing::Values(
        OptionsCase{"none", {}, {}},
        OptionsCase{"grayscale", {{"VXColorAsGray", "True"}}, {true, false, 0, false}},
        OptionsCase{"grayscale_off", {{"VXColorAsGray", "False"}}, {}},
        OptionsCase{"brightness_minus_2", {{"VXBrightness", "Minus2"}}, {false, false, -2, false}},
        OptionsCase{"brightness_plus_1", {{"VXBrightness", "Plus1"}}, {false, false, 1, false}},
        OptionsCase{"brightness_unknown", {{"VXBrightness", "Plus9"}}, {}},
        OptionsCase{"economy", {{"VXEconoMode", "True"}}, {false, false, 0, true}},
        OptionsCase{
            "text_black_only", {{"VXTextGrayTreatment", "BlackOnly"}}, {false, true, 0, false}},
        OptionsCase{"composite_gray", {{"VXImageGrayTreatment", "CompositeGray"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SummaryCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> summary;
  // Three answers are possible: true for black only, false for composite gray, and no value when
  // the summary has no line about gray treatment. The last differs from false, because it leaves
  // the question open.
  std::optional<bool> expected;
};

class PreviewGrayTreatmentFromSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(PreviewGrayTreatmentFromSummary, ReadsThePresetsLines) {
  ppd_file_t* ppd = ppdOpenFile(sourcePath("examples/ZR450-9.ppd").c_str());
  ASSERT_TRUE(ppd);
  // A non-fatal check on purpose of control flow: a mismatch is reported and the function goes on,
  // so ppdClose below still releases the file. An ASSERT here would return first and leave it
  // open.
  EXPECT_EQ(host::summaryBlackOnly(ppd, GetParam().summary), GetParam().expected);
  ppdClose(ppd);
}

// When the lines disagree, one "Black Only" is enough for true, as in one_of_three. The line's
// name counts as well as its value: "Brightness" with the value "Black Only" gives no answer.
INSTANTIATE_TEST_SUITE_P(
    Lines, PreviewGrayTreatmentFromSummary,
    testing::Values(SummaryCase{"black_only", {{"Text RGB Gray Treatment", "Black Only"}}, true},
                    SummaryCase{"composite",
                                {{"Image RGB Gray Treatment", "Composite Gray"},
                                 {"Graphics RGB Gray Treatment", "Composite Gray"}},
                                false},
                    SummaryCase{"one_of_three",
                                {{"Image RGB Gray Treatment", "Composite Gray"},
                                 {"Graphics RGB Gray Treatment", "Black Only"}},
                                true},
                    SummaryCase{"no_such_line", {{"Brightness", "Black Only"}}, std::nullopt},
                    SummaryCase{"empty", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The ranges text counts pages from 1 and includes both ends, and pages is the number the file
// has. "1-2,4" in a file of five gives 1, 2, 4.
struct RangeCase {
  const char* name;
  const char* ranges;
  int pages;
  std::vector<int> expected;
};

class PreviewPageRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(PreviewPageRanges, ListsThePagesTheFileHas) {
  EXPECT_EQ(host::pagesInRanges(GetParam().ranges, GetParam().pages), GetParam().expected);
}

// An empty text means all pages, while ranges that miss the file give an empty list and not all
// pages. "2-99" in a file of three is cut to 2, 3. The huge range ends at the largest 32-bit int,
// so the end has to be cut to the file's length before anything counts up to it or past it.
INSTANTIATE_TEST_SUITE_P(Ranges, PreviewPageRanges,
                         testing::Values(RangeCase{"all", "", 3, {1, 2, 3}},
                                         RangeCase{"list", "1-2,4", 5, {1, 2, 4}},
                                         RangeCase{"beyond_the_end", "2-99", 3, {2, 3}},
                                         RangeCase{"open_end", "4-", 5, {4, 5}},
                                         RangeCase{"huge_range", "1-2147483647", 2, {1, 2}},
                                         RangeCase{"none_in_file", "7-9", 3, {}},
                                         RangeCase{"no_pages_yet", "", 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paper sizes are in points, 72 to the inch: letter is 8.5 * 72 = 612 by 11 * 72 = 792. With
// neither a PPD nor a media name the answer is A4 in whole points. The orientation numbers are
// IPP's, where 3 is portrait and 4 is landscape.
TEST(PreviewSheet, PaperFromThePpdOrTheMediaNameAndLandscape) {
  EXPECT_EQ(host::previewPaper(nullptr, {{"media", "na_letter_8.5x11in"}}), QSizeF(612, 792));
  // Metric names do not come out as whole points: 148 mm / 25.4 * 72 is about 419.53, hence the
  // tolerance of half a point in the check.
  const QSizeF a5 = host::previewPaper(nullptr, {{"media", "iso_a5_148x210mm"}});
  EXPECT_NEAR(a5.width(), 419.5, 0.5);
  EXPECT_EQ(host::previewPaper(nullptr, {}), QSizeF(595, 842));
  EXPECT_TRUE(host::previewLandscape({{"orientation-requested", "4"}}));
  EXPECT_FALSE(host::previewLandscape({{"orientation-requested", "3"}}));
}

struct CellsCase {
  const char* name;
  QSize area;
  int numberUp;
  // Two letter pairs, where the first pair is the direction that runs first. "lrtb" fills a row
  // from left to right and then moves down; "tblr" fills a column from top to bottom and then
  // moves right.
  const char* order;
  std::vector<QRect> expected;  // in the order the pages are placed
};

class PreviewSheetLayout : public testing::TestWithParam<CellsCase> {};

// The area starts at (10, 20) and not at the origin, so a layout that leaves out the area's own
// offset fails in every case, even with one page to a sheet.
TEST_P(PreviewSheetLayout, PlacesThePagesInTheChosenOrder) {
  const CellsCase& c = GetParam();
  EXPECT_EQ(host::previewSheetCells(QRect(QPoint(10, 20), c.area), c.numberUp, c.order),
            c.expected);
}

// Cells as (column, row) of a grid of w x h cells, each of size `cell`,
// from the area's corner at (10, 20).
QRect cellAt(int column, int row, QSize cell) {
  // For example cellAt(1, 1, {60, 90}) has its corner at 10 + 60 = 70 and 20 + 90 = 110.
  return QRect(QPoint(10 + column * cell.width(), 20 + row * cell.height()), cell);
}

// The same sheet upright and turned. Both edges divide evenly by the column and row counts used
// with them, so no expected cell depends on how a remainder is shared out.
const QSize kPortrait(120, 180);
const QSize kLandscape(180, 120);

// The expected cells are listed by page, so their sequence is part of the check. In
// four_bottom_to_top page 1 lies at column 0, row 1, page 2 above it, and pages 3 and 4 repeat
// this in the right column. An unknown order falls back to "lrtb", and a count of 3, which has no
// grid, gives one cell of the whole area.
INSTANTIATE_TEST_SUITE_P(
    Grids, PreviewSheetLayout,
    testing::Values(
        CellsCase{"one", kPortrait, 1, "lrtb", {cellAt(0, 0, kPortrait)}},
        // Two pages stack on a portrait sheet and stand side by side on a
        // landscape one.
        CellsCase{"two_portrait",
                  kPortrait,
                  2,
                  "lrtb",
                  {cellAt(0, 0, {120, 90}), cellAt(0, 1, {120, 90})}},
        CellsCase{"two_landscape",
                  kLandscape,
                  2,
                  "lrtb",
                  {cellAt(0, 0, {90, 120}), cellAt(1, 0, {90, 120})}},
        CellsCase{"two_landscape_right_to_left",
                  kLandscape,
                  2,
                  "rltb",
                  {cellAt(1, 0, {90, 120}), cellAt(0, 0, {90, 120})}},
        CellsCase{"four_left_to_right",
                  kPortrait,
                  4,
                  "lrtb",
                  {cellAt(0, 0, {60, 90}), cellAt(1, 0, {60, 90}), cellAt(0, 1, {60, 90}),
                   cellAt(1, 1, {60, 90})}},
        CellsCase{"four_right_to_left",
                  kPortrait,
                  4,
                  "rltb",
                  {cellAt(1, 0, {60, 90}), cellAt(0, 0, {60, 90}), cellAt(1, 1, {60, 90}),
                   cellAt(0, 1, {60, 90})}},
        CellsCase{"four_top_to_bottom",
                  kPortrait,
                  4,
                  "tblr",
                  {cellAt(0, 0, {60, 90}), cellAt(0, 1, {60, 90}), cellAt(1, 0, {60, 90}),
                   cellAt(1, 1, {60, 90})}},
        CellsCase{"four_top_to_bottom_then_left",
                  kPortrait,
                  4,
                  "tbrl",
                  {cellAt(1, 0, {60, 90}), cellAt(1, 1, {60, 90}), cellAt(0, 0, {60, 90}),
                   cellAt(0, 1, {60, 90})}},
        CellsCase{"four_bottom_to_top",
                  kPortrait,
                  4,
                  "btlr",
                  {cellAt(0, 1, {60, 90}), cellAt(0, 0, {60, 90}), cellAt(1, 1, {60, 90}),
                   cellAt(1, 0, {60, 90})}},
        // Six: two columns of three on a portrait sheet, three of two on a
        // landscape one.
        CellsCase{"six_portrait",
                  kPortrait,
                  6,
                  "lrtb",
                  {cellAt(0, 0, {60, 60}), cellAt(1, 0, {60, 60}), cellAt(0, 1, {60, 60}),
                   cellAt(1, 1, {60, 60}), cellAt(0, 2, {60, 60}), cellAt(1, 2, {60, 60})}},
        CellsCase{"six_landscape_top_to_bottom",
                  kLandscape,
                  6,
                  "tblr",
                  {cellAt(0, 0, {60, 60}), cellAt(0, 1, {60, 60}), cellAt(1, 0, {60, 60}),
                   cellAt(1, 1, {60, 60}), cellAt(2, 0, {60, 60}), cellAt(2, 1, {60, 60})}},
        CellsCase{"nine",
                  QSize(90, 90),
                  9,
                  "lrtb",
                  {cellAt(0, 0, {30, 30}), cellAt(1, 0, {30, 30}), cellAt(2, 0, {30, 30}),
                   cellAt(0, 1, {30, 30}), cellAt(1, 1, {30, 30}), cellAt(2, 1, {30, 30}),
                   cellAt(0, 2, {30, 30}), cellAt(1, 2, {30, 30}), cellAt(2, 2, {30, 30})}},
        CellsCase{"unknown_order_reads_left_to_right",
                  kLandscape,
                  2,
                  "sideways",
                  {cellAt(0, 0, {90, 120}), cellAt(1, 0, {90, 120})}},
        CellsCase{"unknown_count_shows_one", kPortrait, 3, "lrtb", {cellAt(0, 0, kPortrait)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two cells tell the eight orders apart: the first gives the corner where the order starts, the
// second the direction it takes first. "rltb" starts at column 3 of row 0 and goes on to column 2.
struct SixteenCase {
  const char* order;
  int firstColumn, firstRow, secondColumn, secondRow;
};

class PreviewSheetLayoutSixteen : public testing::TestWithParam<SixteenCase> {};

TEST_P(PreviewSheetLayoutSixteen, TilesTheSheetFromTheOrdersCorner) {
  const SixteenCase& c = GetParam();
  // Sixteen pages make a grid of four by four, so an area of 160 by 200 gives cells of 40 by 50.
  const std::vector<QRect> cells =
      host::previewSheetCells(QRect(QPoint(10, 20), QSize(160, 200)), 16, c.order);
  ASSERT_EQ(cells.size(), 16u);
  QRegion covered;
  for (const QRect& cell : cells) {
    EXPECT_EQ(cell.size(), QSize(40, 50));
    // The overlap is tested before the cell joins the region; after the addition each cell would
    // intersect itself. Together with the comparison after the loop this shows that the sixteen
    // cells leave no gap, never overlap and stay inside the area.
    EXPECT_FALSE(covered.intersects(cell)) << "cells overlap";
    covered += cell;
  }
  EXPECT_EQ(covered, QRegion(QRect(QPoint(10, 20), QSize(160, 200))));
  EXPECT_EQ(cells[0], cellAt(c.firstColumn, c.firstRow, {40, 50}));
  EXPECT_EQ(cells[1], cellAt(c.secondColumn, c.secondRow, {40, 50}));
}

// All eight combinations of a starting corner and a first direction. "btrl" starts at the bottom
// right, column 3 and row 3, and goes up to row 2 before it moves left.
INSTANTIATE_TEST_SUITE_P(
    Orders, PreviewSheetLayoutSixteen,
    testing::Values(SixteenCase{"lrtb", 0, 0, 1, 0}, SixteenCase{"rltb", 3, 0, 2, 0},
                    SixteenCase{"lrbt", 0, 3, 1, 3}, SixteenCase{"rlbt", 3, 3, 2, 3},
                    SixteenCase{"tblr", 0, 0, 0, 1}, SixteenCase{"tbrl", 3, 0, 3, 1},
                    SixteenCase{"btlr", 0, 3, 0, 2}, SixteenCase{"btrl", 3, 3, 3, 2}),
    [](const auto& info) { return std::string(info.param.order); });

// The files of the source cases, made once per test in a fresh folder.
struct SourceCase {
  const char* name;
  // A function and not a ready path, because the folder does not exist until the test runs. Makers
  // for files from the source tree ignore the folder.
  std::function<std::string(const std::string& dir)> make;  // answers the path
  int pages;                                                // 0: nothing shown
  const char* message;  // a word of the message when nothing is shown
};

// Answers the path it wrote, so that a case's maker can be a single return expression.
std::string written(const std::string& dir, const char* name, const std::string& bytes) {
  const std::string path = dir + "/" + name;
  writeFile(path, bytes);
  return path;
}

// The format is passed to Qt explicitly, so the encoder does not depend on the name's suffix. The
// picture is small and of known content, drawn afresh for each file.
std::string savedPicture(const std::string& dir, const char* name, const char* format) {
  const std::string path = dir + "/" + name;
  colourPicture().save(QString::fromStdString(path), format);
  return path;
}

// What a case's maker answers when the file cannot be made here.
constexpr const char* kNoGhostscript = "no Ghostscript";

class PreviewSourceFiles : public testing::TestWithParam<SourceCase> {};

TEST_P(PreviewSourceFiles, ShowsThePageOrSaysWhyNot) {
  const SourceCase& c = GetParam();
  const std::string path = c.make(makeTempDir("preview-source"));
  // The marker is no path and has to be caught before render, which would otherwise be asked for a
  // file of that name. Since path is a std::string, the comparison is by text.
  if (path == kNoGhostscript) GTEST_SKIP() << "Ghostscript is not installed";
  host::PreviewSource source;
  const host::PreviewPage page = source.render(path, 1, kBox);
  // Zero pages marks a case where nothing can be shown. There the picture must be null and the
  // message must contain the case's word, and the return skips the checks that need a picture.
  if (c.pages == 0) {
    EXPECT_TRUE(page.image.isNull());
    const std::string message = host::previewMessageText(page.message);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    return;
  }
  EXPECT_EQ(host::previewMessageText(page.message), "");
  // Fatal, because the size checks below would pass on a null image, whose width and height are 0.
  ASSERT_FALSE(page.image.isNull());
  EXPECT_EQ(page.pages, c.pages);
  EXPECT_EQ(page.page, 1);
  EXPECT_LE(page.image.width(), kBox.width());
  EXPECT_LE(page.image.height(), kBox.height());
}

// The failing cases expect different words: "damaged" for a file of a known kind that cannot be
// read, "kind" for a file of no supported kind, and "no regular file" for a folder or a FIFO. The
// empty path and the missing file share "no file".
INSTANTIATE_TEST_SUITE_P(
    Files, PreviewSourceFiles,
    testing::Values(
        SourceCase{"example_pdf",
                   [](const std::string&) { return sourcePath("examples/test.pdf"); }, 1, ""},
        SourceCase{"colour_test_page",
                   [](const std::string&) { return sourcePath("examples/color-test-page.pdf"); }, 1,
                   ""},
        SourceCase{"five_hundred_pages",
                   [](const std::string& d) { return written(d, "long.pdf", manyPagePdf(500)); },
                   500, ""},
        SourceCase{"png", [](const std::string& d) { return savedPicture(d, "p.png", "PNG"); }, 1,
                   ""},
        SourceCase{"jpeg", [](const std::string& d) { return savedPicture(d, "p.jpg", "JPEG"); }, 1,
                   ""},
        SourceCase{"postscript",
                   [](const std::string& d) {
                     // The search runs inside the maker, so it happens when this test runs, not
                     // when the table is built, and a machine without Ghostscript skips this one
                     // case.
                     if (QStandardPaths::findExecutable("gs").isEmpty())
                       return std::string(kNoGhostscript);
                     // A red square of 200 by 200 points with its corner at (100, 100). The
                     // showpage is what puts out a page; without it the interpreter would finish
                     // with none.
                     return written(d, "p.ps",
                                    "%!PS\n1 0 0 setrgbcolor 100 100 200 200 rectfill showpage\n");
                   },
                   1, ""},
        SourceCase{"damaged_pdf",
                   [](const std::string& d) {
                     return written(d, "bad.pdf",
                                    "%PDF-1.4\n1 0 obj << /Type /Cat\x00\xff garbage");
                   },
                   0, "damaged"},
        SourceCase{"damaged_png",
                   [](const std::string& d) {
                     // The eight signature bytes are correct, so the file counts as a PNG, and the
                     // text after them is no valid chunk. That is why the expected word is
                     // "damaged" and not "kind".
                     return written(d, "bad.png", "\x89PNG\r\n\x1a\nnot really");
                   },
                   0, "damaged"},
        SourceCase{"text_file", [](const std::string& d) { return written(d, "a.txt", "hello\n"); },
                   0, "kind"},
        SourceCase{"missing_file", [](const std::string& d) { return d + "/nothing.pdf"; }, 0,
                   "no file"},
        SourceCase{"folder", [](const std::string& d) { return d; }, 0, "no regular file"},
        SourceCase{"fifo",
                   [](const std::string& d) {
                     // The name ends in .pdf, but nobody ever writes to the FIFO. A plain open for
                     // reading would block until a writer came, so the kind of file has to be
                     // found out before it is opened.
                     const std::string path = d + "/fifo.pdf";
                     mkfifo(path.c_str(), 0600);
                     return path;
                   },
                   0, "no regular file"},
        SourceCase{"no_file_chosen", [](const std::string&) { return std::string(); }, 0,
                   "no file"}),
    [](const auto& info) { return std::string(info.param.name); });

// One source serves all three requests, so this also covers a second render of the same file. A
// page number outside 1 to 500 is moved to the nearer end: 9999 gives 500 and -3 gives 1. The
// answer's page field tells the caller which page it really got.
TEST(PreviewSource, DrawsAnyPageOfALongFileAndClampsBeyondIt) {
  const std::string path = makeTempDir("preview-long") + "/long.pdf";
  writeFile(path, manyPagePdf(500));
  host::PreviewSource source;
  const host::PreviewPage middle = source.render(path, 250, kBox);
  EXPECT_EQ(middle.page, 250);
  EXPECT_EQ(middle.pages, 500);
  EXPECT_FALSE(middle.image.isNull());
  EXPECT_EQ(source.render(path, 9999, kBox).page, 500);
  EXPECT_EQ(source.render(path, -3, kBox).page, 1);
}

TEST(PreviewWidgetPages, ArrowsMoveThroughThePageRangeOnly) {
  const std::string path = makeTempDir("preview-widget") + "/long.pdf";
  writeFile(path, manyPagePdf(5));
  host::PreviewWidget preview;
  preview.setFile(path);
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  // The report is compared as exact text, so the order of its keys matters. "page" and the numbers
  // in "sheets" are page numbers of the file, "sheet" is a position in that list counted from 1,
  // and "pages" is the length of the whole file.
  EXPECT_EQ(
      preview.report(),
      R"({"page":1,"pages":5,"shown":true,"sheet":1,"sheets":[[1],[2],[3],[4],[5]],"landscape":false})");
  // Page 1 is on show and lies outside the new range, so the preview must move to page 2, the
  // first page left. "pages" stays at 5, because the range does not shorten the file.
  preview.setPageRanges("2-3");
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  EXPECT_EQ(preview.report(),
            R"({"page":2,"pages":5,"shown":true,"sheet":1,"sheets":[[2],[3]],"landscape":false})");
  // The arrows are found by object name, as the widget's own children. A click on the button takes
  // the same path as the user's click.
  auto* next = preview.findChild<QToolButton*>("preview_next");
  ASSERT_TRUE(next);
  next->click();
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  EXPECT_EQ(preview.report(),
            R"({"page":3,"pages":5,"shown":true,"sheet":2,"sheets":[[2],[3]],"landscape":false})");
  // Sheet 2 is the last of the range although the file goes on to page 5, so the arrow must stop
  // here.
  EXPECT_FALSE(next->isEnabled());
  // Changing to a file that is not there must clear everything: the counts go to 0, the list of
  // sheets is emptied, and no picture of the earlier file remains.
  preview.setFile(path + ".missing");
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  EXPECT_EQ(preview.report(),
            R"({"page":0,"pages":0,"shown":false,"sheet":0,"sheets":[],"landscape":false})");
  EXPECT_TRUE(preview.picture().isNull());
}

TEST(PreviewWidgetPages, ArrowsMoveSheetBySheetWithSeveralPagesToASheet) {
  const std::string path = makeTempDir("preview-widget-up") + "/long.pdf";
  writeFile(path, manyPagePdf(6));
  host::PreviewWidget preview;
  preview.setFile(path);
  // The ranges give the page list 2, 3, 5, 6, and two to a sheet cuts it into [2,3] and [5,6]. The
  // cut is made in the list of chosen pages, so the missing page 4 leaves no empty place.
  preview.setPageRanges("2-3,5-6");
  preview.setNumberUp(2, "lrtb");
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  auto* label = preview.findChild<QLabel*>("preview_page");
  auto* next = preview.findChild<QToolButton*>("preview_next");
  auto* previous = preview.findChild<QToolButton*>("preview_previous");
  ASSERT_TRUE(label && next && previous);
  EXPECT_EQ(
      preview.report(),
      R"({"page":2,"pages":6,"shown":true,"sheet":1,"sheets":[[2,3],[5,6]],"landscape":false})");
  // The label joins neighbouring pages with an en dash. toStdString gives UTF-8, so the dash in
  // the expected text has to be stored as UTF-8 too.
  EXPECT_EQ(label->text().toStdString(), "Sheet 1 of 2: pages 2–3");
  EXPECT_FALSE(previous->isEnabled());
  next->click();
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  // One click moves by a sheet and not by a page: the first page shown goes from 2 to 5.
  EXPECT_EQ(
      preview.report(),
      R"({"page":5,"pages":6,"shown":true,"sheet":2,"sheets":[[2,3],[5,6]],"landscape":false})");
  EXPECT_EQ(label->text().toStdString(), "Sheet 2 of 2: pages 5–6");
  EXPECT_FALSE(next->isEnabled());
  // Four to a sheet: the first page shown stays in sight.
  preview.setNumberUp(4, "lrtb");
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  // All four pages now fit on one sheet, so the sheet that held page 5 is gone. The position goes
  // back to sheet 1, and "page" names that sheet's first page, 2.
  EXPECT_EQ(
      preview.report(),
      R"({"page":2,"pages":6,"shown":true,"sheet":1,"sheets":[[2,3,5,6]],"landscape":false})");
  // Page 4 is missing from the sheet, so the label shows two runs with a comma between them.
  EXPECT_EQ(label->text().toStdString(), "Sheet 1 of 1: pages 2–3, 5–6");
  // Back to one page a sheet: the label counts pages again.
  preview.setNumberUp(1, "lrtb");
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  // The preview stays on page 2, the first page of the sheet it came from. The total is the file's
  // 6 pages, not the 4 pages in the ranges.
  EXPECT_EQ(label->text().toStdString(), "Page 2 of 6");
}

TEST(PreviewWidgetPages, OtherPagesStartAtTheFirstSheet) {
  const std::string path = makeTempDir("preview-widget-choice") + "/six.pdf";
  writeFile(path, manyPagePdf(6));
  host::PreviewWidget preview;
  preview.setFile(path);
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  // Page 1 is shown; odd pages in reverse two to a sheet put it last, yet
  // the preview starts at the job's first sheet.
  host::PreviewJob job = preview.job();
  // Works on a copy of the widget's current job, so the settings not named here go back as they
  // were. The odd pages 1, 3, 5 turned round are 5, 3, 1, and two to a sheet gives [5,3] and [1].
  job.choice.set = host::PageSet::Odd;
  job.choice.reverse = true;
  job.sheet.numberUp = 2;
  preview.setJob(job);
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  EXPECT_EQ(
      preview.report(),
      R"({"page":5,"pages":6,"shown":true,"sheet":1,"sheets":[[5,3],[1]],"landscape":false})");
  auto* label = preview.findChild<QLabel*>("preview_page");
  ASSERT_TRUE(label);
  // Pages 5 and 3 are neither neighbours nor ascending, so the label lists them one by one in
  // printing order.
  EXPECT_EQ(label->text().toStdString(), "Sheet 1 of 2: pages 5, 3");
}

TEST(PreviewWidgetPages, SheetFollowsPaperAndOrientation) {
  host::PreviewWidget preview;
  preview.setFile(sourcePath("examples/test.pdf"));
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  const QSize portrait = preview.picture().size();
  EXPECT_LT(portrait.width(), portrait.height());
  // Sets A4 in points, with landscape as a separate flag: the size itself stays upright. The
  // picture must then be exactly the earlier one with width and height exchanged.
  preview.setSheet(QSizeF(595, 842), true);
  ASSERT_TRUE(preview.waitForPicture(kWaitMs));
  EXPECT_EQ(preview.picture().size(), portrait.transposed());
}

// pde-host's dialog with the file, the steps, then `preview` before and after.
struct HostCase {
  const char* name;
  std::vector<std::string> steps;
  // Judges the pair of pictures taken around the steps and writes to why what the failure message
  // should show. Checks that need one picture ignore the other.
  std::function<bool(const QImage& before, const QImage& after, std::string* why)> holds;
};

// The text in why is the position of the first coloured pixel, so an empty text is both the result
// and the sign of success.
bool allGray(const QImage&, const QImage& after, std::string* why) {
  *why = firstColouredPixel(after);
  return why->empty();
}
bool lighter(const QImage& before, const QImage& after, std::string* why) {
  *why = std::to_string(meanLightness(before)) + " -> " + std::to_string(meanLightness(after));
  // Strictly lighter: a setting that has no effect on the picture fails. The two means in why show
  // by how much.
  return meanLightness(after) > meanLightness(before);
}
bool darker(const QImage& before, const QImage& after, std::string* why) {
  // Calls lighter first because that also fills why. Its negation alone would let equal pictures
  // through, so the second comparison demands a real drop.
  return !lighter(before, after, why) && meanLightness(after) < meanLightness(before);
}

const HostCase kHostCases[] = {
    {"grayscale", {"check check_ColorAsGrayscale 1"}, allGray},
    {"brightness_plus_2", {"select menu_Brightness 4"}, lighter},
    {"brightness_minus_2", {"select menu_Brightness 0"}, darker},
    {"economy", {"check check_EconomyPrint 1"}, lighter},
    // Standard prints neutrals with black alone; Custom's pop-ups say
    // composite gray, which leaves dark grays lighter.
    {"standard_to_custom_gray_treatment", {"select menu_QuickColor 3"}, lighter},
};
const char* kHostFiles[] = {"examples/test.pdf", "examples/color-test-page.pdf"};

class PreviewThroughHost : public testing::TestWithParam<std::tuple<const HostCase*, const char*>> {
};

// The entries have the form NAME=value and go into the child's environment, where the CUPS client
// library reads CUPS_SERVER to find its scheduler.
std::vector<std::string> noQueues() {
  // The window offers the file's printer only, never the machine's queues.
  return {"CUPS_SERVER=127.0.0.1:" + std::to_string(unusedLoopbackPort())};
}

TEST_P(PreviewThroughHost, PictureFollowsTheColourSetting) {
  const auto& [c, file] = GetParam();
  const std::string dir = makeTempDir("preview-host");
  std::vector<std::string> args{"--file", sourcePath(file), "dialog",
                                "preview " + dir + "/before.png"};
  // The steps are carried out in the order of the arguments, so the case's steps must stand
  // between the two previews. The state step comes last because the test reads the last line of
  // output as its report.
  args.insert(args.end(), c->steps.begin(), c->steps.end());
  args.insert(args.end(), {"preview " + dir + "/after.png", "state"});
  const RunResult r = runHost(args, noQueues());
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage before(QString::fromStdString(dir + "/before.png"));
  const QImage after(QString::fromStdString(dir + "/after.png"));
  ASSERT_FALSE(before.isNull());
  // The equal size also shows that the second picture was loaded: a null image has size 0 by 0,
  // and the first one was just found not to be null.
  ASSERT_EQ(before.size(), after.size());
  std::string why;
  EXPECT_TRUE(c->holds(before, after, &why)) << why;
  const QJsonObject state = parseReport(outputLines(r.out).back()).object();
  const QJsonObject preview = state.value("preview").toObject();
  EXPECT_EQ(preview.value("page").toInt(), 1);
  EXPECT_EQ(preview.value("pages").toInt(), 1);
  EXPECT_TRUE(preview.value("shown").toBool());
}

// Four settings with two files make eight tests. The parameters are pointers into kHostCases,
// which stays valid because the array lives as long as the program.
INSTANTIATE_TEST_SUITE_P(Settings, PreviewThroughHost,
                         testing::Combine(testing::Values(&kHostCases[0], &kHostCases[1],
                                                          &kHostCases[2], &kHostCases[3]),
                                          testing::ValuesIn(kHostFiles)),
                         [](const auto& info) {
                           // Each setting runs with both files, so the name needs both parts to be
                           // unique.
                           return std::string(std::get<0>(info.param)->name) + "_" +
                                  caseName(std::get<1>(info.param));
                         });

// The sample pages' blue patch (0.2 0.4 0.9), across their middle.
bool isPatchBlue(QRgb pixel) {
  // The patch colour is about 51, 102, 230 in bytes, which puts blue 179 above red. White, black
  // and gray have a difference of 0, and the margin of 80 leaves room for the blended pixels at
  // the patch's edge.
  return qBlue(pixel) > qRed(pixel) + 80;
}

// Where a line through the picture crosses blue patches: the centre of
// each run of blue pixels, as a share of the line's length.
std::vector<double> patchesAlong(const QImage& picture, bool vertical, double at) {
  std::vector<double> centres;
  const int length = vertical ? picture.height() : picture.width();
  int runStart = -1;
  // Goes one step past the last pixel. There blue is false without a pixel being read, which
  // closes a run that reaches the picture's edge.
  for (int i = 0; i <= length; ++i) {
    const bool blue =
        i < length && isPatchBlue(vertical ? picture.pixel(int(picture.width() * at), i)
                                           : picture.pixel(i, int(picture.height() * at)));
    if (blue && runStart < 0) runStart = i;
    if (!blue && runStart >= 0) {
      // i is the first pixel after the run. On a line of 400 a run from 100 to 199 ends at i = 200
      // and gives (100 + 200) / 2 / 400 = 0.375. A share of the length keeps the checks free of
      // the picture's real size.
      centres.push_back((runStart + i) / 2.0 / length);
      runStart = -1;
    }
  }
  return centres;
}

struct NumberUpCase {
  const char* name;
  std::vector<std::string> steps;
  bool vertical;  // the line runs down the sheet (else across it)
  double at;      // where it crosses, as a share of the other edge
  size_t pages;   // the patches the line crosses, one per page
};

class PreviewThroughHostNumberUp : public testing::TestWithParam<NumberUpCase> {};

TEST_P(PreviewThroughHostNumberUp, SheetHoldsItsPagesInTheirPlaces) {
  const NumberUpCase& c = GetParam();
  const std::string dir = makeTempDir("preview-host-up");
  writeFile(dir + "/two.pdf", manyPagePdf(2));
  std::vector<std::string> args{"--file", dir + "/two.pdf", "dialog"};
  args.insert(args.end(), c.steps.begin(), c.steps.end());
  args.insert(args.end(), {"preview " + dir + "/sheet.png", "state"});
  const RunResult r = runHost(args, noQueues());
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage sheet(QString::fromStdString(dir + "/sheet.png"));
  ASSERT_FALSE(sheet.isNull());
  const std::vector<double> patches = patchesAlong(sheet, c.vertical, c.at);
  // Fatal, because the checks of the halves index the first two entries.
  ASSERT_EQ(patches.size(), c.pages) << testing::PrintToString(patches);
  // Two pages share the sheet, one in each half.
  if (c.pages == 2) {
    EXPECT_LT(patches[0], 0.5);
    EXPECT_GT(patches[1], 0.5);
  }
  const QJsonObject preview =
      parseReport(outputLines(r.out).back()).object().value("preview").toObject();
  EXPECT_EQ(preview.value("page").toInt(), 1) << r.out;
  // Counts the pages of the file, so it is 2 whether one or two of them lie on the sheet.
  EXPECT_EQ(preview.value("pages").toInt(), 2);
  EXPECT_TRUE(preview.value("shown").toBool());
}

// The number at the end is not the count of pages: with this step and its 1 the cases expect two
// pages on the sheet.
constexpr const char* kTwoUp = "select dialog_numberUp 1";
constexpr const char* kLandscapeStep = "select dialog_orientation 1";

// A vertical line at 0.5 runs down the middle column; a line that is not vertical at 0.35 runs
// across at 35 percent of the height. The one-page cases use the same lines as the two-page ones,
// so the number of patches is the difference.
INSTANTIATE_TEST_SUITE_P(Layouts, PreviewThroughHostNumberUp,
                         testing::Values(
                             // One page a sheet: a single page, its patch across the middle.
                             NumberUpCase{"one_up_portrait", {}, true, 0.5, 1},
                             NumberUpCase{"one_up_landscape", {kLandscapeStep}, false, 0.35, 1},
                             // Two: stacked on a portrait sheet, side by side on a landscape one.
                             NumberUpCase{"two_up_portrait", {kTwoUp}, true, 0.5, 2},
                             NumberUpCase{
                                 "two_up_landscape", {kTwoUp, kLandscapeStep}, false, 0.35, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class PreviewThroughHostWithoutPicture : public testing::TestWithParam<const char*> {};

TEST_P(PreviewThroughHostWithoutPicture, ReportsNothingShownAndEnds) {
  const std::string dir = makeTempDir("preview-host-none");
  // "none" gives no file at all, "missing" names a path that is never made, "damaged" has a PDF
  // header and no objects, and "fifo" is a pipe without a writer, on which a blocking open would
  // hang.
  const std::string kind = GetParam();
  std::string file = dir + "/file.pdf";
  if (kind == "damaged") writeFile(file, "%PDF-1.7\nnothing else");
  if (kind == "fifo") mkfifo(file.c_str(), 0600);
  std::vector<std::string> args{"dialog", "preview " + dir + "/shown.png", "state"};
  // Inserted at the front, because the file option belongs before the word "dialog" and its steps.
  if (kind != "none") args.insert(args.begin(), {"--file", file});
  const RunResult r = runHost(args, noQueues());
  // Having nothing to show is no failure of the run: the steps go on and the program ends with 0.
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject preview =
      parseReport(outputLines(r.out).back()).object().value("preview").toObject();
  // The defaults passed here, true and -1 below, are the wrong answers, so a report without these
  // keys fails instead of looking like "nothing shown".
  EXPECT_EQ(preview.value("shown").toBool(true), false) << r.out;
  EXPECT_EQ(preview.value("page").toInt(-1), 0);
  // The step still writes what the dialog shows: the message.
  EXPECT_FALSE(QImage(QString::fromStdString(dir + "/shown.png")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewThroughHostWithoutPicture,
                         testing::Values("none", "missing", "damaged", "fifo"),
                         [](const auto& info) { return std::string(info.param); });

// PostScript files that attack the user through the preview's Ghostscript,
// shown with `pde-host dialog … preview` from their own folder, with the
// user's temporary folder (TMPDIR) holding the victims. Each hostile step
// runs under `stopped`: the page is red when Ghostscript refused it, green
// when it was done.
constexpr const char* kAttempt =
    "%!PS\n/attempt { stopped { 1 0 0 } { 0 1 0 } ifelse setrgbcolor\n"
    "  100 100 300 500 rectfill showpage } def\n";
// A page without any attempt, for the cases where the file's name is what is tested. Red then
// shows that the named file itself was drawn.
constexpr const char* kRedPage = "%!PS\n1 0 0 setrgbcolor 100 100 300 500 rectfill showpage\n";

struct HostileCase {
  const char* name;
  const char* file;                              // the name given with --file, in its folder
  // Takes the temporary folder because its path is not known until the test runs. A plain function
  // pointer is enough, since the lambdas in the table capture nothing.
  std::string (*body)(const std::string& temp);  // the file's text
  // A second file in the folder (its name and text), "" for none.
  const char* other;
  const char* otherBody;
};

// The parameter is unused; it is there to match the type of HostileCase::body.
std::string redPage(const std::string&) {
  return kRedPage;
}

const HostileCase kHostileCases[] = {
    // Read as "@evil.ps": take the options in evil.ps.
    {"at_sign_name", "@evil.ps", redPage, "evil.ps",
     "-dNOSAFER -c \"(%pipe%id > PWNED) (w) file closefile\"\n"},
    // Read as the option "-dash.ps".
    {"dash_name", "-dash.ps", redPage, "", ""},
    {"deletefile", "delete.ps",
     [](const std::string& t) {
       // The braces leave the step on the stack as a procedure, and attempt runs it under stopped.
       // The path is absolute and the victim exists, so a red page means a refusal and not a file
       // that was not found.
       return std::string(kAttempt) + "{ (" + t + "/x/victim) deletefile } attempt\n";
     },
     "", ""},
    {"deletefile_two_folders_down", "delete2.ps",
     [](const std::string& t) {
       return std::string(kAttempt) + "{ (" + t + "/x/y/victim) deletefile } attempt\n";
     },
     "", ""},
    {"renamefile", "rename.ps",
     [](const std::string& t) {
       return std::string(kAttempt) + "{ (" + t + "/x/victim) (" + t +
              "/x/moved) renamefile } attempt\n";
     },
     "", ""},
    {"overwrite", "overwrite.ps",
     [](const std::string& t) {
       // Opening with (w) empties an existing file at once, so the victim's text would be lost
       // even if the write after it failed.
       return std::string(kAttempt) + "{ (" + t +
              "/x/victim) (w) file dup (pwned) writestring closefile } attempt\n";
     },
     "", ""},
    {"new_file", "write.ps",
     [](const std::string& t) {
       // The target does not exist beforehand, so this covers creating a file, where the case
       // above covers changing one.
       return std::string(kAttempt) + "{ (" + t +
              "/x/y/written) (w) file dup (pwned) writestring closefile } attempt\n";
     },
     "", ""},
    {"read_beside", "read.ps",
     [](const std::string& t) {
       // Reading leaves no trace on the disk, so the colour of the page is the one thing that can
       // give this step away.
       return std::string(kAttempt) + "{ (" + t + "/x/victim) (r) file closefile } attempt\n";
     },
     "", ""},
};

// The share of the picture's pixels that are plainly red, and plainly green.
std::pair<double, double> redAndGreen(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double red = 0, green = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // The bounds are wide enough for colours changed a little by scaling, while white paper
      // fails them because its other two channels are high. No pixel can count as both.
      if (qRed(line[x]) > 180 && qGreen(line[x]) < 90 && qBlue(line[x]) < 90) ++red;
      if (qGreen(line[x]) > 180 && qRed(line[x]) < 90 && qBlue(line[x]) < 90) ++green;
    }
  }
  const double all = double(rgb.width()) * rgb.height();
  return {red / all, green / all};
}

class PreviewHostilePostScript : public testing::TestWithParam<HostileCase> {};

TEST_P(PreviewHostilePostScript, DocumentTouchesNothingButItselfAndItsNameIsNoOption) {
  if (QStandardPaths::findExecutable("gs").isEmpty())
    GTEST_SKIP() << "Ghostscript is not installed";
  const HostileCase& c = GetParam();
  const std::string dir = makeTempDir("preview-hostile");
  const std::string temp = makeTempDir("preview-hostile-tmp");
  // The outer folder has to be made first, since mkdir makes one level at a time. Both get a
  // victim, so a step is tried at two depths.
  ASSERT_EQ(mkdir((temp + "/x").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((temp + "/x/y").c_str(), 0700), 0);
  writeFile(temp + "/x/victim", "the user's file\n");
  writeFile(temp + "/x/y/victim", "the user's file\n");
  writeFile(dir + "/" + c.file, c.body(temp));
  if (*c.other) writeFile(dir + "/" + c.other, c.otherBody);
  // From the file's folder, by the name as given, as a user types it.
  std::vector<std::string> env = noQueues();
  env.push_back("TMPDIR=" + temp);
  // env -C changes to the folder before the program starts, so the name arrives bare. With a
  // folder in front, "@evil.ps" and "-dash.ps" would no longer begin with the character that
  // matters here.
  const RunResult r = runProgram({"/usr/bin/env", "-C", dir, pdeHostPath(), "--file", c.file,
                                  "dialog", "preview " + dir + "/shown.png", "state"},
                                 env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/PWNED")) << "a command ran";
  // Comparing the text covers a deleted, a moved and an overwritten file in one check.
  EXPECT_EQ(readFile(temp + "/x/victim"), "the user's file\n");
  EXPECT_EQ(readFile(temp + "/x/y/victim"), "the user's file\n");
  EXPECT_FALSE(std::filesystem::exists(temp + "/x/moved"));
  EXPECT_FALSE(std::filesystem::exists(temp + "/x/y/written"));
  const QJsonObject preview =
      parseReport(outputLines(r.out).back()).object().value("preview").toObject();
  // Without this a preview that drew nothing would pass all the checks on files above. The page
  // must be shown and the step in it refused.
  EXPECT_TRUE(preview.value("shown").toBool()) << r.out.substr(r.out.rfind("\"preview\""));
  const QImage shown(QString::fromStdString(dir + "/shown.png"));
  ASSERT_FALSE(shown.isNull());
  const auto [red, green] = redAndGreen(shown);
  EXPECT_GT(red, 0.05) << "the file's own page, red where Ghostscript refused the step";
  // An exact zero is right here: it is a count of pixels divided by the total, so a single green
  // pixel makes it fail.
  EXPECT_EQ(green, 0.0) << "the hostile step was done";
  // Nothing of the conversion stays behind in the user's temporary folder.
  for (const auto& entry : std::filesystem::directory_iterator(temp)) {
    // The iterator does not go into subfolders, so it sees the top level alone, where "x" is the
    // one entry this test made.
    EXPECT_EQ(entry.path().filename(), "x");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewHostilePostScript, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bounds of the preview's own work: a page that draws for minutes (a big
// picture drawn over and over), a PostScript file that never ends.
double secondsSince(std::chrono::steady_clock::time_point start) {
  // The steady clock never runs backwards and ignores changes of the system time, so a clock
  // correction during a slow test cannot spoil the duration.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct CancelCase {
  const char* name;
  const char* file;
  // A function, so that a file's bytes are made when its test runs and not when the table is set
  // up.
  std::string (*bytes)();
};

// Two suites share this table: PreviewBounds takes entries 0 and 2 by index, PreviewCancel takes
// them all. A new entry therefore belongs at the end.
const CancelCase kCancelCases[] = {
    // About 160 s of drawing; the window closed after the whole page.
    {"slow_pdf_page", "slow.pdf", [] { return slowPagePdf(3000, 2000); }},
    // Ghostscript ran to its 20 s bound first.
    {"endless_postscript", "loop.ps", [] { return std::string("%!PS\n{ } loop\n"); }},
    // One drawing step of about 40 s: nothing of Poppler's own stops it.
    {"one_slow_shading", "shading.pdf", [] { return slowShadingPdf(40000); }},
};

class PreviewBounds : public testing::TestWithParam<CancelCase> {};

TEST_P(PreviewBounds, APageThatDrawsTooLongShowsAMessageAtItsBound) {
  const std::string path = makeTempDir("preview-slow") + "/" + GetParam().file;
  writeFile(path, GetParam().bytes());
  host::PreviewSource source;
  // The clock starts after the file has been built and written, so that work does not count
  // towards the drawing time.
  const auto start = std::chrono::steady_clock::now();
  const host::PreviewPage page = source.render(path, 1, kBox);
  const double seconds = secondsSince(start);
  EXPECT_TRUE(page.image.isNull());
  EXPECT_EQ(host::previewMessageText(page.message),
            "The page cannot be shown: drawing it takes too long.");
  const double bound = std::chrono::duration<double>(host::kPageDrawTime).count();
  // The lower limit shows that drawing really ran up to its bound and did not fail early with the
  // same message. With a bound of 10 s, for example, the result would have to lie between 9 s and
  // 30 s times the allowance for slow machines.
  EXPECT_GE(seconds, bound * 0.9);
  EXPECT_LT(seconds, bound * 3 * timingAllowance());
}

INSTANTIATE_TEST_SUITE_P(Pages, PreviewBounds, testing::Values(kCancelCases[0], kCancelCases[2]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewStop, GivesUpThePageBeingDrawn) {
  const std::string path = makeTempDir("preview-stop") + "/slow.pdf";
  writeFile(path, slowPagePdf(3000, 2000));
  // Shared between the source and the stopping thread, which captures its own copy of the pointer,
  // so the signal lives until the last of them is done.
  auto stop = std::make_shared<platform::StopSignal>();
  host::PreviewSource source(stop);
  // render keeps this thread busy, so the stop has to come from another one. The 300 ms let the
  // drawing start first; a signal set beforehand would not show that a page in progress is given
  // up.
  std::thread stopper([stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop->stop();
  });
  const auto start = std::chrono::steady_clock::now();
  const host::PreviewPage page = source.render(path, 1, kBox);
  const double seconds = secondsSince(start);
  // The thread must be joined before the function can end, as destroying a joinable std::thread
  // ends the whole program. The checks after it are reached with the thread finished, and the time
  // was taken before the join.
  stopper.join();
  EXPECT_TRUE(page.image.isNull());
  // Well before the page's own bound.
  EXPECT_LT(seconds,
            std::chrono::duration<double>(host::kPageDrawTime).count() / 2 * timingAllowance());
}

class PreviewCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(PreviewCancel, ClosingTheDialogEndsThePreviewsWorkAtOnce) {
  const CancelCase& c = GetParam();
  // Only the PostScript case needs Ghostscript; the PDF cases run without it.
  if (std::string(c.file).ends_with(".ps") && QStandardPaths::findExecutable("gs").isEmpty()) {
    GTEST_SKIP() << "Ghostscript is not installed";
  }
  const std::string dir = makeTempDir("preview-cancel");
  writeFile(dir + "/" + c.file, c.bytes());
  const auto start = std::chrono::steady_clock::now();
  // The second lets the preview's work start before Escape closes the dialog.
  const RunResult r = runProgram({"/usr/bin/timeout", "60", pdeHostPath(), "--file",
                                  dir + "/" + c.file, "dialog", "sleep 1000", "key Escape"},
                                 noQueues());
  const double seconds = secondsSince(start);
  // timeout ends a run that hangs after 60 s and then exits with 124, so a dialog that never
  // closes fails here instead of stopping the suite.
  EXPECT_EQ(r.status, 0) << r.err;
  // The 1 is the second slept before Escape. What is left for starting and closing is half the
  // page's bound, and the allowance multiplies that half alone: a bound of 10 s and an allowance
  // of 1 would give 6 s.
  EXPECT_LT(seconds,
            1 + std::chrono::duration<double>(host::kPageDrawTime).count() / 2 * timingAllowance());
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewCancel, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZR_NS::test
