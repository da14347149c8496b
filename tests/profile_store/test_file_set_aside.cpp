// A profile list file the reader cannot take whole (damaged, or holding more
// than the 500 entries per list it reads, or keys of five digits) was
// replaced by the next merge with what could be read of it, and the next
// backup then replaced the twin with that too: the user's profiles were gone
// from both. Such a file is moved aside before anything is written, the twin
// keeps the last whole file, and the name it was moved to is told.
#include <gtest/gtest.h>

#include <string>

#include "profile_store/backup_twin.h"
#include "profile_store/file_failure.h"
#include "profile_store/profile_file_writer.h"
#include "profile_store/spool_merge.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// The bytes of a whole file of one RGB entry, with `extra` put into the
// RGB "InMenu" entry dictionary.
std::string fileWithExtraEntries(const std::string& extra) {
  auto one = listOf({profile(1, 6, "HAND.ICC")});
  auto none = emptyList();
  const ProfileList* lists[3] = {one.get(), none.get(), none.get()};
  std::string text = profileFileText(lists);
  const std::string anchor = "<key>InMenu0000</key>";
  const size_t at = text.find(anchor);
  return text.insert(at, extra);
}

struct UnwholeCase {
  const char* name;
  // The file's bytes: a fixture name, or the text itself.
  const char* fixture;
  std::string (*text)();
};

const UnwholeCase kUnwholeCases[] = {
    {"a file without its DST list", "missing_dst.plist", nullptr},
    {"a file cut short", "truncated.plist", nullptr},
    {"an entry past the 500th", nullptr,
     [] { return fileWithExtraEntries("<key>InMenu0500</key>\n<integer>6</integer>\n"); }},
    {"an entry under a key of five digits", nullptr,
     [] { return fileWithExtraEntries("<key>InMenu00001</key>\n<integer>6</integer>\n"); }},
};

class UnwholeFile : public ProfileFileTest, public testing::WithParamInterface<UnwholeCase> {
 protected:
  std::string install() const {
    if (GetParam().fixture) {
      installFixture(GetParam().fixture);
    } else {
      writeFile(filePath(), GetParam().text());
    }
    return readFile(filePath());
  }
  // The one file moved aside, or "".
  std::string setAside() const {
    std::string found;
    for (const std::string& name : preferencesEntries()) {
      if (name.find(".profile.plist.unreadable-") != std::string::npos) found = prefs_ + "/" + name;
    }
    return found;
  }
};

TEST_P(UnwholeFile, FailedWalksMergeMovesItAsideBeforeWritingAndTheTwinStays) {
  // The twin of a whole file, from an earlier view.
  auto earlier = listOf({profile(3, 6, "EARLIER.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(earlier.get(), earlier.get(), earlier.get()), 0);
  VXPListSwapProfile(kSwapBackUp);
  const std::string twin = readFile(twinPath());
  const std::string bytes = install();
  noteProfileFileSetAside("");

  // The view's backup, then the merge of a walk the printer did not answer.
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), twin);
  vSpoolPlist(nullptr, 0, nullptr, 1);
  EXPECT_EQ(vRestructPlistSpool2Current(kWalkFailed), 0);

  const std::string aside = setAside();
  ASSERT_FALSE(aside.empty()) << "nothing was moved aside";
  EXPECT_EQ(readFile(aside), bytes);
  EXPECT_EQ(profileFileSetAside(), aside);
  // The name carries the date and time: ".unreadable-YYYYMMDD-HHMMSS".
  const std::string stamp = aside.substr(aside.find(".unreadable-") + 12);
  EXPECT_EQ(stamp.size(), 15u) << stamp;
  EXPECT_EQ(stamp[8], '-') << stamp;

  // The next view's backup keeps the twin of the last whole file too: the
  // new file holds fewer entries than it.
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), twin);
  EXPECT_EQ(readFile(aside), bytes);
}

TEST_P(UnwholeFile, WindowsWriteMovesItAsideToo) {
  const std::string bytes = install();
  auto mine = listOf({profile(501, 6, "MINE.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(mine.get(), mine.get(), mine.get()), 0);
  const std::string aside = setAside();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(readFile(aside), bytes);
}

INSTANTIATE_TEST_SUITE_P(Store, UnwholeFile, testing::ValuesIn(kUnwholeCases),
                         caseNameOf(&UnwholeCase::name));

// A whole file is never moved, and an empty one (a write that never began)
// holds nothing to keep.
TEST_F(ProfileFileTest, WholeOrEmptyFileIsReplacedWithoutMovingAside) {
  for (const char* content : std::initializer_list<const char*>{"", nullptr}) {
    if (content) {
      writeFile(filePath(), content);
    } else {
      installFixture("complete.plist");
    }
    auto mine = listOf({profile(501, 6, "MINE.ICC")});
    ASSERT_EQ(VXPListWriteProfile_All(mine.get(), mine.get(), mine.get()), 0);
    for (const std::string& name : preferencesEntries()) {
      EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
    }
  }
}

// The twin follows the file while the file holds as many entries as the
// twin or more; one with fewer never replaces it, nor does no file at all.
TEST_F(ProfileFileTest, TwinIsNeverReplacedByAFileWithFewerEntries) {
  auto two = listOf({profile(1, 6, "A.ICC"), profile(2, 6, "B.ICC")});
  auto one = listOf({profile(1, 6, "A.ICC")});
  auto three = listOf({profile(1, 6, "A.ICC"), profile(2, 6, "B.ICC"), profile(3, 6, "C.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(two.get(), two.get(), two.get()), 0);
  VXPListSwapProfile(kSwapBackUp);
  const std::string twin = readFile(twinPath());
  ASSERT_EQ(twin, readFile(filePath()));

  ASSERT_EQ(VXPListWriteProfile_All(one.get(), one.get(), one.get()), 0);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), twin);
  ASSERT_EQ(VXPListRemove(kRemoveProfileList), 1);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), twin);

  ASSERT_EQ(VXPListWriteProfile_All(three.get(), three.get(), three.get()), 0);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), readFile(filePath()));
}

}  // namespace
}  // namespace ZR_NS::test
