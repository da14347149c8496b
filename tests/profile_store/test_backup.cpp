// The backup twin: back up, drop, restore, removal and existence.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "profile_store/backup_twin.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// Fixture for the backup tests. writeRealFile asserts inside a helper, so a failed write marks the
// test as failed but returns from the helper alone. modeOf and modifiedSeconds use lstat, so for a
// symbolic link they describe the link and not its target.
class BackupTest : public ProfileFileTest {
 protected:
  // A real profile list file, several chunks of the copy long.
  void writeRealFile() {
    auto list = listOf({profile(1, 4, "A.ICC"), profile(2, 2, "B.ICC", kLocationCard)});
    ASSERT_EQ(VXPListWriteProfile_All(list.get(), list.get(), list.get()), 0);
  }
  static mode_t modeOf(const std::string& path) {
    // Zeroed first, so a path that does not exist gives mode 0, which is no regular file.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
  }
  static time_t modifiedSeconds(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mtim.tv_sec;
  }
};

TEST_F(BackupTest, BackUpCopiesEveryByte) {
  writeRealFile();
  const std::string bytes = readFile(filePath());
  // More than 196605 bytes, so that a copy that stops after its first chunks is noticed below.
  ASSERT_GT(bytes.size(), 3 * 65535u);
  writeFile(twinPath(), "an older twin");
  ::chmod(twinPath().c_str(), 0640);
  // The mask belongs to the whole process, so it is put back before the results are compared.
  const mode_t saved = ::umask(077);
  VXPListSwapProfile(kSwapBackUp);
  // A first twin: 0664 as far as the user's mask allows.
  ASSERT_EQ(VXPListRemove(kRemoveTwin), 1);
  VXPListSwapProfile(kSwapBackUp);
  ::umask(saved);
  EXPECT_EQ(readFile(twinPath()), bytes);
  // 0664 with the bits of 077 taken away is 0600. The 0640 of the older twin plays no part, as
  // that twin was removed in between.
  EXPECT_EQ(modeOf(twinPath()) & 0777, mode_t(0600));
}

// The twin here is plain text and holds no profiles. A twin with profile entries outlives a
// missing file, as TwinIsNeverReplacedByAFileWithFewerEntries checks.
TEST_F(BackupTest, BackUpWithoutAFileDropsTheTwin) {
  writeFile(twinPath(), "an older twin");
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_FALSE(exists(twinPath()));
  EXPECT_FALSE(exists(filePath()));
}

// Backing up replaced the target of a twin that was a symbolic link.
TEST_F(BackupTest, TwinThatIsALinkIsReplacedNotFollowed) {
  writeRealFile();
  const std::string outside = home_ + "/outside.txt";
  writeFile(outside, "not ours");
  ASSERT_EQ(::symlink(outside.c_str(), twinPath().c_str()), 0);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(outside), "not ours");
  // A link left in place would fail here even if its target held the right bytes, since modeOf
  // does not follow it.
  EXPECT_TRUE(S_ISREG(modeOf(twinPath())));
  EXPECT_EQ(readFile(twinPath()), readFile(filePath()));
}

