// The pages the user chose are the pages that print, on the sheets the
// preview shows: a six-page PDF whose pages say "PAGE 1" ... "PAGE 6" goes
// from the dialog through the private scheduler's real filters to a printer
// on a loopback socket; Ghostscript's txtwrite splits what it received into
// sheets and tells where each page's text lies. Each case compares the
// sheets printed with the sheets chosen and with state.preview.sheets, and
// each page's place with where the preview puts it. A pixel test renders
// the printed sheet and compares it with the preview's picture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTransform>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "host/host_run.h"
#include "host/window/preview_layout.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/loopback_printer.h"
#include "support/private_scheduler_suite.h"
#include "support/sample_pdf.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
// Another model's queue, two-sided and on US Letter by default.
constexpr const char* kOtherQueue = "Plain";
constexpr auto kJobTime = std::chrono::seconds(120);
constexpr const char* kGhostscript = "/usr/bin/gs";
// The example PPD's A4: its size and imageable area from the top left.
const QSizeF kA4(595, 842);
const QRectF kA4Imageable(12, 12, 571, 818);
// Where "PAGE N" starts on its own page, from the page's top left.
QPointF textOrigin(QSizeF page) {
  return QPointF(60, page.height() * 0.3);
}

using Sheets = std::vector<std::vector<int>>;
using host::SheetSetup;

// One page's text on a printed sheet: the page and where its text starts,
// in points from the sheet's top left.
struct PrintedText {
  int page;
  QPointF at;
};

// The sheets of a printed stream, each with its pages' texts in the
// stream's order; nullopt when Ghostscript cannot read it.
std::optional<std::vector<std::vector<PrintedText>>> printedSheets(const std::string& stream) {
  const std::string dir = makeTempDir("printed-sheets");
  writeFile(dir + "/job.prn", stream);
  const RunResult gs =
      runProgram({kGhostscript, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                  "-dTextFormat=0", "-sOutputFile=" + dir + "/sheet%03d.txt", dir + "/job.prn"});
  if (gs.status != 0) return std::nullopt;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  static const std::regex span(R"re(<span bbox="(\d+) (\d+) \d+ \d+"[^>]*>([\s\S]*?)</span>)re");
  static const std::regex character(R"re(c="([^"])")re");
  std::vector<std::vector<PrintedText>> sheets;
  for (const std::string& file : files) {
    const std::string text = readFile(file);
    std::vector<PrintedText> sheet;
    for (auto s = std::sregex_iterator(text.begin(), text.end(), span); s != std::sregex_iterator();
         ++s) {
      const std::string body = (*s)[3];
      std::string chars;
      for (auto c = std::sregex_iterator(body.begin(), body.end(), character);
           c != std::sregex_iterator(); ++c) {
        chars += (*c)[1];
      }
      if (chars.rfind("PAGE ", 0) != 0) continue;
      sheet.push_back(
          {std::atoi(chars.c_str() + 5), QPointF(std::stod((*s)[1]), std::stod((*s)[2]))});
    }
    sheets.push_back(sheet);
  }
  return sheets;
}

Sheets pagesOf(const std::vector<std::vector<PrintedText>>& sheets) {
  Sheets out;
  for (const auto& sheet : sheets) {
    std::vector<int> pages;
    for (const PrintedText& t : sheet) pages.push_back(t.page);
    out.push_back(pages);
  }
  return out;
}

Sheets sheetsOfReport(const QJsonArray& array) {
  Sheets out;
  for (const QJsonValue& sheet : array) {
    std::vector<int> pages;
    for (const QJsonValue& page : sheet.toArray()) pages.push_back(page.toInt());
    out.push_back(pages);
  }
  return out;
}

struct Printed {
  QJsonObject preview;     // state.preview before Print
  std::string stream;      // what the printer received
  std::string previewPng;  // the preview's picture of its first sheet
  RunResult run;
};

class PrintedPages : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    if (access(kGhostscript, X_OK) != 0) {
      skipSuite("Ghostscript is not installed");
      return;
    }
    // The filters run as the scheduler's user: they read the queue's PPD
    // and the job below the throwaway home.
    chmod(useThrowawayHome().c_str(), 0711);
    startScheduler(nullptr);
  }

  // The dialog with the file, the steps, its state and picture, then Print.
  static Printed print(const std::string& file, const std::vector<std::string>& steps,
                       bool expectJob = true, const std::string& queue = kQueue) {
    Printed printed;
    LoopbackPrinter printer;
    std::string why;
    const std::string ppd =
        queue == kQueue ? "examples/ZR450-9.ppd" : "tests/fixtures/host/other_model.ppd";
    if (!printer.start(&why) ||
        !scheduler_->addQueue(queue, sourcePath(ppd), printer.deviceURI(), &why)) {
      ADD_FAILURE() << "no printer for the queue: " << why;
      return printed;
    }
    const std::string dir = makeTempDir("printed-pages");
    printed.previewPng = dir + "/preview.png";
    std::vector<std::string> args{"--printer", queue, "--file", file, "dialog"};
    args.insert(args.end(), steps.begin(), steps.end());
    args.insert(args.end(), {"preview " + printed.previewPng, "state", "submit " + file});
    printed.run = runHost(args, scheduler_->clientEnvironment());
    const auto lines = outputLines(printed.run.out);
    if (!lines.empty())
      printed.preview = parseReport(lines[0]).object().value("preview").toObject();
    if (!expectJob) return printed;
    EXPECT_EQ(printed.run.status, 0) << printed.run.err;
    const std::optional<std::string> stream = printer.received(0, kJobTime);
    EXPECT_TRUE(stream) << "the printer received no job; " << printed.run.err;
    if (stream) printed.stream = *stream;
    return printed;
  }

  static std::string sixPages() {
    static const std::string path = [] {
      const std::string p = makeTempDir("six-pages") + "/six.pdf";
      writeFile(p, labelledPagesPdf(6));
      chmod(std::filesystem::path(p).parent_path().c_str(), 0755);
      return p;
    }();
    return path;
  }
};

