// Placeholders of localized texts: in order, by position (a translation may
// reorder them), percent signs, missing arguments.
#include <gtest/gtest.h>

#include "platform/os/text_format.h"

namespace ZR_NS::test {
namespace {

// Runs formatText() over a table of formats and arguments and compares each result with the
// expected text. Each row becomes one test named after its first field, so those names must be
// unique and made of letters, digits or underscores. An argument's own text goes in unread, even
// when it looks like a placeholder.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<std::string> args;
  const char* expected;
};

// Positions count from one: with the arguments Edge Type and Off, "%2$@: %1$@" takes the second
// first and gives "Off: Edge Type".
const FormatCase kFormatCases[] = {
    {"InOrder", "%@ is %@", {"Edge Type", "Off"}, "Edge Type is Off"},
    {"ByPosition", "%1$@ is %2$@", {"Edge Type", "Off"}, "Edge Type is Off"},
    {"ReorderedByATranslation", "%2$@: %1$@", {"Edge Type", "Off"}, "Off: Edge Type"},
    {"PercentSign", "100%% %@", {"sure"}, "100% sure"},
    {"MissingArgumentIsEmpty", "%@ and %@", {"one"}, "one and "},
    {"PositionBeyondTheArguments", "[%3$@]", {"a"}, "[]"},
    {"LonePercentKept", "50% %", {}, "50% %"},
    {"ArgumentTextIsNotReadAgain", "%@", {"%@"}, "%@"},
    {"NoPlaceholders", "Reset", {"unused"}, "Reset"},
};

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, FillsThePlaceholders) {
  EXPECT_EQ(platform::formatText(GetParam().format, GetParam().args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTextTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZR_NS::test
