// The filter as CUPS runs it: job, user, title, copies, options and the
// file (or standard input), the queue's PPD in $PPD, the log on standard
// error. Its input here is what cups-filters' pdftops makes of a PDF for the
// example PPD, so the blocks are the real ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <regex>

#include "filter/filter_ppd.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kPdfToPs = "/usr/lib/cups/filter/pdftops";

// The last choice of each keyword's feature block.
std::map<std::string, std::string> lastFeatures(const std::string& stream) {
  std::map<std::string, std::string> last;
  static const std::regex header(R"(%%BeginFeature: \*(\S+) (\S+))");
  for (std::sregex_iterator i(stream.begin(), stream.end(), header), end; i != end; ++i) {
    last[(*i)[1]] = (*i)[2];
  }
  return last;
}

class FilterProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (access(kPdfToPs, X_OK) != 0) GTEST_SKIP() << "cups-filters is not installed";
    dir_ = makeTempDir("filter");
  }
  // pdftops's PostScript of the example PDF with those options.
  std::string postScript(const std::string& options) {
    const RunResult r =
        runProgram({kPdfToPs, "1", "user", "title", "1", options, sourcePath("examples/test.pdf")},
                   {"PPD=" + examplePPDPath()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  RunResult filter(const std::string& options, const std::string& input,
                   const std::string& ppd = examplePPDPath()) {
    const std::string file = dir_ + "/job.ps";
    writeFile(file, input);
    return runProgram({builtFilterPath(), "1", "user", "title", "1", options, file},
                      {"PPD=" + ppd});
  }
  std::string dir_;
};

TEST_F(FilterProgram, GivesAJobOfAnotherClientThePresetsChoices) {
  const std::string options = "VXQuickColor=Photo VXTextHalftone=Auto";
  const std::string in = postScript(options);
  const RunResult r = filter(options, in);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto before = lastFeatures(in), after = lastFeatures(r.out);
  EXPECT_EQ(before.at("VXTextHalftone"), "Auto");
  EXPECT_EQ(after.at("VXTextHalftone"), "Smooth");
  EXPECT_EQ(after.at("VXTextEdgeEnhance"), "Off");
  EXPECT_EQ(after.at("VXQuickColor"), "Photo");
  EXPECT_NE(r.out.find("userdict /VXTextHalftone /Smooth put"), std::string::npos);
  EXPECT_EQ(r.out.find("userdict /VXTextHalftone /Auto put"), std::string::npos);
  // Everything else as it came: the same size but for the changed choices.
  EXPECT_EQ(before.size(), after.size());
  EXPECT_NE(r.err.find("DEBUG: *VXTextHalftone Auto becomes Smooth"), std::string::npos) << r.err;
  // The job's one page, for the scheduler's page count.
  EXPECT_NE(r.err.find("PAGE: 1 1\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("PAGE: 2"), std::string::npos) << r.err;
}

TEST_F(FilterProgram, LeavesACustomJobByteForByte) {
  const std::string options = "VXQuickColor=UserDefined VXTextHalftone=Auto VXSimSource=SWOP";
  const std::string in = postScript(options);
  const RunResult r = filter(options, in);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == in) << "the custom job changed";
}

TEST_F(FilterProgram, NeverFailsAJobForItsOptions) {
  const std::string in = postScript("");
  // Options of no meaning here, choices the PPD lacks, broken quoting.
  for (const std::string& options : std::vector<std::string>{
           "Bogus=1 VXQuickColor=Vivid VXTextHalftone=", "VXQuickColor='Photo", "=== ''' \"",
           std::string(4096, 'x') + "=" + std::string(4096, 'y')}) {
    const RunResult r = filter(options, in);
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    EXPECT_EQ(lastFeatures(r.out).at("VXTextRenderIntent"), "Saturation") << options;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  }
}

TEST_F(FilterProgram, PassesTheJobUnchangedWhenThePPDCannotBeRead) {
  const std::string in = postScript("");
  for (const std::string& ppd : {dir_ + "/missing.ppd", sourcePath("examples/test.pdf")}) {
    const RunResult r = filter("VXQuickColor=Photo", in, ppd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == in);
    EXPECT_NE(r.err.find("WARNING: cannot read the PPD"), std::string::npos) << r.err;
  }
}

TEST_F(FilterProgram, PassesAStreamWithoutDSCCommentsWithAWarningInTheLog) {
  const std::string in = "%!\n/Helvetica findfont 12 scalefont setfont\n(x) show showpage\n";
  const RunResult r = filter("VXQuickColor=Photo", in);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, in);
  EXPECT_NE(r.err.find("WARNING: the job is no DSC PostScript"), std::string::npos) << r.err;
}

TEST_F(FilterProgram, ReadsStandardInputWithoutAFileAndNamesAFileItCannotOpen) {
  const std::string in = postScript("");
  writeFile(dir_ + "/in.ps", in);
  const RunResult piped = runProgram(
      {"/bin/sh", "-c", "\"$0\" 1 user title 1 '' < \"$1\"", builtFilterPath(), dir_ + "/in.ps"},
      {"PPD=" + examplePPDPath()});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(lastFeatures(piped.out).at("VXTextRenderIntent"), "Saturation");
  const RunResult missing =
      runProgram({builtFilterPath(), "1", "user", "title", "1", "", dir_ + "/none.ps"},
                 {"PPD=" + examplePPDPath()});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("ERROR: cannot open"), std::string::npos) << missing.err;
  EXPECT_NE(runProgram({builtFilterPath()}).status, 0);
}

}  // namespace
}  // namespace ZR_NS::test