struct PagesCase {
  const char* name;
  std::vector<std::string> steps;
  Sheets chosen;  // the sheets that must print, pages in placement order
  SheetSetup setup;
  QSizeF page = kA4;
  std::string file = "";  // "" for the six A4 pages
  const char* queue = kQueue;
};

SheetSetup up(int numberUp, const char* order = "lrtb") {
  SheetSetup s;
  s.paper = kA4;
  s.imageable = kA4Imageable;
  s.numberUp = numberUp;
  s.order = order;
  return s;
}

SheetSetup landscape(SheetSetup s) {
  s.landscape = true;
  return s;
}

SheetSetup onPaper(QSizeF paper, QRectF imageable, SheetSetup s) {
  s.paper = paper;
  s.imageable = imageable;
  return s;
}

SheetSetup fitted(SheetSetup s) {
  s.fitToPage = true;
  return s;
}

constexpr const char* kTwoUp = "select dialog_numberUp 1";
constexpr const char* kFourUp = "select dialog_numberUp 2";

std::vector<PagesCase> pagesCases() {
  return {
      {"all", {}, {{1}, {2}, {3}, {4}, {5}, {6}}, up(1)},
      {"pages_1_3_two_up", {"type dialog_pages 1-3", kTwoUp}, {{1, 2}, {3}}, up(2)},
      {"even", {"select dialog_pageSet 2"}, {{2}, {4}, {6}}, up(1)},
      {"odd_two_up", {"select dialog_pageSet 1", kTwoUp}, {{1, 3}, {5}}, up(2)},
      {"pages_1_5_odd_two_up_reverse_two_collated_copies",
       {"type dialog_pages 1-5", "select dialog_pageSet 1", kTwoUp, "check dialog_reverse 1",
        "type dialog_copies 2", "check dialog_collate 1"},
       {{5, 3}, {1}, {5, 3}, {1}},
       up(2)},
      {"four_up", {kFourUp}, {{1, 2, 3, 4}, {5, 6}}, up(4)},
      {"pages_2_4_6_reverse",
       {"type dialog_pages 2,4,6", "check dialog_reverse 1"},
       {{6}, {4}, {2}},
       up(1)},
      {"two_collated_copies_of_2_3",
       {"type dialog_pages 2-3", "type dialog_copies 2", "check dialog_collate 1"},
       {{2}, {3}, {2}, {3}},
       up(1)},
      {"two_up_lrtb",
       {kTwoUp, "select dialog_numberUpLayout 0"},
       {{1, 2}, {3, 4}, {5, 6}},
       up(2, "lrtb")},
      {"two_up_rltb",
       {kTwoUp, "select dialog_numberUpLayout 1"},
       {{1, 2}, {3, 4}, {5, 6}},
       up(2, "rltb")},
      {"two_up_tblr",
       {kTwoUp, "select dialog_numberUpLayout 2"},
       {{1, 2}, {3, 4}, {5, 6}},
       up(2, "tblr")},
      {"two_up_tbrl",
       {kTwoUp, "select dialog_numberUpLayout 3"},
       {{1, 2}, {3, 4}, {5, 6}},
       up(2, "tbrl")},
      {"four_up_tbrl_landscape",
       {kFourUp, "select dialog_numberUpLayout 3", "select dialog_orientation 1"},
       {{1, 2, 3, 4}, {5, 6}},
       landscape(up(4, "tbrl"))},
      {"two_up_landscape_fit_to_page",
       {kTwoUp, "select dialog_orientation 1", "check dialog_fitToPage 1"},
       {{1, 2}, {3, 4}, {5, 6}},
       fitted(landscape(up(2)))},
      {"landscape_one_up_portrait_pages",
       {"type dialog_pages 1", "select dialog_orientation 1"},
       {{1}},
       landscape(up(1))},
      {"a5_without_fit_to_page", {"type dialog_pages 1"}, {{1}}, up(1), QSizeF(420, 595), "a5"},
      // Two-sided collated copies of three sheets: a blank back after each.
      {"two_sided_two_collated_copies_of_1_3",
       {"select dialog_paperSize 2", "select dialog_duplex 1", "type dialog_pages 1-3",
        "type dialog_copies 2", "check dialog_collate 1"},
       {{1}, {2}, {3}, {}, {1}, {2}, {3}, {}},
       onPaper(QSizeF(595, 842), QRectF(18, 18, 559, 806), up(1)),
       kA4,
       "",
       kOtherQueue},
      // A4 pages on US Letter: larger than the paper, shrunk to its
      // imageable area.
      {"a4_pages_on_letter",
       {"type dialog_pages 1-2", kTwoUp},
       {{1, 2}},
       onPaper(QSizeF(612, 792), QRectF(18, 18, 576, 756), up(2)),
       kA4,
       "",
       kOtherQueue},
      {"a4_page_on_letter",
       {"type dialog_pages 2"},
       {{2}},
       onPaper(QSizeF(612, 792), QRectF(18, 18, 576, 756), up(1)),
       kA4,
       "",
       kOtherQueue},
      {"a5_fit_to_page",
       {"type dialog_pages 2", "check dialog_fitToPage 1"},
       {{2}},
       fitted(up(1)),
       QSizeF(420, 595),
       "a5"},
  };
}

