// The rewrite of a PostScript stream's option code: the blocks of decided
// options get the decided choice's code, a decided option the setup lacks
// gets a block before its end, and every other byte passes as it came.
#include "filter/feature_rewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace ZR_NS::test {
namespace {

struct Rewritten {
  std::string out;
  FeatureRewriteResult result;
  FeatureChoices sent;                     // what decide was given
  std::vector<std::string> warnings;       // the log's WARNING lines
  std::vector<std::pair<int, int>> pages;  // page and copies, as reported
};

Rewritten rewrite(const std::string& in, const FeatureChoices& decided) {
  Rewritten run;
  FeatureRewriterCalls calls;
  calls.decide = [&](const FeatureChoices& sent) {
    run.sent = sent;
    return decided;
  };
  calls.code = [](const std::string& keyword, const std::string& choice) {
    return "userdict /" + keyword + " /" + choice + " put";
  };
  calls.page = [&](int page, int copies) { run.pages.emplace_back(page, copies); };
  calls.log = [&](const std::string& level, const std::string& text) {
    if (level == "WARNING") run.warnings.push_back(text);
  };
  std::istringstream input(in);
  std::ostringstream output;
  run.result = rewriteFeatures(input, output, calls);
  run.out = output.str();
  return run;
}

std::string feature(const std::string& keyword, const std::string& choice,
                    const std::string& end = "\n") {
  return "[{" + end + "%%BeginFeature: *" + keyword + " " + choice + end + "userdict /" + keyword +
         " /" + choice + " put" + end + "%%EndFeature" + end + "} stopped cleartomark" + end;
}

const std::string kProlog =
    "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%BeginProlog\n/x 1 def\n%%EndProlog\n";
const std::string kPage = "%%Page: 1 1\n0 0 moveto (a) show showpage\n%%Trailer\n%%EOF\n";

TEST(FeatureRewriter, GivesADecidedOptionsBlockTheDecidedChoiceAndPassesTheRest) {
  const std::string in = kProlog + "%%BeginSetup\n" + feature("PageSize", "A4") +
                         feature("VXTextHalftone", "Auto") + feature("VXBrightness", "Plus1") +
                         feature("VXImageHalftone", "Smooth") + "%%EndSetup\n" + kPage;
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}, {"VXImageHalftone", "Smooth"}});
  const std::string expected = kProlog + "%%BeginSetup\n" + feature("PageSize", "A4") +
                               feature("VXTextHalftone", "Detail") +
                               feature("VXBrightness", "Plus1") +
                               feature("VXImageHalftone", "Smooth") + "%%EndSetup\n" + kPage;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.result.rewritten, 1);
  EXPECT_EQ(run.result.inserted, 0);
  EXPECT_TRUE(run.result.dsc);
  EXPECT_EQ(run.sent, (FeatureChoices{{"PageSize", "A4"},
                                      {"VXTextHalftone", "Auto"},
                                      {"VXBrightness", "Plus1"},
                                      {"VXImageHalftone", "Smooth"}}));
  EXPECT_TRUE(run.warnings.empty());
}

TEST(FeatureRewriter, AddsADecidedOptionTheSetupLacksBeforeItsEnd) {
  const std::string in =
      kProlog + "%%BeginSetup\n" + feature("PageSize", "A4") + "%%EndSetup\n" + kPage;
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(run.out, kProlog + "%%BeginSetup\n" + feature("PageSize", "A4") +
                         feature("VXTextHalftone", "Detail") + "%%EndSetup\n" + kPage);
  EXPECT_EQ(run.result.inserted, 1);
}

TEST(FeatureRewriter, RewritesTheSameOptionInAPageToo) {
  const std::string page = "%%Page: 1 1\n%%BeginPageSetup\n" + feature("VXTextHalftone", "Auto") +
                           "%%EndPageSetup\nshowpage\n%%EOF\n";
  const std::string in =
      kProlog + "%%BeginSetup\n" + feature("VXTextHalftone", "Smooth") + "%%EndSetup\n" + page;
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(run.out, kProlog + "%%BeginSetup\n" + feature("VXTextHalftone", "Detail") +
                         "%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n" +
                         feature("VXTextHalftone", "Detail") + "%%EndPageSetup\nshowpage\n%%EOF\n");
  EXPECT_EQ(run.result.rewritten, 2);
}

TEST(FeatureRewriter, KeepsTheLinesEndsOfARewrittenBlockAndAFinalLineWithoutOne) {
  const std::string in = "%!PS-Adobe-3.0\r\n%%BeginSetup\r\n" +
                         feature("VXTextHalftone", "Auto", "\r\n") +
                         "%%EndSetup\r\n%%Page: 1 1\r\nshowpage";
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  // The code line is the PPD's, which ends in "\n"; the other lines keep "\r\n".
  EXPECT_EQ(run.out,
            "%!PS-Adobe-3.0\r\n%%BeginSetup\r\n[{\r\n%%BeginFeature: *VXTextHalftone Detail\r\n"
            "userdict /VXTextHalftone /Detail put\n%%EndFeature\r\n} stopped cleartomark\r\n"
            "%%EndSetup\r\n%%Page: 1 1\r\nshowpage");
}

// Bytes of every value, in and out of the header, as binary data in a
// PostScript job may hold.
std::string everyByte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  return bytes;
}

