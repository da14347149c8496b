// The lines of an lpoptions file as our reader takes them, against
// libcups's own cupsFileGetConf on the same bytes: every keyword and value,
// in order, for the line ends, comments, long lines and odd bytes libcups
// reads in its own way.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/cups/lpoptions_line.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using ConfPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

ConfPairs libcupsLines(const std::string& bytes) {
  const std::string path = makeTempDir("conf-lines") + "/lpoptions";
  writeFile(path, bytes);
  ConfPairs out;
  cups_file_t* file = cupsFileOpen(path.c_str(), "r");
  if (!file) return out;
  std::string line(host::kLpoptionsLineBytes + 1, '\0');
  char* value = nullptr;
  int number = 0;
  while (cupsFileGetConf(file, line.data(), line.size(), &value, &number)) {
    out.emplace_back(line.c_str(), value ? std::optional<std::string>(value) : std::nullopt);
  }
  cupsFileClose(file);
  return out;
}

ConfPairs ourLines(const std::string& bytes) {
  ConfPairs out;
  for (const host::LpoptionsLine& line : host::splitLpoptionsLines(bytes)) {
    if (std::optional<host::ConfLine> conf = host::readConfLine(line.text)) {
      out.emplace_back(conf->keyword, conf->value);
    }
  }
  return out;
}

struct LinesCase {
  std::string name;
  std::string bytes;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.name;
}

class LpoptionsLinesAsLibcups : public testing::TestWithParam<LinesCase> {};

// A lone CR ended a line for libcups but not for us, and a '#' after an
// escaped one started a comment for us only.
TEST_P(LpoptionsLinesAsLibcups, GiveTheKeywordsAndValuesCupsFileGetConfGives) {
  EXPECT_EQ(ourLines(GetParam().bytes), libcupsLines(GetParam().bytes));
}

const std::string kLong(8191, 'a');

INSTANTIATE_TEST_SUITE_P(
    Host, LpoptionsLinesAsLibcups,
    testing::Values(
        LinesCase{"line ends", "Dest A a=1\rDest B b=2\r\nDest C\n\nDest D d=4"},
        LinesCase{"comments", "# all\n  Dest A a=1 # one\nDest B b\\#c # d\nDest C x=\"#\"\n"},
        LinesCase{"escaped sign then another", "Dest A a\\#b#c d=1\n"},
        LinesCase{"blanks of every kind", "\t\vDest\f A \t a=1 \v\r\nDefault\t\tB\n"},
        LinesCase{"a keyword alone", "Dest\nDefault   \nDest   # c\n"},
        LinesCase{"a NUL inside a line", std::string("Dest A a=1\0 b=2\nDest B\n", 22)},
        LinesCase{"a line of exactly 8191 bytes", "Dest " + kLong.substr(5) + "\nDest B\n"},
        LinesCase{"a line of 8192 bytes", "Dest " + kLong.substr(4) + "\nDest B\n"},
        LinesCase{"a long line cut before a CR LF", kLong + "\r\nDest B b=1\r\n"},
        LinesCase{"a destination behind a long line", kLong + "Dest B b=1\n"},
        LinesCase{"sections", "<Dest A>\nDest <B>\n<Open\n"}),
    caseNameOf(&LinesCase::name));

}  // namespace
}  // namespace ZR_NS::test