void PrintTo(const PagesCase& c, std::ostream* os) {
  *os << c.name;
}

// Each page's text where the preview puts that page on its sheet.
void expectPlaces(const std::vector<std::vector<PrintedText>>& sheets, const Sheets& chosen,
                  const SheetSetup& setup, QSizeF page) {
  for (size_t s = 0; s < sheets.size() && s < chosen.size(); ++s) {
    const std::vector<host::PagePlacement> places =
        host::placeSheetPages(setup, std::vector<QSizeF>(chosen[s].size(), page));
    for (const PrintedText& text : sheets[s]) {
      const auto at = std::find(chosen[s].begin(), chosen[s].end(), text.page);
      ASSERT_NE(at, chosen[s].end()) << "page " << text.page << " on sheet " << s + 1;
      const QPointF expected = places[size_t(at - chosen[s].begin())].toPaper.map(textOrigin(page));
      EXPECT_NEAR(text.at.x(), expected.x(), 3) << "page " << text.page << " of sheet " << s + 1;
      EXPECT_NEAR(text.at.y(), expected.y(), 3) << "page " << text.page << " of sheet " << s + 1;
    }
  }
}

class PrintedPagesOfChoice : public PrintedPages, public testing::WithParamInterface<PagesCase> {};

TEST_P(PrintedPagesOfChoice, PrintTheChosenPagesOnTheSheetsAndPlacesThePreviewShows) {
  const PagesCase& c = GetParam();
  std::string file = sixPages();
  if (!c.file.empty()) {
    file = makeTempDir("printed-pages-file") + "/" + c.file + ".pdf";
    writeFile(file, labelledPagesPdf(2, c.page.width(), c.page.height()));
    chmod(std::filesystem::path(file).parent_path().c_str(), 0755);
  }
  const Printed printed = print(file, c.steps, true, c.queue);
  const auto sheets = printedSheets(printed.stream);
  ASSERT_TRUE(sheets) << "Ghostscript cannot read what the printer received";
  EXPECT_EQ(pagesOf(*sheets), c.chosen) << "printed";
  EXPECT_EQ(sheetsOfReport(printed.preview.value("sheets").toArray()), c.chosen)
      << "state.preview.sheets";
  EXPECT_EQ(printed.preview.value("landscape").toBool(), c.setup.landscape);
  expectPlaces(*sheets, c.chosen, c.setup, c.page);
}

