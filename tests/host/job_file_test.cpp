// The file a job sends: a PDF of just the chosen pages in the chosen
// order (read back with Poppler's pdftotext), the page choice taken out of
// the options so that the filters cannot count it in sheets, and the files
// whose pages cannot be chosen here kept as they are or refused with the
// reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/cups/job_file.h"
#include "support/sample_pdf.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using host::JobOptions;
using host::PrintFileKind;

constexpr const char* kPdfToText = "/usr/bin/pdftotext";

// The page numbers of a labelled PDF in the order its pages say them.
std::optional<std::vector<int>> pagesSaid(const std::string& pdf) {
  // The "-q" keeps pdftotext's own messages quiet, and the lone "-" sends the text to standard
  // output, which is where r.out gets it from.
  const RunResult r = runProgram({kPdfToText, "-q", pdf, "-"});
  // No value is kept apart from an empty list: it never equals a vector of pages, so a PDF that
  // pdftotext cannot read fails the comparison in the test.
  if (r.status != 0) return std::nullopt;
  std::vector<int> pages;
  // Each search starts 5 characters on, past the "PAGE " just found, or it would find the same
  // label for ever. The text "PAGE 5 PAGE 3" gives 5, then 3, as atoi stops at the first character
  // that is not a digit.
  for (size_t at = r.out.find("PAGE "); at != std::string::npos; at = r.out.find("PAGE ", at + 5)) {
    pages.push_back(std::atoi(r.out.c_str() + at + 5));
  }
  return pages;
}

std::string written(const std::string& name, const std::string& content) {
  const std::string path = makeTempDir("job-file") + "/" + name;
  writeFile(path, content);
  return path;
}

struct PreparedCase {
  const char* name;
  JobOptions options;
  std::vector<int> sent;  // the pages of the file sent
};

class PreparedPdf : public testing::TestWithParam<PreparedCase> {};

TEST_P(PreparedPdf, HoldsJustTheChosenPagesInOrderAndTheJobNoPageChoice) {
  if (access(kPdfToText, X_OK) != 0) GTEST_SKIP() << "poppler-utils is not installed";
  const PreparedCase& c = GetParam();
  const std::string six = written("six.pdf", labelledPagesPdf(6));
  // prepareJobFile edits the options it is given, so it works on a copy and the shared parameter
  // stays as it was.
  JobOptions options = c.options;
  options.emplace_back("copies", "2");
  // Declared outside the block, because the folder is looked for after the JobFile has been
  // destroyed at the block's end.
  std::string folder;
  {
    host::JobFile job;
    std::string error;
    ASSERT_TRUE(host::prepareJobFile(six, &options, &job, &error)) << error;
    EXPECT_EQ(pagesSaid(job.path()), c.sent);
    // An empty pages() stands for the whole file in its own order, so the source's own labels are
    // then what must match.
    EXPECT_EQ(job.pages().empty() ? pagesSaid(six) : std::optional(job.pages()), c.sent);
    folder = std::filesystem::path(job.path()).parent_path().string();
  }
  // Six pages mean that nothing was left out; the job may then point at the source itself, whose
  // folder stays. A new case that sends all six in another order would skip this check too.
  if (c.sent.size() != 6) {
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the made file outlives its job";
  }
  // A choice left in would be applied a second time: "2-3,5" makes a file of three pages, and
  // taking 2-3 of those again would lose the first.
  for (const char* counted : {"page-ranges", "page-set"}) {
    EXPECT_EQ(host::findJobOption(options, counted), nullptr) << counted;
  }
  // The order must be stated even where the case gave none, and a reversal already made in the
  // file must not be asked for again: 5, 3, 1 would come out as 1, 3, 5.
  ASSERT_NE(host::findJobOption(options, "outputorder"), nullptr);
  EXPECT_EQ(*host::findJobOption(options, "outputorder"), "normal");
  EXPECT_EQ(*host::findJobOption(options, "copies"), "2") << "other options stay";
}

