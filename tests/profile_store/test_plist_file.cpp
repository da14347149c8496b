// Reading the profile list file: the 21 checks, tolerant fields, names cut
// at 31 bytes, normalisation and the AppleTalk/USB read.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/files.h"
#include "platform/values.h"
#include "profile_store/profile_file_snapshot.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

using platform::Value;
using platform::ValueRef;

// Gives a list a count and a first entry that no fixture holds, so that a reader which touches
// either is noticed.
ProfileList* sentinelFilled(ProfileList* list) {
  list->iNum = 77;
  list->litem[0] = profile(123, 4, "SENTINEL.ICC");
  return list;
}

// Looks at the count and three values that sentinelFilled set. A write to a later slot alone would
// not be noticed.
bool isSentinel(const ProfileList& list) {
  return list.iNum == 77 && list.litem[0].iIndexOnDevice == 123 &&
         std::string(list.litem[0].FileName) == "SENTINEL.ICC";
}

// A file that fails a check leaves every list as it was.
struct RefusedFile {
  const char* fixture;            // "" for no file
  // One status for each class, in the order of kListClasses.
  int32_t perClass[kClassCount];  // VXPListReadProfile_Dict per class
};

class RefusedFileTest : public ProfileFileTest, public testing::WithParamInterface<RefusedFile> {};

// One bad class is enough to refuse the whole file. In missing_dst.plist the first two classes are
// readable, yet their lists must stay untouched too, so every check has to come before the first
// value is stored.
TEST_P(RefusedFileTest, ReadAllTouchesNoList) {
  if (*GetParam().fixture) installFixture(GetParam().fixture);
  auto rgb = emptyList(), sim = emptyList(), dst = emptyList();
  sentinelFilled(rgb.get());
  sentinelFilled(sim.get());
  sentinelFilled(dst.get());
  EXPECT_EQ(VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()), -1);
  EXPECT_TRUE(isSentinel(*rgb));
  EXPECT_TRUE(isSentinel(*sim));
  EXPECT_TRUE(isSentinel(*dst));
}

TEST_P(RefusedFileTest, ReadDictChecksOnlyItsClass) {
  if (*GetParam().fixture) installFixture(GetParam().fixture);
  for (int32_t c = 0; c < kClassCount; ++c) {
    auto list = emptyList();
    sentinelFilled(list.get());
    int32_t status = VXPListReadProfile_Dict(list.get(), kListClasses[c]);
    EXPECT_EQ(status, GetParam().perClass[c]) << "class " << c;
    // After a successful read the list holds the file's entries, so the sentinel is looked for
    // only after a refusal.
    if (status != 0) {
      EXPECT_TRUE(isSentinel(*list)) << "class " << c;
    }
  }
}

// A file that is absent, broken off or has an array at the top fails for each class. The other
// three harm one class and leave the rest readable.
INSTANTIATE_TEST_SUITE_P(
    StoreFiles, RefusedFileTest,
    testing::Values(RefusedFile{"", {-1, -1, -1}}, RefusedFile{"truncated.plist", {-1, -1, -1}},
                    RefusedFile{"top_level_array.plist", {-1, -1, -1}},
                    RefusedFile{"missing_dst.plist", {0, 0, -1}},
                    RefusedFile{"missing_entry_dictionary.plist", {0, 0, -1}},
                    RefusedFile{"entry_dictionary_wrong_type.plist", {0, -1, 0}}),
    [](const testing::TestParamInfo<RefusedFile>& info) {
      std::string_view fixture = info.param.fixture;
      // The case without a fixture needs a name of its own, since the test framework accepts no
      // empty one.
      if (fixture.empty()) return std::string("no_file");
      return caseName(fixture.substr(0, fixture.rfind(".plist")));
    });

