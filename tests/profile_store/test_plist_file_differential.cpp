// The store's own reader and writer of the profile list file against the
// tree-based ones it replaced (libplist_profile_file.h): on every seed file
// of the fuzzer, every fixture (binary lists among them), edited files and
// random lists, as XML and as libplist's binary lists, both give the same
// status and the same lists byte for byte, and both write the same text.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libplist_profile_file.h"
#include "profile_store/profile_file_writer.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// Holds the three lists in one heap object, so one memset can fill them and one pointer can pass
// them on. Indexes 0, 1 and 2 go to the read-all and write-all calls in that order. In a read of a
// single class, index 0 takes the result whatever the class is.
struct ThreeLists {
  ProfileList lists[kClassCount];
};

// Lists as callers hand them in: zero-filled, or full of a pattern that
// shows every field a read leaves alone.
std::unique_ptr<ThreeLists> filledLists(unsigned char pattern) {
  // make_unique zeroes the object first, but the memset is what sets each byte, padding included.
  // The comparison by bytes in same() needs that.
  auto l = std::make_unique<ThreeLists>();
  std::memset(l.get(), pattern, sizeof(ThreeLists));
  return l;
}

// Compares raw bytes, so padding and the bytes after a name's end count too. Both lists must start
// from the same fill pattern, or bytes that neither reader touched would show up as a difference.
bool same(const ProfileList& a, const ProfileList& b) {
  return std::memcmp(&a, &b, sizeof(ProfileList)) == 0;
}

// The first slot where two lists differ, for the failure message.
std::string firstDifference(const ProfileList& a, const ProfileList& b) {
  // The count is checked first, as a wrong count is reported more clearly by its two values than
  // by a slot.
  if (a.iNum != b.iNum) return "iNum " + std::to_string(a.iNum) + " vs " + std::to_string(b.iNum);
  // Goes over all slots and not just the first iNum, because the random lists put arbitrary
  // numbers in iNum, negative ones among them.
  for (int s = 0; s < kProfileSlots; ++s) {
    if (std::memcmp(&a.litem[s], &b.litem[s], sizeof(ProfileItem)) != 0) {
      // The length of 32 is given outright, so a name without a terminating zero is not read past
      // that point. The slots may differ in a field other than FileName, and then both printed
      // names can be the same.
      return "slot " + std::to_string(s) + ": '" + std::string(a.litem[s].FileName, 32) + "' vs '" +
             std::string(b.litem[s].FileName, 32) + "'";
    }
  }
  return "";
}

// Shared checks for the tests below. expectSameReads takes no file text: the caller must first
// have put the file in place, since the store's calls and the reference both read it from there.
// The checks return nothing and record failures, so a caller that wants to stop has to ask
// HasFailure().
class DifferentialTest : public ProfileFileTest {
 protected:
  // Reads the file as it is with both readers, every way the store reads.
  void expectSameReads(const std::string& what) {
    // One tree for every read: libplist's parse is what takes the time.
    const platform::ValueRef top = reference::readFile();
    // With zeros alone, a reader that clears a field and one that leaves it alone would look the
    // same. With 0x5A they differ: an untouched four-byte field stays 0x5A5A5A5A, a cleared one is
    // 0. The lists are compared after failed reads too, so what a failure leaves behind must also
    // agree.
    for (unsigned char pattern : {0x00, 0x5A}) {
      auto ours = filledLists(pattern), theirs = filledLists(pattern);
      const int32_t a = VXPListReadProfile_All(&ours->lists[0], &ours->lists[1], &ours->lists[2]);
      const int32_t b =
          reference::readAll(top, &theirs->lists[0], &theirs->lists[1], &theirs->lists[2]);
      EXPECT_EQ(a, b) << what << ": read all";
      for (int c = 0; c < kClassCount; ++c) {
        EXPECT_TRUE(same(ours->lists[c], theirs->lists[c]))
            << what << ": read all, class " << c << ", "
            << firstDifference(ours->lists[c], theirs->lists[c]);
      }
      // Reads each class by itself in both ways the store offers. New lists are filled for each
      // read, so nothing from an earlier read can hide a field that this one left alone.
      for (ListClass c : kListClasses) {
        for (bool direct : {false, true}) {
          auto one = filledLists(pattern), other = filledLists(pattern);
          const int32_t x = direct ? VXPListReadProfile_Dict_Pap(&one->lists[0], c)
                                   : VXPListReadProfile_Dict(&one->lists[0], c);
          const int32_t y = reference::readDict(top, &other->lists[0], c, direct);
          EXPECT_EQ(x, y) << what << ": class " << listClassNumber(c) << (direct ? " direct" : "");
          EXPECT_TRUE(same(one->lists[0], other->lists[0]))
              << what << ": class " << listClassNumber(c) << (direct ? " direct, " : ", ")
              << firstDifference(one->lists[0], other->lists[0]);
        }
      }
      // Writing is compared only for lists that were read successfully into zeroed memory. After
      // the 0x5A round, fields the reader left alone would hold filler instead of values. A
      // refused file has no lists worth writing.
      if (a == 0 && pattern == 0) expectSameText(*ours, what);
    }
  }

