// Property lists nested too deep for libplist or holding keys it aborts on,
// a folder or a FIFO in a file's place: every reader answers "unreadable"
// instead of crashing, throwing or waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/plist_nesting.h"
#include "platform/os/preferences.h"
#include "platform/os/property_list.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::platform {
namespace {

// Builds property lists as XML text and as binary bytes, some of them a million levels deep, and
// checks that they are read or refused as expected. Generators feed a table of byte strings, each
// put to propertyListSafeToParse() and parsePropertyList(), which have to agree. A second table
// makes a folder, a FIFO or a deeply nested file at a path and reads it through the file functions
// and through the SNMP community lookup. That last test swaps an environment variable for its run
// and puts a value back at the end.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Takes a count of zero or more: zero gives an empty string, while a negative one would wrap to a
// huge size in reserve().
std::string repeated(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `depth` containers: a dictionary whose key "a" holds nested arrays.
std::string nestedArrays(int depth) {
  // The dictionary is level one and the array holding the string is the last, so depth - 2 arrays
  // go between them: 64 gives 1 + 62 + 1. The depth must therefore be at least 2.
  return std::string(kHeader) + "<plist version=\"1.0\"><dict><key>a</key>" +
         repeated("<array>", depth - 2) + "<array><string>x</string></array>" +
         repeated("</array>", depth - 2) + "</dict></plist>";
}

// The depth equals the repeat count; the innermost value is true, which is no container and adds
// no level.
std::string nestedDictionaries(int depth) {
  return std::string(kHeader) + "<plist version=\"1.0\">" + repeated("<dict><key>k</key>", depth) +
         "<true/>" + repeated("</dict>", depth) + "</plist>";
}

std::string wrapped(const std::string& body) {
  return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>";
}

// A binary list of `depth` arrays, each holding the next; with `shared`,
// every array holds the next one twice (a graph that is deep only once).
std::string binaryNestedArrays(int depth, bool shared = false, bool selfReference = false) {
  // Objects come first, then the offset table, then the trailer, because each later part needs
  // positions known only once the earlier one is written. For depth 3 the arrays start at bytes 8,
  // 13 and 18, the integer at 23 and the table at 25, and the whole is 73 bytes.
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  const int count = depth + 1;  // the arrays and a final integer
  for (int i = 0; i < depth; ++i) {
    offsets.push_back(out.size());
    // Objects are numbered in the order they are written, so array i points to i + 1 and the last
    // array to the integer. A self reference points back to i, which closes a cycle at the
    // outermost array already.
    const uint32_t next = static_cast<uint32_t>(selfReference ? i : i + 1);
    const int members = shared ? 2 : 1;
    // The high half of the marker says array and the low half holds the member count, which fits
    // because the count is 1 or 2.
    out += static_cast<char>(0xA0 | members);
    for (int m = 0; m < members; ++m) {
      // Big-endian in four bytes, as the trailer declares; two hundred thousand object numbers
      // would not fit in two.
      for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((next >> shift) & 0xFF);
    }
  }
  offsets.push_back(out.size());
  out += "\x10\x07";  // the integer 7
  const uint64_t table = out.size();
  for (uint64_t offset : offsets) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((offset >> shift) & 0xFF);
  }
  // Bytes 16 to 23 stay zero and so name object 0, the outermost array, as the top object. The
  // object count goes in from byte 8 and the table's position from byte 24, both as 64-bit
  // big-endian numbers.
  std::string trailer(32, '\0');
  trailer[6] = 4;  // offset size
  trailer[7] = 4;  // reference size
  for (int i = 0; i < 8; ++i) {
    trailer[8 + i] = static_cast<char>((uint64_t(count) >> (56 - 8 * i)) & 0xFF);
    trailer[24 + i] = static_cast<char>((table >> (56 - 8 * i)) & 0xFF);
  }
  return out + trailer;
}

// Bytes too deep, or holding a key libplist cannot take.
struct NestingCase {
  const char* name;
  // Literals with zero bytes in them are given an explicit length, as a string made from a bare
  // literal would end at the first zero.
  std::string bytes;
  bool read;  // parses to a value, else refused
};

class PropertyListNesting : public testing::TestWithParam<NestingCase> {};

// The guard and the parser are held to the same answer, so a case fits here only if both accept
// its bytes or both refuse them. EXPECT lets the parser run even where the guard answered wrongly.
TEST_P(PropertyListNesting, UnsafeTextIsRefusedBeforeItIsParsed) {
  const NestingCase& c = GetParam();
  EXPECT_EQ(propertyListSafeToParse(c.bytes), c.read);
  const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
  EXPECT_EQ(parsePropertyList(bytes) != nullptr, c.read);
}

// The pairs of 64 and 65 pin the bound from both sides. Ten thousand sibling arrays reach only
// level 2, since each closes before the next opens, while an empty array inside 64 open ones makes
// level 65. The binary array held twice is 60 levels deep, under that bound, so its doubling is
// what has to be caught.
INSTANTIATE_TEST_SUITE_P(
    Bound, PropertyListNesting,
    testing::Values(
        NestingCase{"sixty four arrays are read", nestedArrays(64), true},
        NestingCase{"sixty five arrays are refused", nestedArrays(65), false},
        // Once a stack overflow in libplist's recursive free.
        NestingCase{"two hundred thousand arrays are refused", nestedArrays(200000), false},
        NestingCase{"a million arrays are refused", nestedArrays(1000000), false},
        NestingCase{"sixty four dictionaries are read", nestedDictionaries(64), true},
        NestingCase{"sixty five dictionaries are refused", nestedDictionaries(65), false},
        NestingCase{"siblings do not add up",
                    wrapped("<array>" + repeated("<array><integer>1</integer></array>", 10000) +
                            "</array>"),
                    true},
        NestingCase{"empty containers count as a level",
                    wrapped(repeated("<array>", 64) + "<array/>" + repeated("</array>", 64)),
                    false},
        NestingCase{"markup in comments and CDATA is not counted",
                    wrapped("<array><!-- <array><array> --><string><![CDATA[<array>]]></string>"
                            "</array>"),
                    true},
        NestingCase{"a mismatched end tag is refused", wrapped("<array><dict></array></dict>"),
                    false},
        NestingCase{"a quoted end of tag is refused", wrapped("<array a='/>'></array>"), false},
        NestingCase{"a quoted end of tag in double quotes is refused",
                    wrapped("<array a=\"/>\"></array>"), false},
        // Other writers quote the declaration's values with single quotes.
        NestingCase{"single-quoted values are read",
                    "<?xml version='1.0' encoding='UTF-8'?><plist version='1.0'><array "
                    "a=\"it's\"/></plist>",
                    true},
        NestingCase{"a DOCTYPE with an internal subset is refused",
                    "<!DOCTYPE plist [ <!ENTITY a \"b\"> ]><plist><true/></plist>", false},
        NestingCase{"binary lists of three arrays are read", binaryNestedArrays(3), true},
        NestingCase{"binary lists of two hundred thousand arrays are refused",
                    binaryNestedArrays(200000), false},
        // libplist copies a shared member for each place: 2^60 arrays.
        NestingCase{"a binary array held twice by its parent is refused",
                    binaryNestedArrays(60, true), false},
        NestingCase{"a binary array holding itself is refused", binaryNestedArrays(2, false, true),
                    false}),
    test::caseNameOf(&NestingCase::name));

// libplist asserts, and so ends the process, on a binary dictionary key
// whose UTF-16 text holds U+0000 (Python's plistlib writes such keys).
INSTANTIATE_TEST_SUITE_P(
    Keys, PropertyListNesting,
    testing::Values(
        NestingCase{
            "a binary key holding U+0000 is refused",
            std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x62\x00\xe9\x00\x00\x51\x78"
                        "\x08\x0b\x10\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12",
                        53),
            false},
        NestingCase{
            "a binary key starting with U+0000 is refused",
            std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x62\x00\x00\x00\xe9\x51\x78"
                        "\x08\x0b\x10\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12",
                        53),
            false},
        NestingCase{
            "a binary key holding U+0000 in an inner dictionary is refused",
            std::string(
                "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x51\x61\xd1\x03\x04\x62\x00\xe9\x00"
                "\x00\x10\x01\x08\x0b\x0d\x10\x15\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00"
                "\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x17",
                60),
            false},
        NestingCase{
            "a long binary key holding U+0000 is refused",
            std::string(
                "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x6f\x10\x14\x00\xe9\x00\x00\x00"
                "\xe9\x00\x00\x00\xe9\x00\x00\x00\xe9\x00\x00\x00\xe9\x00\x00\x00\xe9\x00\x00"
                "\x00\xe9\x00\x00\x00\xe9\x00\x00\x00\xe9\x00\x00\x00\xe9\x00\x00\x51\x78\x08"
                "\x0b\x36\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00"
                "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x38",
                91),
            false},
        NestingCase{
            "a one-byte binary key holding a zero byte is read",
            std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x52\x61\x00\x51\x78\x08"
                        "\x0b\x0e\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10",
                        51),
            true},
        NestingCase{
            "a binary value holding U+0000 is read",
            std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x51\x6b\x62\x00\xe9\x00\x00"
                        "\x08\x0b\x0d\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12",
                        53),
            true},
        NestingCase{
            "a binary key of other UTF-16 text is read",
            std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x62\x00\xe9\x20\xac\x51\x78"
                        "\x08\x0b\x10\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12",
                        53),
            true}),
    test::caseNameOf(&NestingCase::name));