// The installed file is readable, so the -1 can come only from the class index. Valid indexes run
// from 0 to 2; -1 and 3 lie just outside.
TEST_F(ProfileFileTest, ClassIndexOutOfRangeIsRefused) {
  installFixture("complete.plist");
  auto list = emptyList();
  for (int32_t c : {-1, 3, 1000}) {
    EXPECT_EQ(VXPListReadProfile_Dict(list.get(), static_cast<ListClass>(c)), -1);
    EXPECT_EQ(VXPListReadProfile_Dict_Pap(list.get(), static_cast<ListClass>(c)), -1);
  }
  EXPECT_EQ(list->iNum, 0);
}

// A field whose stored value has the wrong type is skipped and the read goes on and answers 0.
// What the caller had in that field stays, which is why slot 1 gets an index of 99 beforehand.
TEST_F(ProfileFileTest, FieldsOfWrongTypeKeepTheirValue) {
  installFixture("complete.plist");
  auto rgb = emptyList(), sim = emptyList(), dst = emptyList();
  rgb->litem[1].iIndexOnDevice = 99;  // the file holds a string here
  ASSERT_EQ(VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()), 0);

  EXPECT_EQ(rgb->iNum, 2);
  const ProfileItem& a = rgb->litem[0];
  EXPECT_EQ(a.iIndexOnDevice, -5);
  EXPECT_EQ(profileStateNumber(a.iInMenu), 4);
  EXPECT_EQ(a.iProfileClass, 1);
  EXPECT_STREQ(a.FileName, "SRGB.ICC");
  EXPECT_STREQ(a.ProfileName, "");  // an integer where a name belongs
  EXPECT_EQ(locationNumber(a.iLocation), 4);
  const ProfileItem& b = rgb->litem[1];
  EXPECT_EQ(b.iIndexOnDevice, 99);
  EXPECT_EQ(profileStateNumber(b.iInMenu), 2);
  EXPECT_EQ(b.iProfileClass, 2);  // a real is truncated
  // 26 letters and 5 digits make 31 bytes, the most that a field of 32 bytes can hold beside its
  // closing zero byte.
  EXPECT_STREQ(b.FileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_STREQ(b.ProfileName, std::string(30, 'a').c_str());  // é does not fit whole
  EXPECT_EQ(locationNumber(b.iLocation), 0);                  // a boolean is no number

  EXPECT_EQ(sim->iNum, 1);
  EXPECT_STREQ(sim->litem[0].FileName, "SWOP.ICC");
  EXPECT_EQ(sim->litem[0].iLocation, kLocationCard);
  EXPECT_EQ(dst->iNum, 1);
  EXPECT_STREQ(dst->litem[0].ProfileName, "Paper");
  EXPECT_EQ(dst->litem[0].iDriver, 0);
}

// The stored count claims more entries than there are. The reader counts the used slots, finds
// four and lowers the count to 4; the slots behind them stay zero.
TEST_F(ProfileFileTest, CountAboveTheUsedSlotsIsLowered) {
  installFixture("count_too_high.plist");
  auto dst = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(dst.get(), kClassDST), 0);
  EXPECT_EQ(dst->iNum, 4);
  EXPECT_STREQ(dst->litem[3].FileName, "D.ICC");
  const ProfileItem zero{};
  for (int slot = 4; slot < kProfileSlots; ++slot) {
    ASSERT_EQ(std::memcmp(&dst->litem[slot], &zero, sizeof zero), 0) << "slot " << slot;
  }
}

// The count is 1 and one slot is in use, so nothing is moved, although the entry sits in slot 1
// behind an empty slot 0. The count is therefore a number of entries and not the end of the used
// slots: a loop that stops at iNum would miss B.ICC here.
TEST_F(ProfileFileTest, MatchingCountLeavesAHoleAlone) {
  installFixture("hole_count_matches.plist");
  auto dst = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(dst.get(), kClassDST), 0);
  EXPECT_EQ(dst->iNum, 1);
  EXPECT_EQ(dst->litem[0].iInMenu, kStateEmpty);
  EXPECT_STREQ(dst->litem[1].FileName, "B.ICC");
  EXPECT_EQ(dst->litem[1].iIndexOnDevice, 8);
}