  // Makes both texts in memory from the same lists and leaves the file on disk out of it. A failed
  // assertion here returns from this function only, and the caller goes on.
  void expectSameText(const ThreeLists& l, const std::string& what) {
    const ProfileList* const lists[kClassCount] = {&l.lists[0], &l.lists[1], &l.lists[2]};
    const std::string theirs = reference::fileText(lists[0], lists[1], lists[2]);
    const std::string ours = profileFileText(lists);
    // Without this check, two writers that both gave an empty text would pass as equal.
    ASSERT_FALSE(theirs.empty()) << what;
    if (ours == theirs) return;
    // The form with four iterators stops at the end of the shorter text. If one text is just the
    // start of the other, the offset is the shorter length.
    const auto at = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
    const size_t offset = static_cast<size_t>(at.first - ours.begin());
    // Shows up to 80 bytes, from 40 before the difference. For offset 100 that is bytes 60 to 139,
    // for offset 10 it is bytes 0 to 79. The offset is never beyond the end of either text, so
    // substr cannot throw.
    ADD_FAILURE() << what << ": texts differ at byte " << offset << ": ours '"
                  << ours.substr(offset > 40 ? offset - 40 : 0, 80) << "', libplist's '"
                  << theirs.substr(offset > 40 ? offset - 40 : 0, 80) << "'";
  }
};

// --- every seed file of the fuzzer and every fixture --------------------

std::vector<std::string> filesIn(const std::string& folder) {
  // Gives paths relative to the source folder, so the user of a path has to pass it through
  // sourcePath() again. Subfolders are not entered. A folder that cannot be opened gives an empty
  // list and no error.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(sourcePath(folder).c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // The length must be more than 6, so a file called just ".plist" is left out, while
      // "a.plist" with its 7 characters is taken.
      if (name.size() > 6 && name.substr(name.size() - 6) == ".plist") {
        names.push_back(folder + "/" + name);
      }
    }
    ::closedir(dir);
  }
  // readdir returns entries in no fixed order. Sorting keeps the order of the tests the same from
  // one machine to another.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs while googletest registers the tests, before any fixture exists, so it can use only free
// functions.
std::vector<std::string> seedFiles() {
  std::vector<std::string> all = filesIn("tests/fuzz/corpus/profile_file");
  // The folder of binary fixtures is named by itself because filesIn does not look into
  // subfolders.
  for (const char* folder : {"tests/fixtures/profiles", "tests/fixtures/profiles/binary"}) {
    for (const std::string& f : filesIn(folder)) all.push_back(f);
  }
  return all;
}

class SeedFileDifferentialTest : public DifferentialTest,
                                 public testing::WithParamInterface<std::string> {};