// In the reversed case the range leaves 1 to 5, "odd" leaves 1, 3, 5, and the reversal gives 5, 3,
// 1; number-up does not change which pages are sent. The names become test names, so they hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, PreparedPdf,
    testing::Values(
        PreparedCase{"all", {{"page-set", "all"}, {"outputorder", "normal"}}, {1, 2, 3, 4, 5, 6}},
        PreparedCase{"range", {{"page-ranges", "2-3,5"}}, {2, 3, 5}},
        PreparedCase{"odd_reversed_two_up",
                     {{"page-ranges", "1-5"},
                      {"page-set", "odd"},
                      {"outputorder", "reverse"},
                      {"number-up", "2"}},
                     {5, 3, 1}},
        PreparedCase{"even", {{"page-set", "even"}}, {2, 4, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
  const char* name;
  std::string content;
  PrintFileKind kind;
  JobOptions options;
  // Never null, since the test reads its first character to tell the two outcomes apart.
  const char* refused;  // the reason's start, "" when the file goes as it is
};

class PreparedOtherFile : public testing::TestWithParam<KindCase> {};

TEST_P(PreparedOtherFile, GoesAsItIsOrIsRefusedWithTheReason) {
  const KindCase& c = GetParam();
  const std::string file = written("file", c.content);
  EXPECT_EQ(host::printFileKindOf(file), c.kind);
  JobOptions options = c.options;
  host::JobFile job;
  std::string error;
  const bool prepared = host::prepareJobFile(file, &options, &job, &error);
  if (*c.refused) {
    EXPECT_FALSE(prepared);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix
    // check.
    EXPECT_EQ(error.rfind(c.refused, 0), 0u) << error;
    return;
  }
  ASSERT_TRUE(prepared) << error;
  EXPECT_EQ(job.path(), file);
  EXPECT_EQ(options, c.options) << "the filters choose these pages themselves";
}

constexpr const char* kSheetsCounted = "Pages can be chosen in this kind of file only";
constexpr const char* kBlankAdded = "Odd or even pages can be chosen only";

// PostScript with several pages a sheet is refused for a range or a reversal, but "page-set=all"
// passes since it leaves nothing out. Text is refused for odd pages even without number-up. The
// two-byte "%P" is too short for either signature and must still count as Other, not Unknown.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreparedOtherFile,
    testing::Values(
        KindCase{"postscript_one_up",
                 "%!PS\n",
                 PrintFileKind::PostScript,
                 {{"page-ranges", "2-3"}, {"page-set", "even"}, {"outputorder", "reverse"}},
                 ""},
        KindCase{"postscript_two_up_range",
                 "%!PS\n",
                 PrintFileKind::PostScript,
                 {{"page-ranges", "2-3"}, {"number-up", "2"}},
                 kSheetsCounted},
        KindCase{"postscript_two_up_reverse",
                 "%!PS\n",
                 PrintFileKind::PostScript,
                 {{"outputorder", "reverse"}, {"number-up", "4"}},
                 kSheetsCounted},
        KindCase{"postscript_two_up_all",
                 "%!PS\n",
                 PrintFileKind::PostScript,
                 {{"page-set", "all"}, {"number-up", "2"}},
                 ""},
        KindCase{"text_one_up_range",
                 "PAGE 1\n",
                 PrintFileKind::Other,
                 {{"page-ranges", "1"}, {"outputorder", "reverse"}},
                 ""},
        KindCase{"text_odd", "PAGE 1\n", PrintFileKind::Other, {{"page-set", "odd"}}, kBlankAdded},
        KindCase{"short_file", "%P", PrintFileKind::Other, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintFileKind, NoFileOrOneThatCannotBeReadHoldsNothingBack) {
  const std::string dir = makeTempDir("job-file-kind");
  // The last path is the folder itself, which exists but cannot be read as a file.
  for (const std::string& path : {std::string(), dir + "/missing.pdf", dir}) {
    EXPECT_EQ(host::printFileKindOf(path), PrintFileKind::Unknown) << path;
    EXPECT_TRUE(host::rangesHonoured(PrintFileKind::Unknown, 4));
    EXPECT_TRUE(host::pageSetHonoured(PrintFileKind::Unknown, 4));
  }
}

TEST(PreparedPdf, NoChosenPageOrADamagedFileIsRefusedWithTheReason) {
  const std::string six = written("six.pdf", labelledPagesPdf(6));
  // The PDF signature is there but no pages follow, so it is taken for a PDF and fails only when
  // its pages are to be picked.
  const std::string damaged = written("damaged.pdf", "%PDF-1.4\nnothing\n");
  struct Case {
    std::string file;
    JobOptions options;
    const char* said;
  };
  // The second case is empty only by combination: the range leaves page 1, and "even" then drops
  // it.
  for (const Case& c : {Case{six, {{"page-ranges", "7-9"}}, "None of the file's 6 pages"},
                        Case{six, {{"page-ranges", "1"}, {"page-set", "even"}}, "None of"},
                        Case{damaged, {{"page-ranges", "1"}}, "The chosen pages of"}}) {
    JobOptions options = c.options;
    host::JobFile job;
    std::string error;
    EXPECT_FALSE(host::prepareJobFile(c.file, &options, &job, &error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ZR_NS::test
