// The PPD's text encoding: the LanguageEncoding table in both numberings,
// decoding that always yields UTF-8, and the choice texts of real PPD files.
#include <gtest/gtest.h>

#include <string>

#include "option_model/pde_common.h"
#include "option_model/text_encoding.h"
#include "platform/os/charset_conversion.h"
#include "platform/os/utf8_text.h"
#include "table_fixture.h"

namespace ZR_NS {
namespace {

struct EncodingCase {
  const char* name;
  const char* line;     // the LanguageEncoding line, or "" for none
  const char* rawText;  // a choice text as the file's bytes
  uint32_t cfEncoding;
  uint32_t nsEncoding;
  const char* decoded;  // UTF-8
};

// Each row is a small PPD parsed by the PPD library.
const EncodingCase kEncodingCases[] = {
    {"ISOLatin1", "*LanguageEncoding: ISOLatin1\n", "Caf\xe9", 0x0201, 5, "Caf\xc3\xa9"},
    {"WindowsANSI", "*LanguageEncoding: WindowsANSI\n", "\x80 5", 0x0500, 12, "\xe2\x82\xac 5"},
    {"JIS83_RKSJ", "*LanguageEncoding: JIS83-RKSJ\n", "\x93\xfa\x96\x7b", 0x0A01, 8,
     "\xe6\x97\xa5\xe6\x9c\xac"},
    {"UTF_8", "*LanguageEncoding: UTF-8\n", "Caf\xc3\xa9", 0x08000100, 4, "Caf\xc3\xa9"},
    {"UTF8", "*LanguageEncoding: UTF8\n", "Caf\xc3\xa9", 0x08000100, 4, "Caf\xc3\xa9"},
    // Not in the table: Mac OS Roman, where 0x8E is e-acute.
    {"UnknownNameIsMacRoman", "*LanguageEncoding: Klingon\n", "Caf\x8e", 0, 30, "Caf\xc3\xa9"},
    {"LowerCaseUtf8IsMacRoman", "*LanguageEncoding: utf-8\n", "Caf\x8e", 0, 30, "Caf\xc3\xa9"},
    // The library reads these itself; the table still says Mac OS Roman.
    {"MacStandardIsMacRoman", "*LanguageEncoding: MacStandard\n", "Caf\x8e", 0, 30, "Caf\xc3\xa9"},
    {"ISOLatin2IsMacRoman", "*LanguageEncoding: ISOLatin2\n", "Caf\x8e", 0, 30, "Caf\xc3\xa9"},
    // No line at all: Mac OS Roman, although the library assumed ISO Latin-1.
    {"NoLineIsMacRoman", "", "Caf\x8e", 0, 30, "Caf\xc3\xa9"},
    // The library matches these names in any capitalisation and converts the
    // texts; the table matches exactly, so the file's own bytes (taken back
    // from the library's UTF-8, and decoded once) read as Mac OS Roman.
    {"LowerCaseIsoLatin1IsMacRoman", "*LanguageEncoding: isolatin1\n", "Caf\x8e", 0, 30,
     "Caf\xc3\xa9"},
    {"LowerCaseIsoLatin1ByteE9IsEGrave", "*LanguageEncoding: isolatin1\n", "Caf\xe9", 0, 30,
     "Caf\xc3\x88"},
    {"MixedCaseIsoLatin1IsMacRoman", "*LanguageEncoding: IsoLatin1\n", "Caf\x8e", 0, 30,
     "Caf\xc3\xa9"},
    {"LowerCaseMacStandardIsMacRoman", "*LanguageEncoding: macstandard\n", "Caf\x8e", 0, 30,
     "Caf\xc3\xa9"},
    {"LowerCaseWindowsAnsiIsMacRoman", "*LanguageEncoding: windowsansi\n", "Caf\x8e", 0, 30,
     "Caf\xc3\xa9"},
    // Keywords are case-sensitive: the library reads this file as one without
    // the line (ISO Latin-1), and so does the table.
    {"KeywordInOtherCaseIsNoLine", "*languageencoding: UTF-8\n", "Caf\xe9", 0, 30, "Caf\xc3\x88"},
    {"UpperCaseJisIsMacRoman", "*LanguageEncoding: JIS83-rksj\n", "\x93\xfa", 0, 30,
     "\xc3\xac\xcb\x99"},
};

class EncodingTable : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTable, NumbersAndChoiceTextFollowTheLanguageEncoding) {
  const EncodingCase& c = GetParam();
  const std::string ppdText = std::string("*PPD-Adobe: \"4.3\"\n") + c.line +
                              "*OpenUI *VXBrightness/Brightness: PickOne\n"
                              "*DefaultVXBrightness: Normal\n"
                              "*VXBrightness Normal/" +
                              c.rawText +
                              ": \"\"\n"
                              "*CloseUI: *VXBrightness\n";
  platform::PPDHandle ppd = test::parsePPDText(ppdText);
  ASSERT_TRUE(ppd);
  EXPECT_EQ(encodingNumber(PDECommon::commonGetCFStringEncodingFromPPD(ppd.get())), c.cfEncoding);
  EXPECT_EQ(encodingNumber(PDECommon::commonGetEncodingFromPPD(ppd.get())), c.nsEncoding);