// Works on a copy of the seed, put where the store looks for its file. A seed need not be a valid
// list: for a broken one, both readers must give the same failure and leave the same bytes.
TEST_P(SeedFileDifferentialTest, ReadsAndWritesAsTheTreeDid) {
  writeFile(filePath(), readFile(sourcePath(GetParam())));
  expectSameReads(GetParam());
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, SeedFileDifferentialTest, testing::ValuesIn(seedFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // Googletest takes only letters, digits and underscores in these names,
                           // and each name must be unique.
                           // "tests/fixtures/profiles/binary/a.plist" becomes
                           // "fixtures_profiles_binary_a_plist". Two files in one folder whose
                           // names differ only in punctuation, such as "a-b" and "a_b", would
                           // collide.
                           std::string name = info.param;
                           name = name.substr(name.find("tests/") + 6);
                           for (char& c : name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold for bytes above 0x7F.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// --- edited files -------------------------------------------------------

// A complete file of a few used slots, as the writer makes it.
std::string makeBaseFile() {
  // The edits below search for these values in the text: index -5, state 6, the name PAPER.ICC and
  // the count of 2. Changing one here means changing the matching search text as well.
  auto rgb = listOf({profile(-5, 4, "SRGB.ICC", kLocationDisk, "Standard RGB"),
                     profile(7, 6, "B.ICC", kLocationCard, "B & <b>")});
  auto sim = listOf({profile(2, 2, "SWOP.ICC")});
  // The literal is split because "b" and "e" are hexadecimal digits and would otherwise be taken
  // into the \x9C escape.
  auto dst = listOf({profile(3, 3, "PAPER.ICC", kLocationDisk,
                             "\xC3\x9C"
                             "ber")});
  // The text comes from the reference writer, so the edited files do not depend on the store's own
  // writer.
  return reference::fileText(rgb.get(), sim.get(), dst.get());
}

// Built on first use and then shared. Tests must edit a copy, as the one below does.
const std::string& baseFile() {
  static const std::string text = makeBaseFile();
  return text;
}

// One change to the base file. An empty replace deletes the found text, as in MissingKey. The
// defaults of the last two fields let most entries stop after the third.
struct Edit {
  // Also used as the name of the test, so it must be unique and made of letters and digits.
  const char* name;
  std::string find;  // first occurrence replaced; "" puts replace in front
  std::string replace;
  std::string alsoFind = {};  // a second edit, after the first
  std::string alsoReplace = {};
};

// Googletest finds this by argument-dependent lookup and prints the short name. Otherwise it would
// dump the bytes of the whole object.
void PrintTo(const Edit& e, std::ostream* os) {
  *os << e.name;
}

class EditedFileDifferentialTest : public DifferentialTest,
                                   public testing::WithParamInterface<Edit> {};

TEST_P(EditedFileDifferentialTest, ReadsAsTheTreeDid) {
  std::string text = baseFile();
  const Edit& e = GetParam();
  const std::string& find = e.find;
  if (find.empty()) {
    text = e.replace + text;
  } else {
    // If the layout of the base file changes, the search fails the test here. Without the
    // assertion, a text that was never edited could not be told from a passing case.
    const size_t at = text.find(find);
    ASSERT_NE(std::string::npos, at) << find;
    text.replace(at, find.size(), e.replace);
  }
  if (!e.alsoFind.empty()) {
    // Searches from the start of the already edited text, so it could also match something the
    // first edit put in.
    const size_t at = text.find(e.alsoFind);
    ASSERT_NE(std::string::npos, at) << e.alsoFind;
    text.replace(at, e.alsoFind.size(), e.alsoReplace);
  }
  writeFile(filePath(), text);
  expectSameReads(e.name);
}

// Line ends and tabs must match the writer's layout exactly: three tabs for an entry, two for iNum
// and one for PlistVersion. Each list has a slot 0, so it is the value -5 that picks out the first
// list.
constexpr char kIndex0[] = "<key>IndexOnDevice0000</key>\n\t\t\t<integer>-5</integer>";
// PAPER.ICC picks slot 0 of the list passed last to the writer.
constexpr char kName0[] = "<key>FileName0000</key>\n\t\t\t<string>PAPER.ICC</string>";
// Only the first list has a second slot, so this text occurs once.
constexpr char kInMenu1[] = "<key>InMenu0001</key>\n\t\t\t<integer>6</integer>";

// The cases give no expected result: whatever the reference does is right. Texts with zero bytes
// need an explicit length, since a plain literal would end at the first zero. In
// ZeroBytesBetweenElements, 21 bytes of key, 2 zeros and 20 bytes of integer make 43, so a changed
// text needs a new count. Some numbers sit just past a limit: 4294967297 is 2^32 + 1 and would
// become 1 if cut to 32 bits. ClassTwiceLastHolds puts a small DST dictionary in front, so the
// original one becomes the second.
INSTANTIATE_TEST_SUITE_P(
    StoreFiles, EditedFileDifferentialTest,
    testing::Values(
        Edit{"IntegerAsString", kIndex0, "<key>IndexOnDevice0000</key><string>-5</string>"},
        Edit{"IntegerAsReal", kIndex0, "<key>IndexOnDevice0000</key><real>-5.75</real>"},
        Edit{"IntegerAsHugeReal", kIndex0, "<key>IndexOnDevice0000</key><real>1e300</real>"},
        Edit{"IntegerAsBoolean", kIndex0, "<key>IndexOnDevice0000</key><true/>"},
        Edit{"IntegerAsDictionary", kIndex0,
             "<key>IndexOnDevice0000</key><dict><key>a</key><integer>1</integer></dict>"},
        Edit{"IntegerAsArray", kIndex0, "<key>IndexOnDevice0000</key><array/>"},
        Edit{"IntegerInHexadecimal", kIndex0,
             "<key>IndexOnDevice0000</key><integer>0x1F</integer>"},
        Edit{"IntegerInOctal", kIndex0, "<key>IndexOnDevice0000</key><integer>010</integer>"},
        Edit{"IntegerWithSpaceAndTail", kIndex0,
             "<key>IndexOnDevice0000</key><integer> 42abc</integer>"},
        Edit{"IntegerBeyond64Bits", kIndex0,
             "<key>IndexOnDevice0000</key><integer>99999999999999999999</integer>"},
        Edit{"IntegerBeyond32Bits", kIndex0,
             "<key>IndexOnDevice0000</key><integer>4294967297</integer>"},
        Edit{"IntegerEmpty", kIndex0, "<key>IndexOnDevice0000</key><integer/>"},
        Edit{"NameAsInteger", kName0, "<key>FileName0000</key><integer>5</integer>"},
        Edit{"NameWithEntities", kName0,
             "<key>FileName0000</key><string>&#65;&#x42;&amp;&lt;&gt;&quot;&apos;</string>"},
        Edit{"NameInCdata", kName0, "<key>FileName0000</key><string><![CDATA[a<b&c]]></string>"},
        Edit{"NameWithAComment", kName0, "<key>FileName0000</key><string>a<!-- x -->b</string>"},
        Edit{"NameEmptyElement", kName0, "<key>FileName0000</key><string/>"},
        Edit{"NameLongerThanItsField", kName0,
             "<key>FileName0000</key><string>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789</string>"},
        Edit{"NameNotUtf8", kName0, "<key>FileName0000</key><string>A\xFF\xFE</string>"},
        Edit{"NameWithAZeroByte", kName0,
             std::string("<key>FileName0000</key><string>AB\0CD</string>", 45)},
        Edit{"NameWithControlBytes", kName0, "<key>FileName0000</key><string>c\x01t\x1bl</string>"},
        Edit{"NameWithLineEnds", kName0, "<key>FileName0000</key><string>a\r\nb\rc</string>"},
        // XML that expat refuses and libplist reads.
        Edit{"NameWithAReferenceToAControlCharacter", kName0,
             "<key>FileName0000</key><string>A&#1;B&#x1b;C</string>"},
        Edit{"NameWithAReferenceToCharacterZero", kName0,
             "<key>FileName0000</key><string>A&#0;B</string>"},
        Edit{"KeyWithAReferenceToAControlCharacter", kInMenu1,
             "<key>InMenu&#2;0001</key><integer>3</integer>"},
        Edit{"IntegerWithAReferenceToAControlCharacter", kInMenu1,
             "<key>InMenu0001</key><integer>3&#1;</integer>"},
        Edit{"TextAfterTheEndOfTheList", "</plist>", "</plist>\ntrailing text"},
        Edit{"ElementsAfterTheEndOfTheList", "</plist>", "</plist><dict/><junk>x</junk>"},
        Edit{"CommentAfterTheEndOfTheList", "</plist>", "</plist>\n<!-- saved -->\n"},
        // Bytes XML cannot carry, where the old parser took them.
        Edit{"ZeroBytesBetweenElements", kInMenu1,
             std::string("<key>InMenu0001</key>\0\0<integer>6</integer>", 43)},
        Edit{"KeyWithAZeroByte", kInMenu1,
             std::string("<key>InMenu0001\0x</key><integer>3</integer>", 43)},
        Edit{"KeyWithAControlByte", kInMenu1,
             "<key>InMenu\x01"
             "0001</key><integer>3</integer>"},
        Edit{"IntegerWithControlBytes", kInMenu1,
             "<key>InMenu0001</key><integer>\x0b"
             "3\x01"
             "9</integer>"},
        Edit{"IntegerLedByAControlByte", kInMenu1,
             "<key>InMenu0001</key><integer>\x01"
             "3</integer>"},
        Edit{"KeyNotUtf8WithABrokenEntity", kInMenu1,
             "<key>InMenu0001\xC3\xC3&M</key><integer>3</integer>"},
        Edit{"IntegerWithAZeroByte", kInMenu1,
             std::string("<key>InMenu0001</key><integer>3\0"
                         "9</integer>",
                         43)},
        Edit{"DuplicateKeyLastHolds", kInMenu1,
             "<key>InMenu0001</key><integer>6</integer>"
             "<key>InMenu0001</key><integer>3</integer>"},
        Edit{"DuplicateKeyLastOfWrongType", kInMenu1,
             "<key>InMenu0001</key><integer>6</integer><key>InMenu0001</key><string>3</string>"},
        Edit{"MissingKey", kInMenu1, ""},
        Edit{"KeyWithTooFewDigits", kInMenu1, "<key>InMenu001</key><integer>6</integer>"},
        Edit{"KeyBeyondTheLastSlot", kInMenu1,
             "<key>InMenu0001</key><integer>6</integer><key>InMenu0500</key><integer>4</integer>"},
        Edit{
            "KeyOfAnotherField", kInMenu1,
            "<key>InMenu0001</key><integer>6</integer><key>Location0002</key><integer>4</integer>"},
        Edit{"UnknownKeysAndNesting", kInMenu1,
             "<key>InMenu0001</key><integer>6</integer><key>x</key><array><dict><key>InMenu0002</"
             "key>"
             "<integer>4</integer></dict><array/></array>"},
        Edit{"CountAsString", "<key>iNum</key>\n\t\t<integer>2</integer>",
             "<key>iNum</key><string>2</string>"},
        Edit{"CountMissing", "<key>iNum</key>\n\t\t<integer>2</integer>", ""},
        Edit{"CountTwiceLastHolds", "<key>iNum</key>\n\t\t<integer>2</integer>",
             "<key>iNum</key><integer>2</integer><key>iNum</key><integer>1</integer>"},
        Edit{"ClassTwiceLastHolds", "<key>DST</key>",
             "<key>DST</key><dict><key>iNum</key><integer>9</integer></dict><key>DST</key>"},
        Edit{"ClassAgainAsString", "<key>PlistVersion</key>",
             "<key>DST</key><string>x</string><key>PlistVersion</key>"},
        Edit{"EntryDictionaryTwice", "<key>InMenu</key>",
             "<key>InMenu</key><dict/><key>InMenu</key>"},
        Edit{"EntryDictionaryAgainAsArray", "<key>iNum</key>\n\t\t<integer>2</integer>",
             "<key>iNum</key><integer>2</integer><key>InMenu</key><array/>"},
        Edit{"VersionMissing", "<key>PlistVersion</key>\n\t<integer>1</integer>", ""},
        Edit{"NoDeclarationNoDoctype",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
             ""},
        Edit{"DictionaryWithoutPlistElement", "<plist version=\"1.0\">", "", "</plist>", ""},
        Edit{"PlistElementWithTwoValues", "</dict>\n</plist>", "</dict><dict/>\n</plist>"},
        Edit{"SpacesAndTabsEverywhere", "<dict>", "<dict >\n\n   \t"},
        Edit{"ValueWithoutKey", kInMenu1, "<integer>6</integer>"},
        Edit{"KeyWithoutValue", kInMenu1, "<key>InMenu0001</key>"},
        Edit{"KeyWithoutValueLastInTheFile", "</dict>\n</plist>", "<key>x</key></dict>\n</plist>"},
        Edit{"KeyAfterKey", kInMenu1,
             "<key>InMenu0001</key><key>InMenu0001</key><integer>6</integer>"},
        Edit{"TextBetweenValues", kInMenu1, "<key>InMenu0001</key><integer>6</integer>stray"},
        Edit{"UnknownElement", kInMenu1, "<key>InMenu0001</key><ustring>6</ustring>"},
        Edit{"UnknownEmptyElement", kInMenu1, "<key>InMenu0001</key><ustring/>"},
        Edit{"UnknownEntity", kName0, "<key>FileName0000</key><string>&bogus;</string>"},
        Edit{"NestedPlist", kInMenu1, "<key>InMenu0001</key><plist/>"},
        Edit{"CutShort", "<key>SIM</key>", "<key>SIM</key><dict><key>FileName</key><dict>"},
        Edit{"TopLevelArray", "<plist version=\"1.0\">\n<dict>",
             "<plist version=\"1.0\">\n<array/><dict>"}),
    [](const testing::TestParamInfo<Edit>& info) { return info.param.name; });

// --- random lists ---------------------------------------------------------

// Names from pieces that matter: plain, escapes, several UTF-8 lengths, a
// cut inside a character, bytes that are not UTF-8, control bytes.
const char* const kNamePieces[] = {"A",    "PROF",        ".ICC",         "&",
                                   "<",    ">",           "\"",           "'",
                                   " ",    "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                   "\xFF", "\xC3",        "\x01",         "\t",
                                   "\x1b", "\xEF\xBF\xBE"};

// The field must have room for kProfileNameBytes bytes. Draws come from the caller's generator, so
// adding or removing one changes everything drawn after it for the same seed.
void randomName(std::mt19937* rng, char* field) {
  // Clears the whole field first, so a short name is followed by zeros and ends properly.
  std::memset(field, 0, kProfileNameBytes);
  // Both bounds are included, hence the size minus 1. Up to 12 pieces of at most 4 bytes make
  // names of 0 to 48 bytes.
  std::uniform_int_distribution<int> pieces(0, std::size(kNamePieces) - 1), count(0, 12);
  std::string name;
  for (int i = count(*rng); i > 0; --i) name += kNamePieces[pieces(*rng)];
  // Now and then the whole field, without a terminating zero.
  const size_t limit = (*rng)() % 8 == 0 ? kProfileNameBytes : kProfileNameBytes - 1;
  // The cut is by bytes and can fall inside a UTF-8 character, which both writers must then treat
  // alike. The larger limit fills the field only when the pieces give enough bytes.
  std::memcpy(field, name.data(), std::min(name.size(), limit));
}

std::unique_ptr<ThreeLists> randomLists(std::mt19937* rng) {
  // Starting from zeros keeps unused slots and padding the same in every run.
  auto l = filledLists(0);
  // The states run from 0 to 6, both included.
  std::uniform_int_distribution<int> used(0, kProfileSlots), state(0, 6);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), small(-3, 600);
  for (ProfileList& list : l->lists) {
    // About one list in four uses every slot. The others use at most an eighth of them, which
    // keeps the files small.
    const int n = (*rng)() % 4 == 0 ? kProfileSlots : used(*rng) / 8;
    for (int s = 0; s < n; ++s) {
      ProfileItem& item = list.litem[s];
      // About one index in five is drawn from the full 32-bit range, so the extremes and long
      // negative numbers get written too.
      item.iIndexOnDevice = (*rng)() % 5 == 0 ? any(*rng) : small(*rng);
      item.iInMenu = profileStateOfNumber(state(*rng));
      // The remainder keeps the sign of the number in C++, so this gives -3 to 3: -3 % 4 is -3 and
      // 600 % 4 is 0.
      item.iProfileClass = small(*rng) % 4;
      item.iLocation = (*rng)() % 2 ? kLocationDisk : kLocationCard;
      item.iDriver = small(*rng);
      randomName(rng, item.FileName);
      randomName(rng, item.ProfileName);
    }
    // About one count in three has nothing to do with the slots in use and may be negative or
    // huge. Code that handles these lists must not use it as a loop bound.
    list.iNum = (*rng)() % 3 == 0 ? any(*rng) : n;
  }
  return l;
}

// Binary lists, as other tools write the file: what libplist's tree and
// its binary form hold reads as the tree read it, and as the same lists
// written as XML read.
TEST_F(DifferentialTest, RandomListsAsBinaryListsAreReadAsTheTreeDid) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    // A new generator for each seed lets a failing seed be repeated without running those before
    // it.
    std::mt19937 rng(seed);
    auto l = randomLists(&rng);
    const std::string what = "binary, seed " + std::to_string(seed);
    // The lists must be written and read back as XML before the binary text replaces the file
    // further down, as both use the same path.
    ASSERT_EQ(0, VXPListWriteProfile_All(&l->lists[0], &l->lists[1], &l->lists[2])) << what;
    auto fromXml = filledLists(0);
    ASSERT_EQ(0,
              VXPListReadProfile_All(&fromXml->lists[0], &fromXml->lists[1], &fromXml->lists[2]));
    // Made from the lists in memory and not from the XML file, so an error in the store's writer
    // cannot carry over into it.
    const std::string binary = reference::binaryFileText(&l->lists[0], &l->lists[1], &l->lists[2]);
    // Binary property lists start with these letters. If the reference gave XML here, the test
    // would pass without trying the binary reader at all.
    ASSERT_TRUE(binary.starts_with("bplist")) << what;
    writeFile(filePath(), binary);
    expectSameReads(what);
    auto fromBinary = filledLists(0);
    ASSERT_EQ(0, VXPListReadProfile_All(&fromBinary->lists[0], &fromBinary->lists[1],
                                        &fromBinary->lists[2]))
        << what;
    // The check above compares the two readers on the binary file. This one compares the store
    // with itself across the two formats.
    for (int c = 0; c < kClassCount; ++c) {
      EXPECT_TRUE(same(fromXml->lists[c], fromBinary->lists[c]))
          << what << ", class " << c << ", "
          << firstDifference(fromXml->lists[c], fromBinary->lists[c]);
    }
    // Stops at the first bad seed, since one fault can give a message for each class and way of
    // reading.
    if (HasFailure()) break;
  }
}

TEST_F(DifferentialTest, RandomListsAreWrittenAndReadAsTheTreeDid) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    // Uses the same seeds as the binary test, so both start from the same lists.
    std::mt19937 rng(seed);
    auto l = randomLists(&rng);
    const std::string what = "seed " + std::to_string(seed);
    // Compares the texts straight from the random lists, before any reader has had a chance to
    // tidy them. expectSameReads later compares the texts again for the lists as read back.
    expectSameText(*l, what);
    // The store's own writer makes the file, so the reference reader is also tried on what the
    // store really saves.
    ASSERT_EQ(0, VXPListWriteProfile_All(&l->lists[0], &l->lists[1], &l->lists[2])) << what;
    expectSameReads(what);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace ZR_NS::test