struct PlaceCase {
  const char* name;
  // A plain function pointer, so that a test can compare it to learn which place it was given.
  void (*make)(const std::string& path);
};

// On POSIX systems a folder can be opened for reading and fails only when read, so a reader cannot
// go by the open alone.
void makeFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0755);
}
// Opening a FIFO for reading in blocking mode waits until some process opens it for writing, and
// nothing here does.
void makeFifo(const std::string& path) {
  ::mkfifo(path.c_str(), 0644);
}
// An ordinary file of about 3 MB, unlike the other two places: its nesting is the only reason to
// refuse it.
void makeDeepFile(const std::string& path) {
  test::writeFile(path, nestedArrays(200000));
}

class UnreadablePlace : public testing::TestWithParam<PlaceCase> {};

// A folder once made the reader throw std::ios_base::failure out of the
// host; a FIFO made it wait for a writer for ever.
TEST_P(UnreadablePlace, ReadsAsNoFileAtOnce) {
  const std::string path = test::makeTempDir("unreadable") + "/settings.plist";
  GetParam().make(path);
  // Started after the place is made, so writing the large file does not count against the limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readPropertyListFile(path), nullptr);
  // Filled beforehand, so that an empty vector afterwards proves a failed read clears what the
  // caller passed in.
  std::vector<uint8_t> bytes{1, 2, 3};
  // The deep file is a regular file, which is no reason for these two functions to fail, so only
  // the folder and the FIFO are put to them.
  if (GetParam().make != makeDeepFile) {
    EXPECT_FALSE(readRegularFile(path, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(openForReading(path).valid());
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            5.0 * test::timingAllowance());
}

// The community file in those states reads as unset: the walk keeps the
// default community.
TEST_P(UnreadablePlace, CommunityFileFallsBackToTheDefault) {
  const std::string home = test::makeTempDir("community-home");
  ::mkdir((home + "/Library").c_str(), 0755);
  ::mkdir((home + "/Library/Preferences").c_str(), 0755);
  // Copied into a string before setenv(), which may invalidate the pointer that getenv() returned.
  const std::string previous = getenv(kHomeOverrideVariable) ? getenv(kHomeOverrideVariable) : "";
  // Has to come before panelPreferencesPath() is asked, so that the place is made under the
  // temporary home and not under the real one.
  setenv(kHomeOverrideVariable, home.c_str(), 1);
  GetParam().make(panelPreferencesPath());
  // EXPECT rather than ASSERT, so that a failure still reaches the line that sets the variable
  // back.
  EXPECT_EQ(snmpReadCommunity(), kDefaultSnmpCommunity);
  setenv(kHomeOverrideVariable, previous.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadablePlace,
                         testing::Values(PlaceCase{"a folder", makeFolder},
                                         PlaceCase{"a FIFO", makeFifo},
                                         PlaceCase{"two hundred thousand arrays", makeDeepFile}),
                         test::caseNameOf(&PlaceCase::name));

TEST(RegularFile, IsReadWhole) {
  const std::string path = test::makeTempDir("regular") + "/bytes";
  // Long enough that a reader which stops after a first small block returns too few bytes and
  // fails the comparison.
  const std::string content(200000, 'z');
  test::writeFile(path, content);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readRegularFile(path, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

}  // namespace
}  // namespace ZR_NS::platform
