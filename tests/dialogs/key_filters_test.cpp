// Character classes, the UTF-16 walk and the length/extension verdict.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "dialogs/key_filters.h"
#include "dialogs/vx_text_field.h"
#include "support/case_names.h"

namespace ZR_NS {
namespace {

// The functions that filter and judge edited text are called directly here, without creating a
// text field. Filter cases run a UTF-16 string through CheckUniCharString for one key type and
// compare what is left, while direct calls to UCFindComposedCharAtIndex pin down how surrogate
// pairs are read. Verdict cases cover the limits on length and extension, and the last tests the
// caret after a refused edit and the length of a name's stem.
struct FilterCase {
  int32_t key;
  std::u16string input;
  std::u16string expected;
};

class CheckUniCharStringTest : public testing::TestWithParam<FilterCase> {};

TEST_P(CheckUniCharStringTest, RemovesWhatTheKeyTypeRefuses) {
  const FilterCase& c = GetParam();
  std::u16string text = c.input;
  // The call reads the units while it changes the text, so the two must be separate strings.
  const std::u16string units = c.input;
  CheckUniCharString(units.data(), static_cast<int32_t>(units.size()), InputKey{c.key}, &text);
  EXPECT_EQ(text, c.expected);
}

// U+1F600 as a surrogate pair.
const std::u16string kGrin = u"\U0001F600";

// "key_type_1_my_space_file_colon_1_dot_icc", "key_type_0_a_U1F600_b": the
// input spelled out, a character beyond ASCII as its code point.
std::string filterCaseName(const testing::TestParamInfo<FilterCase>& info) {
  std::string name = "key_type_" + test::numberName(info.param.key);
  const std::u16string& input = info.param.input;
  // Without this, the name would end after the key type and not say that the input is empty.
  if (input.empty()) return name + "_empty";
  std::string ascii;
  // Moves the ASCII run collected so far into the name. It has to run before each code point and
  // once more at the end, or characters would come out of order or be lost.
  auto addAscii = [&] {
    if (!ascii.empty()) name += "_" + test::spelledCaseName(ascii);
    ascii.clear();
  };
  for (size_t i = 0; i < input.size(); ++i) {
    char32_t c = input[i];
    if (c < 0x80) {
      ascii += static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < input.size()) {
      // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment skips the
      // low half, so a pair is named once.
      c = 0x10000 + ((c - 0xD800) << 10) + (input[++i] - 0xDC00);
    }
    addAscii();
    char hex[16];
    std::snprintf(hex, sizeof hex, "_U%04X", static_cast<unsigned>(c));
    name += hex;
  }
  addAscii();
  return name;
}

// In these cases type 3 leaves digits, type 2 letters and digits, and type 1 drops the space and
// the colon as well as other marks. Types 4, 7 and -1 drop the plus sign and the double quote.
INSTANTIATE_TEST_SUITE_P(
    KeyTypes, CheckUniCharStringTest,
    testing::Values(FilterCase{3, u"12a3", u"123"}, FilterCase{2, u"AB-12", u"AB12"},
                    FilterCase{4, u"a+b\"c d\u00e9", u"abc d\u00e9"},
                    FilterCase{7, u"x+\"y", u"xy"}, FilterCase{-1, u"+\"", u""},
                    FilterCase{0, u"Proof A4 (glossy)", u"Proof A4 (glossy)"},
                    FilterCase{0, u"Caf\u00e9\u007f~", u"Caf~"},
                    FilterCase{1, u"my file:1.icc", u"myfile1.icc"},
                    FilterCase{1, u"a\"*+,/:;<=>?@[\\]|b", u"ab"},
                    FilterCase{1, u"!#$%&'()-.^_`{}~", u"!#$%&'()-.^_`{}~"},
                    // A pair outside the BMP goes whole under key types 0 to 3 ...
                    FilterCase{0, u"a" + kGrin + u"b", u"ab"}, FilterCase{1, kGrin + u"x", u"x"},
                    FilterCase{2, u"1" + kGrin, u"1"}, FilterCase{3, kGrin + kGrin + u"9", u"9"},
                    // ... and stays whole from 4 up.
                    FilterCase{4, u"a" + kGrin + u"b", u"a" + kGrin + u"b"},
                    FilterCase{0, u"", u""}),
    filterCaseName);

TEST(UCFindComposedCharAtIndex, GivesTheCodePointOfAPairAndStepsOneUnit) {
  const std::u16string s = u"a" + kGrin;
  int32_t next = -1;
  EXPECT_EQ(UCFindComposedCharAtIndex(s.data(), 3, 0, &next), u'a');
  EXPECT_EQ(next, 1);
  EXPECT_EQ(UCFindComposedCharAtIndex(s.data(), 3, 1, &next), 0x1F600u);
  // The index moves on by one unit even after a pair, so the low half is visited too. Since both
  // halves give a supplementary code, a filter removes both or keeps both and never splits a pair.
  EXPECT_EQ(next, 2);
  // The low half is judged on its own, still as a supplementary code.
  EXPECT_GE(UCFindComposedCharAtIndex(s.data(), 3, 2, &next), kFirstSupplementaryCode);
  EXPECT_EQ(next, 3);
}

// A lone surrogate at the end used to read the unit past the text.
TEST(UCFindComposedCharAtIndex, SurrogateInTheLastUnitReadsNoFurther) {
  const char16_t units[2] = {u'x', 0xD83D};
  int32_t next = 0;
  const uint32_t code = UCFindComposedCharAtIndex(units, 2, 1, &next);
  // 0xD83D & 0x3FF is 0x3D, shifted to 0xF400; the missing low half adds nothing.
  EXPECT_EQ(code, ((0xD83Du & 0x3FF) << 10) + kFirstSupplementaryCode);
  EXPECT_EQ(next, 2);
  std::u16string text(units, 2);
  CheckUniCharString(units, 2, InputKey{0}, &text);
  EXPECT_EQ(text, u"x");
  // The first call removed the surrogate, so the text is filled again before the second key type
  // is tried.
  text.assign(units, 2);
  CheckUniCharString(units, 2, InputKey{4}, &text);
  EXPECT_EQ(text, std::u16string(units, 2));
}

TEST(CheckUniCharString, DoesNothingWithoutUnits) {
  // Key type 4 would remove the plus sign, so an unchanged text proves that nothing was filtered.
  std::u16string text = u"a+b";
  CheckUniCharString(nullptr, 3, InputKey{4}, &text);
  EXPECT_EQ(text, u"a+b");
  CheckUniCharString(text.data(), 0, InputKey{4}, &text);
  EXPECT_EQ(text, u"a+b");
}

TEST(FileNameFilter, LettersDigitsAndTheSixteenMarks) {
  // The letters and digits are the two ends of each range, where a wrong comparison would show.
  for (char32_t c : std::u32string_view(U"azAZ09!#$%&'()-.^_`{}~")) {
    EXPECT_TRUE(FileNameFilter(c)) << int(c);
  }
  for (char32_t c : std::u32string_view(U" \"*+,/:;<=>?@[\\]|\t")) {
    EXPECT_FALSE(FileNameFilter(c)) << int(c);
  }
}

struct VerdictCase {
  const char* why;
  std::u16string text;
  int32_t maxLen;
  // With 0 the dot rules are off, so "a.b.c" passes as a display name.
  int32_t maxExtension;
  EditVerdict expected;
};

class JudgeEditedTextTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(JudgeEditedTextTest, Verdict) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(judgeEditedText(c.text, c.maxLen, c.maxExtension), c.expected) << c.why;
}

std::u16string letters(size_t n) {
  return std::u16string(n, u'A');
}

// With 31 and 3, the stem may have 31 - 3 - 1 = 27 characters, which leaves room for the dot and
// the extension. 28 letters without a dot are refused for length, but 28 with a dot behind them
// are refused for the extension, so the dot decides which verdict is given.
INSTANTIATE_TEST_SUITE_P(
    FileAndDisplayNames, JudgeEditedTextTest,
    testing::Values(
        VerdictCase{"27 without a dot", letters(27), 31, 3, EditVerdict::kAccepted},
        VerdictCase{"28th without a dot", letters(28), 31, 3, EditVerdict::kRefusedLength},
        VerdictCase{"8.3 name", u"ABCDEFGH.ICC", 31, 3, EditVerdict::kAccepted},
        VerdictCase{"fourth extension character", u"ABCDEFGH.ICCX", 31, 3,
                    EditVerdict::kRefusedExtension},
        VerdictCase{"second dot", u"AB.C.", 31, 3, EditVerdict::kRefusedExtension},
        VerdictCase{"27 before a dot and 3 after", letters(27) + u".ICC", 31, 3,
                    EditVerdict::kAccepted},
        VerdictCase{"28 before a dot", letters(28) + u".I", 31, 3, EditVerdict::kRefusedExtension},
        VerdictCase{"30-character name and one more", letters(31), 31, 3,
                    EditVerdict::kRefusedLength},
        VerdictCase{"30-character name and a dot", letters(30) + u".", 31, 3,
                    EditVerdict::kRefusedExtension},
        VerdictCase{"leading dot", u".ICC", 31, 3, EditVerdict::kAccepted},
        VerdictCase{"display name of 30", letters(30), 30, 0, EditVerdict::kAccepted},
        VerdictCase{"display name of 31", letters(31), 30, 0, EditVerdict::kRefusedLength},
        VerdictCase{"dots in a display name", u"a.b.c", 30, 0, EditVerdict::kAccepted},
        VerdictCase{"maximum length 0", u"a", 0, 0, EditVerdict::kRefusedLength},
        VerdictCase{"maximum length 0, emptied", u"", 0, 0, EditVerdict::kAccepted}),
    test::caseNameOf(&VerdictCase::why));

TEST(CaretAfterRefusal, StaysWithinTheRestoredText) {
  // The caret moves back by what the edit added: 28 - (28 - 27) = 27. In the last two calls the
  // same sum gives -37 and 33, which are limited to 0 and to the restored length of 3.
  EXPECT_EQ(caretAfterRefusal(28, 28, 27), 27);
  EXPECT_EQ(caretAfterRefusal(5, 28, 27), 4);
  // A restored text that was not the one before the edit: the plain formula
  // would put the caret before the text or past its end.
  EXPECT_EQ(caretAfterRefusal(0, 40, 3), 0);
  EXPECT_EQ(caretAfterRefusal(40, 10, 3), 3);
}

TEST(StemLength, UpToTheFirstDot) {
  // Without a dot the whole length counts, and a leading dot leaves a stem of 0.
  EXPECT_EQ(stemLength(u"PROOF.ICC"), 5);
  EXPECT_EQ(stemLength(u".ICC"), 0);
  EXPECT_EQ(stemLength(u"NAME"), 4);
  EXPECT_EQ(stemLength(u""), 0);
}

}  // namespace
}  // namespace ZR_NS