INSTANTIATE_TEST_SUITE_P(Choices, PrintedPagesOfChoice, testing::ValuesIn(pagesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintedPages, APostScriptFilesPagesChosenWithSeveralToASheetAreNeverMisprinted) {
  const std::string dir = makeTempDir("printed-pages-ps");
  chmod(dir.c_str(), 0755);
  const std::string ps = dir + "/six.ps";
  const RunResult convert = runProgram({kGhostscript, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                        "-sDEVICE=ps2write", "-sOutputFile=" + ps, sixPages()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  // One page to a sheet: sheets and pages are the same for the filters.
  const Printed one = print(ps, {"type dialog_pages 2-3"});
  const auto sheets = printedSheets(one.stream);
  ASSERT_TRUE(sheets);
  EXPECT_EQ(pagesOf(*sheets), (Sheets{{2}, {3}}));
  EXPECT_EQ(sheetsOfReport(one.preview.value("sheets").toArray()), (Sheets{{2}, {3}}));
  // Two to a sheet: the window disables the choice and says why; every
  // page prints, as the preview shows.
  const Printed two = print(ps, {"type dialog_pages 2-3", "select dialog_pageSet 1", kTwoUp});
  const auto all = printedSheets(two.stream);
  ASSERT_TRUE(all);
  EXPECT_EQ(pagesOf(*all), (Sheets{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(sheetsOfReport(two.preview.value("sheets").toArray()), pagesOf(*all));
  // The PostScript filter lays several pages to a sheet on the imageable
  // area, as the PDF filter does with fit to page; the preview too.
  expectPlaces(*all, pagesOf(*all), fitted(up(2)), kA4);
  const QJsonObject outlets =
      parseReport(outputLines(two.run.out).at(0)).object().value("outlets").toObject();
  for (const char* outlet : {"dialog_pages", "dialog_pageSet", "dialog_reverse"}) {
    const QJsonObject state = outlets.value(outlet).toObject();
    EXPECT_FALSE(state.value("enabled").toBool(true)) << outlet;
    EXPECT_NE(state.value("toolTip").toString().toStdString().find("one page per sheet"),
              std::string::npos)
        << outlet;
  }
  // A script that asks for it anyway is refused with the reason, and no
  // job is made.
  const RunResult refused =
      runHost({"--printer", kQueue, "run", "type dialog_pages 2-3", kTwoUp, "submit " + ps},
              scheduler_->clientEnvironment());
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("one page per sheet"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out.find("\"job\""), std::string::npos) << refused.out;
}

// Where each page's colour lies on a picture of a sheet, as shares of its
// width and height: page to (left, top, right, bottom), for the fill and
// the band along the page's top edge.
struct Bands {
  std::map<int, QRectF> fill, band;
};

bool near(QRgb pixel, Rgb c) {
  return std::abs(qRed(pixel) - c.r) < 12 && std::abs(qGreen(pixel) - c.g) < 12 &&
         std::abs(qBlue(pixel) - c.b) < 12;
}

Bands bandsOf(const QImage& picture) {
  Bands out;
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  auto grow = [&](std::map<int, QRectF>& boxes, int page, int x, int y) {
    const QRectF pixel(double(x) / image.width(), double(y) / image.height(), 1.0 / image.width(),
                       1.0 / image.height());
    auto [at, fresh] = boxes.emplace(page, pixel);
    if (!fresh) at->second = at->second.united(pixel);
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      for (int page = 1; page <= 6; ++page) {
        if (near(pixel, labelledPageFill(page))) grow(out.fill, page, x, y);
        if (near(pixel, labelledPageBand(page))) grow(out.band, page, x, y);
      }
    }
  }
  return out;
}

struct BandCase {
  const char* name;
  std::vector<std::string> steps;
};

class PrintedPagesPicture : public PrintedPages, public testing::WithParamInterface<BandCase> {};

TEST_P(PrintedPagesPicture, PreviewAndPrintedSheetAgreeWhereEachPagesBandLies) {
  const Printed printed = print(sixPages(), GetParam().steps);
  ASSERT_FALSE(printed.stream.empty());
  const QImage preview(QString::fromStdString(printed.previewPng));
  ASSERT_FALSE(preview.isNull());
  // The printed first sheet at the preview's size.
  const std::string dir = makeTempDir("printed-picture");
  writeFile(dir + "/job.prn", printed.stream);
  const double dpi = 72.0 * std::max(preview.width(), preview.height()) / kA4.height();
  const RunResult gs =
      runProgram({kGhostscript, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m",
                  "-dFirstPage=1", "-dLastPage=1", "-r" + std::to_string(dpi),
                  "-sOutputFile=" + dir + "/sheet.png", dir + "/job.prn"});
  ASSERT_EQ(gs.status, 0) << gs.err;
  QImage sheet(QString::fromStdString(dir + "/sheet.png"));
  ASSERT_FALSE(sheet.isNull());
  // A landscape sheet is shown as it is read: the paper turned clockwise.
  if (printed.preview.value("landscape").toBool())
    sheet = sheet.transformed(QTransform().rotate(90));
  const Bands shown = bandsOf(preview), printedBands = bandsOf(sheet);
  ASSERT_FALSE(printedBands.fill.empty());
  ASSERT_EQ(shown.fill.size(), printedBands.fill.size());
  // Within two percent of the sheet: a few pixels at this size.
  constexpr double kSlack = 0.02;
  for (auto boxes : {&Bands::fill, &Bands::band}) {
    for (const auto& [page, box] : printedBands.*boxes) {
      ASSERT_TRUE((shown.*boxes).count(page)) << "the preview lacks page " << page;
      const QRectF& drawn = (shown.*boxes).at(page);
      EXPECT_NEAR(drawn.left(), box.left(), kSlack) << "page " << page;
      EXPECT_NEAR(drawn.top(), box.top(), kSlack) << "page " << page;
      EXPECT_NEAR(drawn.right(), box.right(), kSlack) << "page " << page;
      EXPECT_NEAR(drawn.bottom(), box.bottom(), kSlack) << "page " << page;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PagesPerSheet, PrintedPagesPicture,
    testing::Values(BandCase{"one", {}}, BandCase{"two", {kTwoUp}}, BandCase{"four", {kFourUp}},
                    BandCase{"two_landscape", {kTwoUp, "select dialog_orientation 1"}},
                    BandCase{"four_landscape", {kFourUp, "select dialog_orientation 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZR_NS::test
