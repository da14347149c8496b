// What a --settings file holds comes back out as text every reader takes: a
// binary list may carry bytes that are no UTF-8 or that XML cannot carry,
// and pde-host printed them raw in its JSON and wrote them raw into the XML
// it saved (which xmllint and plistlib then refused).
#include <gtest/gtest.h>

#include <string>

#include "host/host_run.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

struct SettingsTextCase {
  const char* name;
  // A Python expression of the dictionary, written as a binary list.
  const char* dictionary;
  // What `settings` must print for key "k".
  const char* printed;
};

// Runs a short Python program; its exit status and output.
RunResult python(const std::string& program) {
  return runProgram({"/usr/bin/python3", "-c", program});
}

class SettingsFileText : public testing::TestWithParam<SettingsTextCase> {};

TEST_P(SettingsFileText, ReadAsUtf8AndWrittenBackAsXmlThatReadsTheSame) {
  const SettingsTextCase& c = GetParam();
  useThrowawayHome();
  const std::string path = makeTempDir("settings-text") + "/s.plist";
  const RunResult made =
      python(std::string("import plistlib; open('") + path + "', 'wb').write(plistlib.dumps(" +
             c.dictionary + ", fmt=plistlib.FMT_BINARY))");
  ASSERT_EQ(made.status, 0) << made.err;

  const RunResult r = runHost({"--settings", path, "run", "settings", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = outputLines(r.out);
  ASSERT_FALSE(lines.empty());
  const QJsonDocument report = parseReport(lines.front());
  ASSERT_TRUE(report.isObject()) << lines.front();
  EXPECT_EQ(report.object().value("k").toString().toStdString(), c.printed);

  // Well-formed XML that plistlib reads back to what was printed.
  const RunResult lint = runProgram({"/usr/bin/xmllint", "--noout", path});
  EXPECT_EQ(lint.status, 0) << lint.err;
  const RunResult back =
      python(std::string("import plistlib, sys; d = plistlib.load(open('") + path +
             "', 'rb')); sys.stdout.buffer.write(d['k'].encode('utf-8'))");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Host, SettingsFileText,
    testing::Values(SettingsTextCase{"ControlCharacters", "{'k': 'a\\x01b\\x1fc'}",
                                     "a\xEF\xBF\xBD"
                                     "b\xEF\xBF\xBD"
                                     "c"},
                    SettingsTextCase{"CarriageReturnAndMarkup", "{'k': 'a\\r\\nb&<c>'}",
                                     "a\r\nb&<c>"},
                    // libplist cut the string at its zero byte ("a").
                    SettingsTextCase{"ZeroCharacter", "{'k': 'a\\x00b'}",
                                     "a\xEF\xBF\xBD"
                                     "b"},
                    SettingsTextCase{"ZeroCharacterInUtf16", "{'k': '\\u00e9\\x00b'}",
                                     "\xC3\xA9\xEF\xBF\xBD"
                                     "b"},
                    SettingsTextCase{"NotACharacter", "{'k': 'x\\uffffy'}", "x\xEF\xBF\xBDy"}),
    caseNameOf(&SettingsTextCase::name));

// The bytes of a binary list whose string is the single byte 0xFF (an
// 8-bit "ASCII" string that is no UTF-8), as the report gave them.
TEST(SettingsFileBytes, RawByteOfABinaryListIsReadAsTheReplacementCharacter) {
  useThrowawayHome();
  const std::string path = makeTempDir("settings-bytes") + "/b.plist";
  const RunResult made = python(
      "import binascii; open('" + path +
      "', 'wb').write(binascii.unhexlify('62706c6973743030d10102516b51ff080b0d00000000000001010000"
      "0000000000030000000000000000000000000000000f'))");
  ASSERT_EQ(made.status, 0) << made.err;
  const RunResult r = runHost({"--settings", path, "run", "settings", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outputLines(r.out).front(), "{\"k\":\"\xEF\xBF\xBD\"}");
  EXPECT_EQ(runProgram({"/usr/bin/xmllint", "--noout", path}).status, 0);
  EXPECT_NE(readFile(path).find("<string>\xEF\xBF\xBD</string>"), std::string::npos);
}

}  // namespace
}  // namespace ZR_NS::test