// A merge that changes nothing (a silent printer, each time a dialog opens)
// must not rewrite and sync the file; a change still replaces it.
TEST_F(ProfileFileTest, WriteOfTheSameListsLeavesTheFileInPlace) {
  auto rgb = listOf({profile(1, 2, "A.ICC")}), sim = emptyList(), dst = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  struct stat first {};
  struct stat again {};
  struct stat changed {};
  ASSERT_EQ(::stat(filePath().c_str(), &first), 0);
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  ASSERT_EQ(::stat(filePath().c_str(), &again), 0);
  // A write that changes something puts a new file in the place of the old one, which shows as
  // another inode. The same inode after the second write means that no replacement took place.
  EXPECT_EQ(first.st_ino, again.st_ino);
  // The smallest change there is: one state, with the count and names left alone. It must still
  // reach the file.
  rgb->litem[0].iInMenu = kStateEmpty;
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  ASSERT_EQ(::stat(filePath().c_str(), &changed), 0);
  EXPECT_NE(first.st_ino, changed.st_ino);
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassRGB), 0);
  EXPECT_EQ(back->litem[0].iInMenu, kStateEmpty);
}

// A clock that reads `after` past the file's last change, so that no test
// waits for the real one to get there.
FileClock clockAfterLastChange(const std::string& path, std::chrono::milliseconds after) {
  // The returned clock stands still: it gives the same time at each call, computed once here. With
  // a file last changed at time T and 900 ms as the distance, it reads T plus 900,000,000 ns.
  const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
  // Takes the later of the two times, as either may have moved last. Without a file the clock
  // starts from 0.
  const int64_t lastChange = stamp ? std::max(stamp->modifiedNs, stamp->changedNs) : 0;
  const int64_t now = lastChange + std::chrono::nanoseconds(after).count();
  return [now] { return now; };
}

// The walk's merge takes the host call's earlier reading only while the
// file is provably unchanged; another dialog's write, in place or by
// replacement, makes it read the file again.
TEST_F(ProfileFileTest, HostCallsReadingServesTheMergeOnlyWhileTheFileIsUnchanged) {
  // The lists are written first, then the clock is set from that file's times, and only then is
  // the file read. With a clock two seconds past the last change, the reading counts as proof and
  // may serve again.
  auto a = listOf({profile(1, 2, "A.ICC")}), b = emptyList(), c = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(a.get(), b.get(), c.get()), 0);
  const std::string written = readFile(filePath());
  // File times only prove "unchanged" once they lie well in the past.
  const ProfileFileReading reading(clockAfterLastChange(filePath(), std::chrono::seconds(2)));
  ASSERT_EQ(readProfileLists(a.get(), b.get(), c.get()), 0);
  // The snapshot belongs to the reading object declared above, which therefore has to live until
  // the last check.
  ProfileFileSnapshot* snapshot = ProfileFileReading::current();
  ASSERT_EQ(snapshot->readAllIfFileUnchanged(a.get(), b.get(), c.get()), 0);
  EXPECT_STREQ(a->litem[0].FileName, "A.ICC");

  // Same inode, same size, other bytes: as a writer in place leaves it.
  std::string changed = written;
  // One letter is replaced by another, so the size stays the same. The check that follows keeps a
  // missing name from becoming an index beyond the text.
  const size_t at = changed.find("A.ICC");
  ASSERT_NE(at, std::string::npos);
  changed[at] = 'B';
  {
    // Opening for both reading and writing does not truncate or replace the file, so the inode
    // stays. The block closes the stream and so brings the bytes to the file before the snapshot
    // is asked again.
    std::fstream out(filePath(), std::ios::in | std::ios::out | std::ios::binary);
    out.write(changed.data(), std::streamsize(changed.size()));
  }
  // Inode and size still agree, so it is the file's times that give the change away. The merge
  // would now have to read the file again.
  EXPECT_EQ(snapshot->readAllIfFileUnchanged(a.get(), b.get(), c.get()), -1);
}