  ChoiceArray choices;
  int16_t count = 0;
  PDECommon::commonGetUIListFromPPD(ppd.get(), "VXBrightness", &choices, &count);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(choices[0][kChoiceText], c.decoded);
  EXPECT_EQ(choices[0][kChoiceKeyword], "Normal");

  test::TableFixture table({{kKindPopUp, "VXBrightness", nullptr, "Brightness", "", kFlagNone}});
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  ASSERT_EQ(table.popUp("VXBrightness")->numberOfItems(), 1);
  EXPECT_EQ(table.popUp("VXBrightness")->itemTitleAtIndex(0), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(LanguageEncodings, EncodingTable, testing::ValuesIn(kEncodingCases),
                         [](const testing::TestParamInfo<EncodingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(EncodingTable, NoPPDIsMacRoman) {
  EXPECT_EQ(PDECommon::commonGetCFStringEncodingFromPPD(nullptr), kCFStringEncodingMacRoman);
  EXPECT_EQ(PDECommon::commonGetEncodingFromPPD(nullptr), kNSMacOSRomanStringEncoding);
}

TEST(EncodingTable, BothNumberingsNameTheSameConverter) {
  for (const auto& row : kPPDEncodings) {
    EXPECT_EQ(&encodingForName(std::string(row.ppdName).c_str()), &row);
    EXPECT_STREQ(encodingForCFNumber(row.cfEncoding).iconvName, row.iconvName);
    EXPECT_STREQ(encodingForNSNumber(row.nsEncoding).iconvName, row.iconvName);
    EXPECT_TRUE(platform::charsetConversionExists("UTF-8", row.iconvName)) << row.iconvName;
  }
  EXPECT_TRUE(platform::charsetConversionExists("UTF-8", kPPDFallbackEncoding.iconvName));
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  const char* from;
  std::string expected;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, EveryInputYieldsValidUTF8) {
  const DecodeCase& c = GetParam();
  const std::string decoded = decodeToUTF8(c.bytes, c.from);
  EXPECT_EQ(decoded, c.expected);
  EXPECT_TRUE(platform::isValidUtf8(decoded));
}

const std::string kThreeReplacements = "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd";

INSTANTIATE_TEST_SUITE_P(
    Bytes, Decoding,
    testing::Values(
        DecodeCase{"PlainAscii", "plain", "UTF-8", "plain"},
        DecodeCase{"StrayByteFF",
                   "a\xff"
                   "b",
                   "UTF-8",
                   "a\xef\xbf\xbd"
                   "b"},
        DecodeCase{"LoneContinuationBytes", "\x80\x80", "UTF-8", "\xef\xbf\xbd\xef\xbf\xbd"},
        // A sequence cut short at the end.
        DecodeCase{"SequenceCutAtTheEnd", "ab\xe6\x97", "UTF-8", "ab\xef\xbf\xbd\xef\xbf\xbd"},
        // Encoded surrogate halves are not UTF-8.
        DecodeCase{"SurrogateHalf", "\xed\xa0\x80", "UTF-8", kThreeReplacements},
        DecodeCase{"OverlongSlash", "\xc0\xaf", "UTF-8", "\xef\xbf\xbd\xef\xbf\xbd"},
        // Beyond U+10FFFF, which iconv's UTF-8 reader lets through.
        DecodeCase{"AboveUnicodeInFourBytes", "\xf4\x90\x80\x80", "UTF-8",
                   kThreeReplacements + "\xef\xbf\xbd"},
        DecodeCase{"OldSixByteForm", "x\xfd\x90\x90\x90\x90\x90", "UTF-8",
                   "x" + kThreeReplacements + kThreeReplacements},
        DecodeCase{"OldFiveByteForm", "\xf8\x88\x80\x80\x80y", "UTF-8",
                   kThreeReplacements + "\xef\xbf\xbd\xef\xbf\xbdy"},
        DecodeCase{"LargestCodePointKept", "\xf4\x8f\xbf\xbf", "UTF-8", "\xf4\x8f\xbf\xbf"},
        // Code page 1252 leaves 0x81 undefined.
        DecodeCase{"UndefinedInCP1252", "x\x81y", "CP1252", "x\xef\xbf\xbdy"},
        DecodeCase{"ZeroByteInLatin1", std::string("n\0ul", 4), "ISO-8859-1",
                   std::string("n\0ul", 4)},
        DecodeCase{"ShiftJisPair", "\x82\xa0", "SHIFT_JIS", "\xe3\x81\x82"},
        DecodeCase{"ShiftJisCutShort", "\x82", "SHIFT_JIS", "\xef\xbf\xbd"},
        // No converter: ASCII stays, the rest is replaced.
        DecodeCase{"NoConverter", "a\xe9", "NO-SUCH-ENCODING", "a\xef\xbf\xbd"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Decoding, LongTextsDecodeWhole) {
  const std::string latin1(5000, '\xe9');
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "\xc3\xa9";
  EXPECT_EQ(decodeToUTF8(latin1, "ISO-8859-1"), expected);
}

// The choice texts of a fixture PPD, by its encoding line.
struct ChoiceTextCase {
  const char* name;
  const char* what;
  const char* fixture;
  const char* second;  // expected text of the second and third choice
  const char* third;
};

class ChoiceTexts : public testing::TestWithParam<ChoiceTextCase> {};

TEST_P(ChoiceTexts, DecodeWithThePPDsEncoding) {
  const ChoiceTextCase& c = GetParam();
  platform::PPDHandle ppd = test::openFixturePPD(c.fixture);
  ASSERT_TRUE(ppd);
  ChoiceArray choices;
  int16_t count = 0;
  PDECommon::commonGetUIListFromPPD(ppd.get(), "VXImageHalftone", &choices, &count);
  ASSERT_EQ(choices.size(), 3u) << c.what;
  EXPECT_EQ(choices[1][kChoiceText], c.second) << c.what;
  EXPECT_EQ(choices[2][kChoiceText], c.third) << c.what;

  test::TableFixture table(
      {{kKindPopUp, "VXImageHalftone", nullptr, "Image Halftone", "", kFlagNone}});
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  platform::PopUpButton* popUp = table.popUp("VXImageHalftone");
  ASSERT_EQ(popUp->numberOfItems(), 3) << c.what;
  EXPECT_EQ(popUp->itemTitleAtIndex(1), c.second) << c.what;
  EXPECT_EQ(popUp->itemTitleAtIndex(2), c.third) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChoiceTexts,
    testing::Values(ChoiceTextCase{"Utf8WithoutHyphen",
                                   "UTF8 spelled without hyphen decodes multi-byte texts", "utf8",
                                   "D\xc3\xa9tail", "\xe6\x97\xa5\xe6\x9c\xac"},
                    ChoiceTextCase{"UnknownEncoding",
                                   "an unknown encoding reads the bytes as Mac OS Roman",
                                   "unknown_encoding", "D\xc3\xa9tail", "Gl\xc3\xa4tten"},
                    ChoiceTextCase{"LowerCaseIsoLatin1",
                                   "isolatin1, which the library converted from, reads the "
                                   "file's bytes once, as Mac OS Roman",
                                   "lowercase_latin1", "D\xc3\x88tail", "Gl\xc3\xa4tten"}),
    [](const testing::TestParamInfo<ChoiceTextCase>& info) {
      return std::string(info.param.name);
    });

// A text that does not decode once dropped its entry (and its menu item),
// so choice indexes and menu indexes fell apart.
TEST(UndecodableChoiceTexts, StillGiveOneEntryAndOneItemPerChoice) {
  platform::PPDHandle ppd = test::openFixturePPD("undecodable");
  ASSERT_TRUE(ppd);
  test::TableFixture table(
      {{kKindPopUp, "VXImageHalftone", nullptr, "Image Halftone", "", kFlagNone}});
  table.fetchChoices(ppd.get());
  const ChoiceArray* choices = table.record(0).choices;
  ASSERT_NE(choices, nullptr);
  ASSERT_EQ(choices->size(), 4u);
  const char* expected[] = {"A\xef\xbf\xbduto",
                            "\xef\xbf\xbd"
                            "Detail",
                            "Smooth\xef\xbf\xbd\xef\xbf\xbd", "Fine"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*choices)[i][kChoiceText], expected[i]);
    for (const auto& field : (*choices)[i]) EXPECT_FALSE(field.empty());
  }

  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  platform::PopUpButton* popUp = table.popUp("VXImageHalftone");
  ASSERT_EQ(popUp->numberOfItems(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(popUp->itemTitleAtIndex(i), expected[i]);
  EXPECT_EQ(popUp->representedObjectAtIndex(3), "Fine");
}

// A UTF-8 PPD with stray bytes 0x80 and 0xFF, a default naming no choice, and
// a text that the library cut at its 80-byte limit so that it ends in the old
// six-byte form FD 90 90 90 90 90 (beyond U+10FFFF), which iconv's UTF-8
// reader passed on into the choice entry.
TEST(StrayBytesInUTF8ChoiceTexts, SixByteFormBeyondUnicodeIsReplacedInEntriesAndMenu) {
  platform::PPDHandle ppd = test::openFixturePPD("utf8_stray_bytes");
  ASSERT_TRUE(ppd);
  test::TableFixture table(
      {{kKindPopUp, "VXImageHalftone", nullptr, "Image Halftone", "", kFlagNone}});
  table.fetchChoices(ppd.get());
  const ChoiceArray* choices = table.record(0).choices;
  ASSERT_NE(choices, nullptr);
  ASSERT_EQ(choices->size(), 5u);
  std::string smooth = "Smooth";
  for (int i = 0; i < 74; ++i) smooth += "\xef\xbf\xbd";
  EXPECT_EQ((*choices)[2][kChoiceKeyword], "Smooth");
  EXPECT_EQ((*choices)[2][kChoiceText], smooth);
  for (const ChoiceEntry& entry : *choices) {
    EXPECT_EQ(entry[kChoiceDefault], "tuoA");
    for (const std::string& field : entry) EXPECT_TRUE(platform::isValidUtf8(field)) << field;
  }

  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  platform::PopUpButton* popUp = table.popUp("VXImageHalftone");
  ASSERT_EQ(popUp->numberOfItems(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(popUp->itemTitleAtIndex(i), (*choices)[i][kChoiceText]);
}

}  // namespace
}  // namespace ZR_NS
