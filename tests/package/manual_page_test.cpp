// The manual page docs/pde-host.1 keeps step with `pde-host --help`: every
// command, option and step the usage names has its entry in the page's
// section, with the same form, and the page has no entry the usage lacks.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "host/host_run.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// A roff line without its font escapes, quotes, brackets and "\-" dashes.
std::string plainRoff(std::string line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
      i += 2;  // \fB, \fI, \fR
    } else if (line.compare(i, 2, "\\-") == 0) {
      out += '-';
      ++i;
    } else if (line[i] != '"') {
      out += line[i];
    }
  }
  std::istringstream words(out);
  std::string word, joined;
  while (words >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// The entries (the tag line after each .TP) of one section of the page, as
// plain text: ".BI select \" OUTLET INDEX\"" reads "select OUTLET INDEX".
std::set<std::string> manualEntries(const std::string& section) {
  std::istringstream page(readFile(sourcePath("docs/pde-host.1")));
  std::set<std::string> entries;
  bool inSection = false, tagNext = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH ")) {
      inSection = line.substr(4) == section;
      continue;
    }
    if (!inSection) continue;
    if (line == ".TP") {
      tagNext = true;
    } else if (tagNext) {
      tagNext = false;
      const size_t macroEnd = line.find(' ');
      entries.insert(plainRoff(macroEnd == std::string::npos ? "" : line.substr(macroEnd + 1)));
    }
  }
  return entries;
}

std::string firstWord(const std::string& text) {
  return text.substr(0, text.find_first_of(" ,"));
}

struct HelpText {
  std::set<std::string> commands;  // names
  std::set<std::string> options;   // names
  std::set<std::string> steps;     // forms
};

HelpText helpText() {
  const RunResult r = runHost({"--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  HelpText help;
  bool inSteps = false;
  for (const std::string& line : outputLines(r.out)) {
    if (line.starts_with("usage: ")) {
      std::istringstream usage(line.substr(line.find(']') + 1));
      for (std::string word; usage >> word;) {
        if (word == "|") continue;
        if (!word.starts_with("[") && word != "STEP...") help.commands.insert(word);
      }
    } else if (line.starts_with("steps")) {
      inSteps = true;
    } else if (inSteps) {
      help.steps.insert(plainRoff(line));
    } else if (line.starts_with("  --")) {
      help.options.insert(firstWord(line.substr(2)));
    }
  }
  return help;
}

struct SectionCase {
  const char* why;
  const char* section;
  std::set<std::string> HelpText::*named;
  bool wholeForm;  // the entry's form, not its first word alone
};

class ManualPage : public testing::TestWithParam<SectionCase> {};

TEST_P(ManualPage, HasAnEntryForEveryNameOfTheUsageAndNoOther) {
  const SectionCase& c = GetParam();
  const std::set<std::string> help = helpText().*c.named;
  ASSERT_FALSE(help.empty()) << "the usage names no " << c.why;
  std::set<std::string> page;
  for (const std::string& entry : manualEntries(c.section)) {
    page.insert(c.wholeForm ? entry : firstWord(entry));
  }
  for (const std::string& name : help) {
    EXPECT_EQ(page.count(name), 1u) << c.section << " lacks " << name;
  }
  for (const std::string& name : page) {
    EXPECT_EQ(help.count(name), 1u) << c.section << " has " << name << ", which --help lacks";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ManualPage,
    testing::Values(SectionCase{"commands", "COMMANDS", &HelpText::commands, false},
                    SectionCase{"options", "OPTIONS", &HelpText::options, false},
                    SectionCase{"steps", "STEPS", &HelpText::steps, true}),
    caseNameOf(&SectionCase::why));

}  // namespace
}  // namespace ZR_NS::test