// Within a second of the last change a later write in place could leave
// the same times (the kernel's clock is coarse): such a reading never serves
// the merge, though the file is still the one read.
TEST_F(ProfileFileTest, ReadingWithinASecondOfTheLastChangeNeverServesTheMerge) {
  // The reading itself works and fills the lists. At 900 ms it lies within the second in which the
  // file's times prove nothing, so the snapshot answers -1 although nobody touched the file.
  auto a = listOf({profile(1, 2, "A.ICC")}), b = emptyList(), c = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(a.get(), b.get(), c.get()), 0);
  const ProfileFileReading reading(
      clockAfterLastChange(filePath(), std::chrono::milliseconds(900)));
  ASSERT_EQ(readProfileLists(a.get(), b.get(), c.get()), 0);
  EXPECT_STREQ(a->litem[0].FileName, "A.ICC");
  EXPECT_EQ(ProfileFileReading::current()->readAllIfFileUnchanged(a.get(), b.get(), c.get()), -1);
}

// The fixture holds three entries. The read for a direct connection drops the one in state 2,
// which only a walk had found, moves MANUAL.ICC up into slot 1 and sets the remaining entries to
// state 6. Slot 2 must be empty again, with no name left behind.
TEST_F(ProfileFileTest, DirectConnectionReadDropsWalkOnlyEntries) {
  installFixture("pap_states.plist");
  auto pap = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict_Pap(pap.get(), kClassDST), 0);
  EXPECT_EQ(pap->iNum, 2);
  EXPECT_STREQ(pap->litem[0].FileName, "FOUND.ICC");
  EXPECT_EQ(pap->litem[0].iInMenu, kStateUnconfirmedShown);
  EXPECT_STREQ(pap->litem[1].FileName, "MANUAL.ICC");
  EXPECT_EQ(pap->litem[1].iInMenu, kStateUnconfirmedShown);
  EXPECT_EQ(pap->litem[1].iIndexOnDevice, 3);
  EXPECT_EQ(pap->litem[1].iLocation, kLocationCard);
  EXPECT_EQ(pap->litem[2].iInMenu, kStateEmpty);
  EXPECT_STREQ(pap->litem[2].FileName, "");

  // The plain read of the same file still gives three entries in their stored states, so the
  // change above was made in the caller's list and not in the file.
  auto plain = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(plain.get(), kClassDST), 0);
  EXPECT_EQ(plain->iNum, 3);
  EXPECT_EQ(plain->litem[0].iInMenu, kStateFoundShown);
  EXPECT_EQ(plain->litem[1].iInMenu, kStateFoundHidden);
}

// Hostile bytes in the file: the reader answers, never crashes, and stores
// only well-formed names.
std::string withDestinationName(const std::string& fileNameXml) {
  std::string text = readFile(sourcePath("tests/fixtures/profiles/complete.plist"));
  const std::string original = "<string>PAPER.ICC</string>";
  text.replace(text.find(original), original.size(), fileNameXml);
  return text;
}

// complete.plist with an internal DTD holding declarations, and text in
// place of the destination's first file name.
std::string withEntities(const std::string& declarations, const std::string& name) {
  std::string text = withDestinationName("<string>" + name + "</string>");
  // Finds the bracket that closes the DOCTYPE. The declarations go in just before it, which is
  // where XML expects an internal subset.
  const size_t doctypeEnd = text.find('>', text.find("<!DOCTYPE plist"));
  text.insert(doctypeEnd, " [" + declarations + "]");
  return text;
}

// Each level names the previous one ten times, so l1 stands for 10 copies of "ha", l2 for 100 and
// l9 for 1,000,000,000. A few hundred characters in the file would become two billion in memory if
// a reader expanded them.
std::string billionLaughs() {
  std::string declarations = "<!ENTITY l0 \"ha\">";
  for (int i = 1; i <= 9; ++i) {
    const std::string previous = "&l" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += previous;
    declarations += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
  }
  return withEntities(declarations, "&l9;");
}