TEST(FeatureRewriter, PassesAStreamWithoutDSCCommentsWholeWithAWarning) {
  for (const std::string& in :
       {std::string("%!\n") + feature("VXTextHalftone", "Auto") + everyByte(),
        std::string("\x1b%-12345X@PJL\n%!PS-Adobe-3.0\n") + feature("VXTextHalftone", "Auto"),
        everyByte() + everyByte()}) {
    const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
    EXPECT_EQ(run.out, in);
    EXPECT_FALSE(run.result.dsc);
    EXPECT_EQ(run.warnings.size(), 1u);
  }
  const Rewritten empty = rewrite("", {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(empty.out, "");
  EXPECT_TRUE(empty.result.written);
}

TEST(FeatureRewriter, PassesABlockWithoutItsEndAsItCame) {
  // The block's end never comes: the page and everything after pass.
  const std::string broken = "[{\n%%BeginFeature: *VXTextHalftone Auto\nuserdict /x 1 put\n";
  const std::string in = kProlog + "%%BeginSetup\n" + broken + "%%EndSetup\n" + kPage + everyByte();
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(run.out, in);
  EXPECT_EQ(run.result.rewritten, 0);
  EXPECT_EQ(run.warnings.size(), 1u);
  // Cut off at the end of the stream: the same.
  const std::string cut = kProlog + "%%BeginSetup\n" + broken;
  EXPECT_EQ(rewrite(cut, {{"VXTextHalftone", "Detail"}}).out, cut);
}

// A header larger than the filter keeps in memory, and a block larger than
// option code is, pass on as they came; blocks after the header are still
// rewritten.
TEST(FeatureRewriter, PassesAHugeHeaderAndAHugeBlockOnAndRewritesWhatFollows) {
  const std::string filler = "% " + std::string(1000, 'x') + "\n";
  std::string header = kProlog;
  while (header.size() < (17u << 20)) header += filler;
  const std::string hugeBlock =
      "%%BeginFeature: *VXTextHalftone Auto\n" + std::string(2u << 20, 'y') + "\n%%EndFeature\n";
  const std::string in =
      header + hugeBlock + "%%EndSetup\n" + feature("VXTextHalftone", "Auto") + kPage;
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(run.result.rewritten, 1);
  EXPECT_TRUE(run.out ==
              header + hugeBlock + "%%EndSetup\n" + feature("VXTextHalftone", "Detail") + kPage);
  // The block's warning, and that the missing option had no setup end.
  EXPECT_EQ(run.warnings.size(), 2u);
}

// The last filter reports the job's pages for its accounting; a page of an
// embedded document is none of the job's.
TEST(FeatureRewriter, ReportsEachPageWithTheCopiesThePrinterMakes) {
  const std::string embedded = "%%BeginDocument: logo.eps\n%%Page: 1 1\n%%EndDocument\n";
  const std::string in =
      "%!PS-Adobe-3.0\n%RBINumCopies: 3\n%%EndComments\n%%BeginSetup\n%%EndSetup\n"
      "%%Page: 1 1\n" +
      embedded + "showpage\n%%Page: 2 2\nshowpage\n%%EOF\n";
  const Rewritten run = rewrite(in, {});
  EXPECT_EQ(run.out, in);
  EXPECT_EQ(run.pages, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
  EXPECT_EQ(run.result.pages, 2);
  // Without a copies comment, one of each.
  EXPECT_EQ(rewrite(kProlog + kPage, {}).pages, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Binary data without a line end passes in pieces: a piece that happens to
// begin with a comment is none, and what follows the long line is read as
// lines again.
TEST(FeatureRewriter, PassesALongLineInPiecesAndReadsTheLinesAfterIt) {
  std::string binary;
  while (binary.size() < (1u << 20)) binary += everyByte().substr(11);  // no "\n" at 10
  binary.erase(std::remove(binary.begin(), binary.end(), '\n'), binary.end());
  binary.insert(64u << 10, "%%EndSetup");  // where the second piece starts
  const std::string in = kProlog + "%%BeginSetup\n" + binary + "\n" +
                         feature("VXTextHalftone", "Auto") + "%%EndSetup\n" + kPage;
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_TRUE(run.out == kProlog + "%%BeginSetup\n" + binary + "\n" +
                             feature("VXTextHalftone", "Detail") + "%%EndSetup\n" + kPage);
  EXPECT_EQ(run.result.rewritten, 1);
  EXPECT_EQ(run.sent.count("VXTextHalftone"), 1u);
  // Not DSC: the same bytes, whole.
  const Rewritten plain = rewrite("%!\n" + binary, {{"VXTextHalftone", "Detail"}});
  EXPECT_TRUE(plain.out == "%!\n" + binary);
}

TEST(FeatureRewriter, WarnsWhenNoSetupEndTakesAMissingOption) {
  const std::string in = kProlog + "/y 2 def\n";
  const Rewritten run = rewrite(in, {{"VXTextHalftone", "Detail"}});
  EXPECT_EQ(run.out, in);
  EXPECT_EQ(run.warnings.size(), 1u);
}

TEST(FeatureRewriter, LeavesEverythingAloneWhenNothingIsDecided) {
  const std::string in = kProlog + "%%BeginSetup\n" + feature("VXTextHalftone", "Auto") +
                         "%%BeginFeature: malformed\n%%EndSetup\n" + kPage + everyByte();
  const Rewritten run = rewrite(in, {});
  EXPECT_EQ(run.out, in);
  EXPECT_TRUE(run.warnings.empty());
}

}  // namespace
}  // namespace ZR_NS::test
