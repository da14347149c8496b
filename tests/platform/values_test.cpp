// Value types, property lists and the print settings store.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/os/property_list.h"
#include "platform/print_core.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::platform {
namespace {

// Checks that values survive being written as property lists and read back, that broken bytes read
// as null, and that print settings and sessions answer with the right status and objects. The
// round trips build a Value tree, serialize it, parse the result and compare the trees. The
// settings tests compare addresses instead, because callers share the stored dictionaries and
// change them in place.
std::vector<uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

class IntegerRoundTrip : public testing::TestWithParam<int64_t> {};

// Negative integers used to come back as huge unsigned numbers.
TEST_P(IntegerRoundTrip, KeepsTheValue) {
  auto dict = Value::dictionary();
  // The same number is stored as a direct member and inside an array, so a fault in either place
  // shows.
  dict->set("value", Value::integer(GetParam()));
  dict->set("list", Value::array({Value::integer(GetParam())}));
  const std::string xml = serializePropertyList(dict);
  // Empty text parses to null, and the checks further down dereference the parsed result, so this
  // and the next ASSERT have to stop the test.
  ASSERT_FALSE(xml.empty());
  ValueRef back = parsePropertyList(bytesOf(xml));
  ASSERT_TRUE(isValid(back, Value::Type::Dictionary));
  EXPECT_EQ(back->get("value")->integerValue(), GetParam());
  EXPECT_EQ(back->get("list")->items().at(0)->integerValue(), GetParam());
  EXPECT_TRUE(back->equals(*dict));
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerRoundTrip,
                         testing::Values(int64_t{-5}, int64_t{-1}, int64_t{0}, int64_t{500},
                                         int64_t{std::numeric_limits<int32_t>::min()},
                                         int64_t{std::numeric_limits<int32_t>::max()}),
                         [](const testing::TestParamInfo<int64_t>& info) {
                           // A test name may hold no minus sign, so the number is converted
                           // instead of being printed as it is.
                           return test::numberName(info.param);
                         });

TEST(PropertyList, WrittenNegativeReadsBackFromAFile) {
  const std::string path = test::makeTempDir("plist") + "/values.plist";
  auto dict = Value::dictionary({{"iInMenu", Value::integer(-1)},
                                 {"FileName", Value::string("Bildqualität.icc")},
                                 {"on", Value::boolean(true)}});
  ASSERT_TRUE(writePropertyListFile(path, dict));
  // The text itself is checked, because a writer and a reader with the same mistake would still
  // agree with each other.
  EXPECT_NE(test::readFile(path).find("<integer>-1</integer>"), std::string::npos);
  ValueRef back = readPropertyListFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->equals(*dict));
}

struct BytesCase {
  const char* what;
  // The row of zero bytes passes its length of 4, without which the string would be empty and
  // repeat the first row.
  std::string bytes;
};

class UnparsableBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(UnparsableBytes, ReadAsNull) {
  EXPECT_EQ(parsePropertyList(bytesOf(GetParam().bytes)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnparsableBytes,
    testing::Values(BytesCase{"nothing", std::string()},
                    BytesCase{"plain text", std::string("not a property list")},
                    BytesCase{
                        "XML cut off in a string",
                        std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b")},
                    BytesCase{"binary header with a broken trailer",
                              std::string("bplist00\xff\xff\xff\xff", 12)},
                    BytesCase{"zero bytes", std::string("\0\0\0\0", 4)}),
    test::caseNameOf(&BytesCase::what));

TEST(PropertyList, MissingFileReadsAsNull) {
  EXPECT_EQ(readPropertyListFile(test::makeTempDir("plist") + "/absent.plist"), nullptr);
}

TEST(PrintSettings, AnswersTheVeryStoredDictionary) {
  PrintSettings settings;
  auto model = Value::dictionary();
  ASSERT_EQ(PMPrintSettingsSetValue(&settings, "ZR450-9Mono", model, false), kPMNoError);
  ValueRef read;
  ASSERT_EQ(PMPrintSettingsGetValue(&settings, "ZR450-9Mono", &read), kPMNoError);
  // Compares addresses: the caller must get the stored object and not an equal copy, as the change
  // made through it below counts on that.
  EXPECT_EQ(read.get(), model.get());
  // A change in place is seen by a later read.
  read->set("ZR450-9", Value::dictionary({{"VXBrightness", Value::string("Light")}}));
  ValueRef again;
  PMPrintSettingsGetValue(&settings, "ZR450-9Mono", &again);
  EXPECT_EQ(again->get("ZR450-9")->get("VXBrightness")->stringValue(), "Light");
}

TEST(PrintSettings, LoadedDictionariesBecomeTheStoredObjects) {
  PrintSettings settings;
  auto printer = Value::dictionary();
  // Neither loading nor toDictionary() copies the inner dictionary, so whoever holds it goes on
  // sharing it with the settings.
  settings.assignFromDictionary(Value::dictionary({{"ZR450-9Mono", printer}}));
  EXPECT_EQ(settings.getValue("ZR450-9Mono").get(), printer.get());
  EXPECT_EQ(settings.toDictionary()->get("ZR450-9Mono").get(), printer.get());
}

TEST(PrintSettings, MissingKeysAndNullArgumentsAnswerAsTheHostDoes) {
  PrintSettings settings;
  // Holds a value beforehand, so that null afterwards shows the call overwrote it: an absent key
  // is a success with a null result, not an error.
  ValueRef read = Value::string("left alone");
  EXPECT_EQ(PMPrintSettingsGetValue(&settings, "absent", &read), kPMNoError);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(PMPrintSettingsGetValue(nullptr, "absent", &read), kPMInvalidParameter);
  settings.setValue("VXEconoMode", Value::string("True"));
  // Storing null over a value makes the key read as null, just like one never set.
  settings.setValue("VXEconoMode", nullptr);
  EXPECT_EQ(settings.getValue("VXEconoMode"), nullptr);
}

TEST(PrintSession, AnswersTheCurrentPrinterAndItsDeviceURI) {
  PrintSession session;
  const Printer* printer = nullptr;
  // A new session has no current printer, and the call must report that instead of success.
  EXPECT_NE(PMSessionGetCurrentPrinter(&session, &printer), kPMNoError);
  session.setCurrentPrinter(Printer{"ZR450-9", "lpd://127.0.0.1/queue"});
  ASSERT_EQ(PMSessionGetCurrentPrinter(&session, &printer), kPMNoError);
  EXPECT_EQ(*PMPrinterGetID(printer), "ZR450-9");
  std::string uri;
  ASSERT_EQ(PMPrinterCopyDeviceURI(printer, &uri), kPMNoError);
  EXPECT_EQ(uri, "lpd://127.0.0.1/queue");
  session.setCurrentPrinter(Printer{"USB", std::nullopt});
  // Asked for again, because the session now holds another printer; this one has no URI, so the
  // copy must fail.
  PMSessionGetCurrentPrinter(&session, &printer);
  EXPECT_NE(PMPrinterCopyDeviceURI(printer, &uri), kPMNoError);
}

}  // namespace
}  // namespace ZR_NS::platform