// Depth arrays, one inside the other, with the innermost empty.
std::string nestedArrays(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<array>";
    close += "</array>";
  }
  return open + close;
}

struct HostileFile {
  const char* name;
  std::string bytes;
  // Expected answer of the read; 0 means that only the first destination file name is unusable and
  // the rest of the file is taken.
  int32_t status;
};

class HostileFileTest : public ProfileFileTest, public testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFileTest, ReaderSurvives) {
  writeFile(filePath(), GetParam().bytes);
  auto rgb = emptyList(), sim = emptyList(), dst = emptyList();
  EXPECT_EQ(VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()), GetParam().status);
  // An unusable name leaves the field empty and does not spoil its neighbours: the profile name of
  // the same entry is still read.
  if (GetParam().status == 0) {
    EXPECT_STREQ(dst->litem[0].FileName, "");
    EXPECT_STREQ(dst->litem[0].ProfileName, "Paper");
  }
}

// The explicit length of 12 keeps the zero byte inside the garbage string. The nested name sits in
// three dictionaries, the top one, that of the class and that of the file names, so 61 arrays
// reach exactly 64 containers and are read, though an array is no name. A cut UTF-8 sequence costs
// only the name, while an entity, declared or not, makes the whole file unreadable.
INSTANTIATE_TEST_SUITE_P(
    StoreHostile, HostileFileTest,
    testing::Values(
        HostileFile{"empty", "", -1},
        HostileFile{"binary_garbage", std::string("bplist00\xFF\x00\x13\x88", 12), -1},
        HostileFile{"huge_tag", "<" + std::string(1 << 20, 'a') + ">", -1},
        // Refused at its start, an empty element still reaches its end.
        HostileFile{"unknown_empty_element_alone", "<a/>", -1},
        HostileFile{"truncated_utf8_name", withDestinationName("<string>AB\xC3</string>"), 0},
        // No property list we read may nest deeper than 64 containers.
        HostileFile{"deeply_nested_name", withDestinationName(nestedArrays(100000)), -1},
        HostileFile{"nested_as_deep_as_allowed", withDestinationName(nestedArrays(61)), 0},
        // Entities the file declares could expand without bound; XML
        // readers of property lists refuse them.
        HostileFile{"entity_declared", withEntities("<!ENTITY e \"PAPER.ICC\">", "&e;"), -1},
        HostileFile{"entities_expanding_a_billion_times", billionLaughs(), -1},
        HostileFile{"undeclared_entity", withDestinationName("<string>&e;</string>"), -1}),
    [](const testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

// ReadDictionaryStringEntry: what lands in a 32-byte field.
struct StringCase {
  const char* name;
  // Bytes handed to the dictionary; they need not be valid UTF-8.
  std::optional<std::string> value;  // none: key absent
  bool asInteger;                    // store a number instead of a string
  // Size given to the reader, closing zero byte included; it may be smaller than the field.
  size_t length;
  const char* expected;  // null: destination unchanged
};

class StringEntryTest : public testing::TestWithParam<StringCase> {};

// The field is filled with x beforehand. That tells a destination left alone, still all x, from
// one that was set to the empty string.
TEST_P(StringEntryTest, CopiesWholeCharactersOnly) {
  const StringCase& c = GetParam();
  ValueRef dict = Value::dictionary();
  if (c.value) dict->set("K", c.asInteger ? Value::integer(5) : Value::string(*c.value));
  char field[kProfileNameBytes];
  std::memset(field, 'x', sizeof field);
  field[sizeof field - 1] = '\0';
  const std::string before(field);
  ReadDictionaryStringEntry(dict, "K", field, c.length);
  EXPECT_STREQ(field, c.expected ? c.expected : before.c_str());
}

// The table keeps plain pointers into these strings, so they must outlive the tests and be defined
// above the table.
const std::string k30a(30, 'a');
const std::string k29a(29, 'a');
const std::string k28a(28, 'a');

// 31 bytes are usable. 30 letters and a two-byte character need 32, so the character is dropped
// whole; 28 letters and a three-byte one need exactly 31 and fit. Invalid UTF-8 empties the field,
// while a number or an absent key leaves it unchanged. Control characters go before the cut, or
// the three in front of the Qs would cost three letters. Some literals are split because a
// following letter such as e or B would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    StoreNames, StringEntryTest,
    testing::Values(
        StringCase{"plain", "SRGB.ICC", false, 32, "SRGB.ICC"},
        StringCase{"ascii_cut", std::string(40, 'Q'), false, 32, "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
        StringCase{"two_byte_at_cut", k30a + "\xC3\xA9", false, 32, k30a.c_str()},
        StringCase{"three_byte_at_cut", k29a + "\xE2\x82\xAC", false, 32, k29a.c_str()},
        StringCase{"three_byte_fits", k28a + "\xE2\x82\xAC", false, 32,
                   "aaaaaaaaaaaaaaaaaaaaaaaaaaaa\xE2\x82\xAC"},
        StringCase{"four_byte_at_cut", k28a + "\xF0\x9F\x98\x80", false, 32, k28a.c_str()},
        StringCase{"not_utf8", std::string("A\xFF\xFE"), false, 32, ""},
        StringCase{"overlong_slash", std::string("\xC0\xAF"), false, 32, ""},
        StringCase{"surrogate", std::string("\xED\xA0\x80"), false, 32, ""},
        StringCase{"length_one", "ABC", false, 1, ""},
        // XML cannot carry them: a file holding them (raw) loses them.
        StringCase{"control_characters",
                   "ctl\x01\x02\x1b"
                   "end\t\n\r",
                   false, 32, "ctlend"},
        StringCase{"controls_before_a_long_name", "\x01\x02\x03" + std::string(40, 'Q'), false, 32,
                   "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
        StringCase{"non_characters",
                   "A\xEF\xBF\xBE"
                   "B\xEF\xBF\xBF",
                   false, 32, "AB"},
        StringCase{"replacement_character_kept", "\xEF\xBF\xBD", false, 32, "\xEF\xBF\xBD"},
        StringCase{"number", "", true, 32, nullptr},
        StringCase{"absent", std::nullopt, false, 32, nullptr}),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

// ReadDictionaryIntEntry: numbers become 32-bit signed, other types change nothing.
struct IntCase {
  const char* name;
  ValueRef value;  // null: key absent
  int32_t expected;
};

class IntEntryTest : public testing::TestWithParam<IntCase> {};

// 4242 is a value no case stores, so finding it afterwards means that the reader wrote nothing.
TEST_P(IntEntryTest, StoresNumbersOnly) {
  ValueRef dict = Value::dictionary();
  if (GetParam().value) dict->set("K", GetParam().value);
  int32_t out = 4242;
  ReadDictionaryIntEntry(dict, "K", &out);
  EXPECT_EQ(out, GetParam().expected);
}

// 2.75 loses its fraction and becomes 2. A value that is not a number and 1e300 have no 32-bit
// counterpart, and converting them would be undefined in C++, so the output stays as it was. The
// string "7" is not parsed, and true does not count as 1.
INSTANTIATE_TEST_SUITE_P(
    StoreNumbers, IntEntryTest,
    testing::Values(
        IntCase{"integer", Value::integer(7), 7},
        IntCase{"negative_twos_complement",
                Value::integer(static_cast<int64_t>(static_cast<uint64_t>(int64_t{-5}))), -5},
        IntCase{"real_truncated", Value::real(2.75), 2},
        IntCase{"real_not_a_number", Value::real(std::numeric_limits<double>::quiet_NaN()), 4242},
        IntCase{"real_huge", Value::real(1e300), 4242}, IntCase{"string", Value::string("7"), 4242},
        IntCase{"boolean", Value::boolean(true), 4242}, IntCase{"absent", nullptr, 4242}),
    [](const testing::TestParamInfo<IntCase>& info) { return info.param.name; });

// A null dictionary, a value that is no dictionary, a null output and a length of 0 each end the
// call without a write. With length 0 not even the closing zero byte has room, so the field keeps
// abc.
TEST(DictionaryEntryTest, NullArgumentsChangeNothing) {
  int32_t out = 3;
  ReadDictionaryIntEntry(nullptr, "K", &out);
  ReadDictionaryIntEntry(Value::string("not a dictionary"), "K", &out);
  EXPECT_EQ(out, 3);
  ReadDictionaryIntEntry(Value::dictionary(), "K", nullptr);
  char field[4] = "abc";
  ReadDictionaryStringEntry(nullptr, "K", field, sizeof field);
  ReadDictionaryStringEntry(Value::dictionary({{"K", Value::string("x")}}), "K", field, 0);
  EXPECT_STREQ(field, "abc");
}

// The caller may change what it gets without altering what the next caller sees. The name changed
// through one sub-dictionary is back to PAPER.ICC in the second reading.
TEST_F(ProfileFileTest, MainDictionariesAreIndependentCopies) {
  installFixture("complete.plist");
  ValueRef rgb, sim, dst;
  ASSERT_EQ(VXPListMappingGetMainDict_FromPlist(&rgb, &sim, &dst), 0);
  ASSERT_TRUE(rgb && sim && dst);
  ValueRef index, inMenu, cls, fileName, profileName, location;
  int32_t count = -9;
  ASSERT_EQ(VXPListMappingGetSubDict(dst, &index, &inMenu, &cls, &fileName, &profileName, &location,
                                     &count),
            0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fileName->get("FileName0000")->stringValue(), "PAPER.ICC");
  fileName->set("FileName0000", Value::string("CHANGED.ICC"));
  ValueRef again;
  // Null may be passed for the classes that are not wanted.
  ASSERT_EQ(VXPListMappingGetMainDict_FromPlist(nullptr, nullptr, &again), 0);
  EXPECT_EQ(again->get("FileName")->get("FileName0000")->stringValue(), "PAPER.ICC");
}

// Unlike the read into three lists, this call hands out the classes one by one. After an answer of
// -1 the outputs before the missing class are already set, so a caller must go by the status and
// not by whether an output is filled.
TEST_F(ProfileFileTest, MainDictionariesBeforeAMissingClassStay) {
  installFixture("missing_dst.plist");
  ValueRef rgb, sim, dst;
  EXPECT_EQ(VXPListMappingGetMainDict_FromPlist(&rgb, &sim, &dst), -1);
  EXPECT_TRUE(rgb && sim);
  EXPECT_FALSE(dst);
}

// The outputs are filled in the order of the arguments up to the first missing one. With FileName
// gone, the three before it are set and the profile names and locations stay null, although the
// dictionary still holds them. The count is last in line and keeps its starting value of -9.
TEST_F(ProfileFileTest, SubDictionariesStopAtTheFirstMissing) {
  installFixture("complete.plist");
  ValueRef rgb, sim, dst;
  ASSERT_EQ(VXPListMappingGetMainDict_FromPlist(&rgb, &sim, &dst), 0);
  rgb->remove("FileName");
  rgb->remove("iNum");
  ValueRef index, inMenu, cls, fileName, profileName, location;
  int32_t count = -9;
  EXPECT_EQ(VXPListMappingGetSubDict(rgb, &index, &inMenu, &cls, &fileName, &profileName, &location,
                                     &count),
            -1);
  EXPECT_TRUE(index && inMenu && cls);
  EXPECT_FALSE(fileName || profileName || location);
  EXPECT_EQ(count, -9);
}

}  // namespace
}  // namespace ZR_NS::test