// The file is read-only and its folder refuses new, renamed and removed entries, so no swap mode
// can take effect. Permission bits do not stop root, which is why the calls go through
// runUnprivileged.
TEST_F(BackupTest, RefusedProbeLeavesTheEarlierTwin) {
  writeRealFile();
  writeFile(twinPath(), "an older twin");
  ::chmod(filePath().c_str(), 0444);
  ::chmod(prefs_.c_str(), 0555);
  int code = runUnprivileged([] {
    VXPListSwapProfile(kSwapBackUp);
    VXPListSwapProfile(kSwapDrop);
    VXPListSwapProfile(kSwapRestore);
    // Both answers must be 0: the twin could not be removed, and a file that is there but cannot
    // be written counts as not existing.
    return VXPListRemove(kRemoveTwin) == 0 && VXPListExistProfile() == 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(twinPath()), "an older twin");
  EXPECT_TRUE(exists(filePath()));
}

TEST_F(BackupTest, DropRemovesOnlyTheTwin) {
  writeRealFile();
  writeFile(twinPath(), "twin");
  VXPListSwapProfile(kSwapDrop);
  EXPECT_FALSE(exists(twinPath()));
  EXPECT_TRUE(exists(filePath()));
}

// A different list is written between backup and restore, so the final comparison fails if
// restoring does nothing. The twin is used up by the restore, so a second one would find none.
TEST_F(BackupTest, RestorePutsTheTwinInPlace) {
  writeRealFile();
  VXPListSwapProfile(kSwapBackUp);
  const std::string backedUp = readFile(filePath());
  auto other = listOf({profile(9, 4, "LATER.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(other.get(), other.get(), other.get()), 0);
  VXPListSwapProfile(kSwapRestore);
  EXPECT_EQ(readFile(filePath()), backedUp);
  EXPECT_FALSE(exists(twinPath()));
}

// Restoring does not check for a twin first: without one the current profile list is lost. Callers
// need a backup in place before they ask for a restore.
TEST_F(BackupTest, RestoreWithoutATwinLeavesNoFile) {
  writeRealFile();
  VXPListSwapProfile(kSwapRestore);
  EXPECT_FALSE(exists(filePath()));
}

// Neither value may fall through to a real mode: a drop would remove the twin, and a restore would
// put it in place of the file.
TEST_F(BackupTest, UnknownModeDoesNothing) {
  writeRealFile();
  writeFile(twinPath(), "twin");
  VXPListSwapProfile(SwapMode{3});
  VXPListSwapProfile(SwapMode{-1});
  EXPECT_EQ(readFile(twinPath()), "twin");
  EXPECT_TRUE(exists(filePath()));
}

// Every view backed up, rewriting a twin that already held the file's bytes.
struct TwinCase {
  // Becomes part of the test's name, so it may hold letters, digits and underscores but no spaces.
  const char* name;
  // Puts a twin in place beside the real file.
  void (*make)(const std::string& file, const std::string& twin);
  // True when the backup must leave the twin unwritten, judged by its modification time.
  bool keptAsItWas;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the raw bytes
// of the structure.
void PrintTo(const TwinCase& c, std::ostream* os) {
  *os << c.name;
}

// A time long past, so that a rewrite shows in the twin's modification time.
constexpr timespec kLongAgo = {978307200, 0};

void copyOf(const std::string& file, const std::string& twin) {
  writeFile(twin, readFile(file));
}

// A twin is left alone just when it is a separate regular file with the same bytes. Each later
// case breaks one part of that: the content, the length, being a separate file, or being a regular
// file.
const TwinCase kTwinCases[] = {
    {"a_copy_of_the_file", copyOf, true},
    {"one_byte_changed",
     [](const std::string& file, const std::string& twin) {
       std::string bytes = readFile(file);
       // Flips one bit in the middle and keeps the size, so comparing sizes or the first bytes is
       // not enough to notice it.
       bytes[bytes.size() / 2] ^= 1;
       writeFile(twin, bytes);
     },
     false},
    {"one_byte_short",
     [](const std::string& file, const std::string& twin) {
       const std::string bytes = readFile(file);
       // Every byte that is left matches, so a comparison that stops at the shorter end would
       // wrongly call the two equal.
       writeFile(twin, bytes.substr(0, bytes.size() - 1));
     },
     false},
    {"the_file_itself_under_a_second_name",
     [](const std::string& file, const std::string& twin) {
       // Both names share one inode, so the bytes are equal, yet a later write in place would
       // change the backup along with the file.
       ASSERT_EQ(::link(file.c_str(), twin.c_str()), 0);
     },
     false},
    {"a_link_to_a_copy",
     [](const std::string& file, const std::string& twin) {
       const std::string copy = twin + ".copy";
       copyOf(file, copy);
       // Reading through the link gives the right bytes, so the link itself has to be noticed. The
       // copy stays behind under its own name.
       ASSERT_EQ(::symlink(copy.c_str(), twin.c_str()), 0);
     },
     false},
};

class TwinBackUpTest : public BackupTest, public testing::WithParamInterface<TwinCase> {};

TEST_P(TwinBackUpTest, BackUpRewritesOnlyATwinThatIsNotACopyOfItsOwn) {
  writeRealFile();
  GetParam().make(filePath(), twinPath());
  const timespec times[2] = {kLongAgo, kLongAgo};
  // Sets the time of the link itself and not of its target. Otherwise the link would keep its
  // recent time and look rewritten even if the backup had skipped it.
  ASSERT_EQ(::utimensat(AT_FDCWD, twinPath().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  VXPListSwapProfile(kSwapBackUp);
  struct stat file {
  }, twin{};
  ASSERT_EQ(::stat(filePath().c_str(), &file), 0);
  ASSERT_EQ(::lstat(twinPath().c_str(), &twin), 0);
  // Compares two truths, so it fails both when a good copy is rewritten and when a bad twin is
  // left as it was.
  EXPECT_EQ(twin.st_mtim.tv_sec == kLongAgo.tv_sec, GetParam().keptAsItWas);
  // Either way the twin is a file of its own holding the file's bytes.
  EXPECT_TRUE(S_ISREG(twin.st_mode));
  // Equal inode numbers would mean the twin is still a second name of the file.
  EXPECT_NE(twin.st_ino, file.st_ino);
  EXPECT_EQ(readFile(twinPath()), readFile(filePath()));
}

INSTANTIATE_TEST_SUITE_P(Twins, TwinBackUpTest, testing::ValuesIn(kTwinCases),
                         [](const testing::TestParamInfo<TwinCase>& info) {
                           return std::string(info.param.name);
                         });

// Covers both directions on a twin the store made itself: an unchanged file must not touch it, and
// a changed one must replace it.
TEST_F(BackupTest, ASecondBackUpOfAnUnchangedFileLeavesTheTwinAlone) {
  writeRealFile();
  VXPListSwapProfile(kSwapBackUp);
  const timespec times[2] = {kLongAgo, kLongAgo};
  ASSERT_EQ(::utimensat(AT_FDCWD, twinPath().c_str(), times, 0), 0);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(modifiedSeconds(twinPath()), kLongAgo.tv_sec);
  // As many entries as the twin holds: a twin never gives way to fewer.
  auto other = listOf({profile(9, 4, "LATER.ICC"), profile(2, 2, "B.ICC", kLocationCard)});
  ASSERT_EQ(VXPListWriteProfile_All(other.get(), other.get(), other.get()), 0);
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_NE(modifiedSeconds(twinPath()), kLongAgo.tv_sec) << "a changed file is backed up";
  EXPECT_EQ(readFile(twinPath()), readFile(filePath()));
}

struct RemoveCase {
  RemovedFile which;
  // What VXPListRemove returns: 1 when it removed the file, 0 when it did nothing.
  int32_t answer;
  bool fileLeft;
  bool twinLeft;
};

class RemoveTest : public BackupTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, RemovesTheNamedFileOnly) {
  writeRealFile();
  writeFile(twinPath(), "twin");
  EXPECT_EQ(VXPListRemove(GetParam().which), GetParam().answer);
  EXPECT_EQ(exists(filePath()), GetParam().fileLeft);
  EXPECT_EQ(exists(twinPath()), GetParam().twinLeft);
}

// The codes 0, 1 and 4 name no file, so they must answer 0 and leave both files in place.
INSTANTIATE_TEST_SUITE_P(StoreWhich, RemoveTest,
                         testing::Values(RemoveCase{kRemoveTwin, 1, true, false},
                                         RemoveCase{kRemoveProfileList, 1, false, true},
                                         RemoveCase{RemovedFile{1}, 0, true, true},
                                         RemoveCase{RemovedFile{0}, 0, true, true},
                                         RemoveCase{RemovedFile{4}, 0, true, true}),
                         [](const testing::TestParamInfo<RemoveCase>& info) {
                           const RemovedFile which = info.param.which;
                           if (which == kRemoveTwin) return std::string("the_twin");
                           if (which == kRemoveProfileList) return std::string("the_profile_list");
                           return "unknown_code_" + numberName(static_cast<int32_t>(which));
                         });

// The answer is the same 0 as for an unknown code, so a caller cannot tell the two apart.
TEST_F(BackupTest, RemovingWhatIsNotThereAnswersZero) {
  EXPECT_EQ(VXPListRemove(kRemoveTwin), 0);
  EXPECT_EQ(VXPListRemove(kRemoveProfileList), 0);
}

// Asked before and after the write, so an answer that never changes fails one of the two.
TEST_F(BackupTest, ExistenceNeedsTheFile) {
  EXPECT_EQ(VXPListExistProfile(), 0);
  EXPECT_FALSE(exists(filePath()));  // the probe's own file is gone again
  writeRealFile();
  EXPECT_EQ(VXPListExistProfile(), 1);
}

}  // namespace
}  // namespace ZR_NS::test
