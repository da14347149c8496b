// Files under stress: a read-only preferences folder, a full disk, garbage
// in place of the profile list file, symbolic links in place of the twin.
// The store answers its documented failure, never writes outside the
// preferences folder, and leaves a file that reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "profile_store/backup_twin.h"
#include "profile_store/list_ops.h"
#include "profile_store/spool_merge.h"
#include "support/small_tmpfs.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

constexpr char kFixture[] = "complete.plist";
// Far below one written file (all 9000 keys), above the small fixture.
constexpr char kFullDiskSize[] = "size=64k";

std::string fileNameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

struct Lists {
  ProfileList rgb{};
  ProfileList sim{};
  ProfileList dst{};
};

std::unique_ptr<Lists> someLists() {
  auto lists = std::make_unique<Lists>();
  lists->rgb = *listOf({profile(1, kStateFoundShown, "NEW.ICC")});
  lists->sim = *listOf({profile(2, kStateUnconfirmedShown, "SIM.ICC", kLocationCard)});
  return lists;
}

bool readsBack(Lists* out) {
  return VXPListReadProfile_All(&out->rgb, &out->sim, &out->dst) == 0;
}

class StressFileTest : public ProfileFileTest {
 protected:
  // A file outside the preferences folder, as a link's target.
  std::string outsideFile(const std::string& content) {
    const std::string path = makeTempDir("outside") + "/target.plist";
    writeFile(path, content);
    return path;
  }
};

// --- read-only preferences folder ---------------------------------------

struct ReadOnlyCase {
  const char* name;
  mode_t fileMode;
  int32_t expected;  // of the write
};

class ReadOnlyFolderTest : public StressFileTest,
                           public testing::WithParamInterface<ReadOnlyCase> {};

// A folder that takes no new file refuses the write unless the file itself
// may be written, which is then written in place; nothing new appears.
TEST_P(ReadOnlyFolderTest, WriteAnswersItsStatusAndLeavesAReadableFile) {
  const ReadOnlyCase& c = GetParam();
  installFixture(kFixture);
  const std::string before = readFile(filePath());
  ::chmod(filePath().c_str(), c.fileMode);
  ::chmod(prefs_.c_str(), 0555);

  const int code = runUnprivileged([] {
    auto lists = someLists();
    const int32_t status = VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst);
    VXPListSwapProfile(kSwapBackUp);
    return status == 0 ? 0 : 1;
  });
  ::chmod(prefs_.c_str(), 0755);
  if (code == 120) GTEST_SKIP() << "cannot drop privileges to user 65534";
  EXPECT_EQ(c.expected == 0 ? 0 : 1, code);
  EXPECT_EQ(std::vector<std::string>{fileNameOf(filePath())}, preferencesEntries());

  auto after = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(after.get()));
  if (c.expected == 0) {
    EXPECT_STREQ("NEW.ICC", after->rgb.litem[0].FileName);
  } else {
    EXPECT_EQ(before, readFile(filePath()));
  }
}

INSTANTIATE_TEST_SUITE_P(Store, ReadOnlyFolderTest,
                         // The file was rewritten in place when it was writable.
                         testing::Values(ReadOnlyCase{"FileReadOnlyToo", 0644, -1},
                                         ReadOnlyCase{"FileWritable", 0666, -1}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) {
                           return info.param.name;
                         });

// The merge after a walk cannot write either and answers -1; the file stays.
TEST_F(StressFileTest, MergeIntoAReadOnlyFolderAnswersFailureAndKeepsTheFile) {
  installFixture(kFixture);
  const std::string before = readFile(filePath());
  ::chmod(prefs_.c_str(), 0555);
  const int code = runUnprivileged([] {
    vSpoolPlist(nullptr, 0, nullptr, 1);
    return vRestructPlistSpool2Current(kWalkSucceeded) == -1 ? 0 : 1;
  });
  ::chmod(prefs_.c_str(), 0755);
  if (code == 120) GTEST_SKIP() << "cannot drop privileges to user 65534";
  EXPECT_EQ(0, code);
  EXPECT_EQ(before, readFile(filePath()));
}

// --- full disk ----------------------------------------------------------

class FullDiskTest : public StressFileTest {
 protected:
  void SetUp() override {
    StressFileTest::SetUp();
    std::string reason;
    if (!disk_.mount(mountOptions(), &reason)) {
      GTEST_SKIP() << reason;
    }
    setenv("ZR450_HOME", disk_.path().c_str(), 1);
    prefs_ = disk_.path() + "/Library/Preferences";
    ::mkdir((disk_.path() + "/Library").c_str(), 0755);
    ::mkdir(prefs_.c_str(), 0755);
  }
  virtual std::string mountOptions() const { return kFullDiskSize; }
  // Takes every free block of the small file system.
  void fillDisk() { disk_.exhaustBlocks(); }

  SmallTmpfs disk_;
};

TEST_F(FullDiskTest, WriteFailsAndTheOldFileStaysWhole) {
  installFixture(kFixture);
  const std::string before = readFile(filePath());
  auto lists = someLists();
  EXPECT_EQ(-1, VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst));
  EXPECT_EQ(before, readFile(filePath()));
  EXPECT_EQ(std::vector<std::string>{fileNameOf(filePath())}, preferencesEntries());
  auto after = std::make_unique<Lists>();
  EXPECT_TRUE(readsBack(after.get()));
}

TEST_F(FullDiskTest, MergeFailsAndTheOldFileStaysWhole) {
  installFixture(kFixture);
  const std::string before = readFile(filePath());
  vSpoolPlist(nullptr, 0, nullptr, 1);
  EXPECT_EQ(-1, vRestructPlistSpool2Current(kWalkSucceeded));
  EXPECT_EQ(before, readFile(filePath()));
}

// A backup cut short by the full disk was kept as a broken twin.
TEST_F(FullDiskTest, BackupThatDoesNotFitLeavesNoBrokenTwin) {
  installFixture(kFixture);
  fillDisk();
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_FALSE(exists(twinPath()));
  auto after = std::make_unique<Lists>();
  EXPECT_TRUE(readsBack(after.get()));
}

// The backup deleted the old twin before it copied: a copy that did not fit
// left no twin at all. The twin is replaced whole, or the old one stays.
TEST_F(FullDiskTest, BackupThatDoesNotFitKeepsTheOldTwin) {
  installFixture(kFixture);
  writeFile(twinPath(), readFile(sourcePath("tests/fixtures/profiles/pap_states.plist")));
  const std::string twin = readFile(twinPath());
  fillDisk();
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ(readFile(twinPath()), twin);
  EXPECT_EQ(std::vector<std::string>({fileNameOf(filePath()), fileNameOf(twinPath())}).size(),
            preferencesEntries().size());
}

// Without a free inode no temporary file can be made, and the file was
// then truncated and rewritten in place: on a disk that was full too, it
// was left cut short, every profile gone, and the write answered 0. It is
// rewritten in place only when all of the new content fits.
struct ExhaustedDiskCase {
  const char* name;
  bool noBlockLeft;
  bool noInodeLeft;
  bool oldFileLarger;  // the file holds longer names than the new lists
  int32_t expected;
};

void PrintTo(const ExhaustedDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class ExhaustedDiskTest : public FullDiskTest,
                          public testing::WithParamInterface<ExhaustedDiskCase> {
 protected:
  // Room for a few whole files, and few inodes.
  std::string mountOptions() const override { return "size=4m,nr_inodes=16"; }
};

std::unique_ptr<Lists> listsWithLongNames() {
  auto lists = std::make_unique<Lists>();
  for (ProfileList* list : {&lists->rgb, &lists->sim, &lists->dst}) {
    for (int i = 0; i < kProfileSlots; ++i) {
      list->litem[i] = profile(i + 1, kStateFoundShown, "LONGER-THAN-ANY-NEW-NAME.ICC",
                               kLocationDisk, "A profile name of 31 bytes ...");
    }
    list->iNum = kProfileSlots;
  }
  return lists;
}

TEST_P(ExhaustedDiskTest, WriteStoresAllOrLeavesTheOldFileByteForByte) {
  const ExhaustedDiskCase& c = GetParam();
  if (c.oldFileLarger) {
    auto old = listsWithLongNames();
    ASSERT_EQ(0, VXPListWriteProfile_All(&old->rgb, &old->sim, &old->dst));
  } else {
    installFixture(kFixture);
  }
  const std::string before = readFile(filePath());
  if (c.noBlockLeft) disk_.exhaustBlocks();
  if (c.noInodeLeft) {
    ASSERT_GT(disk_.exhaustInodes(), 0);
  }

  auto lists = someLists();
  EXPECT_EQ(c.expected, VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst));
  EXPECT_EQ(std::vector<std::string>{fileNameOf(filePath())}, preferencesEntries());
  auto after = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(after.get()));
  if (c.expected == 0) {
    EXPECT_EQ(0, std::memcmp(lists.get(), after.get(), sizeof(Lists)));
  } else {
    EXPECT_EQ(before, readFile(filePath()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Store, ExhaustedDiskTest,
    testing::Values(ExhaustedDiskCase{"NoBlockLeft", true, false, false, -1},
                    // Without a temporary file the write fails: the file is
                    // never rewritten in place (a kill then tore it).
                    ExhaustedDiskCase{"NoInodeLeftButRoom", false, true, false, -1},
                    ExhaustedDiskCase{"NoInodeAndNoBlockLeft", true, true, false, -1},
                    ExhaustedDiskCase{"NoInodeAndNoBlockLeftButTheNewFileIsSmaller", true, true,
                                      true, -1}),
    [](const testing::TestParamInfo<ExhaustedDiskCase>& info) { return info.param.name; });

// --- garbage in place of the file -----------------------------------------

TEST_F(StressFileTest, GarbageIsRefusedAndTheNextMergeWritesAValidFile) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131) & 0xFF));
  writeFile(filePath(), garbage);
  auto lists = someLists();
  EXPECT_EQ(-1, VXPListReadProfile_All(&lists->rgb, &lists->sim, &lists->dst));
  EXPECT_STREQ("NEW.ICC", lists->rgb.litem[0].FileName);  // untouched

  vSpoolPlist(nullptr, 0, nullptr, 1);
  PlistForSpool.litem[0] = profile(7, kStateEmpty, "WALKED.ICC");
  PlistForSpool.litem[0].iProfileClass = 1;
  PlistForSpool.iNum = 1;
  EXPECT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(after.get()));
  ASSERT_EQ(1, after->rgb.iNum);
  EXPECT_STREQ("WALKED.ICC", after->rgb.litem[0].FileName);
  EXPECT_EQ(kStateFoundHidden, after->rgb.litem[0].iInMenu);
}

// A list with an empty slot and a count that does not match lost the entries
// behind the hole, one more on every read and write.
TEST_F(StressFileTest, HoleWithAWrongCountKeepsEveryEntryAcrossReadsAndWrites) {
  writeFile(filePath(),
            readFile(sourcePath("tests/fuzz/corpus/profile_file/hole_behind_high_count.plist")));
  auto first = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(first.get()));
  ASSERT_EQ(3, first->dst.iNum);
  EXPECT_STREQ("A.ICC", first->dst.litem[0].FileName);
  EXPECT_STREQ("C.ICC", first->dst.litem[1].FileName);
  EXPECT_STREQ("D.ICC", first->dst.litem[2].FileName);
  ASSERT_EQ(0, VXPListWriteProfile_All(&first->rgb, &first->sim, &first->dst));
  auto second = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(second.get()));
  EXPECT_EQ(0, std::memcmp(first.get(), second.get(), sizeof(Lists)));
}

// Zero bytes inside a stored name made the property-list library assert,
// which ended the whole print dialog. The file as the fuzzer found it is
// refused for its other faults; mended, it reads up to the first zero.
TEST_F(StressFileTest, ZeroBytesInsideANameAreReadUpToTheFirstOne) {
  std::string found =
      readFile(sourcePath("tests/fuzz/corpus/profile_file/zero_bytes_in_a_name.plist"));
  writeFile(filePath(), found);
  auto lists = someLists();
  EXPECT_EQ(-1, VXPListReadProfile_All(&lists->rgb, &lists->sim, &lists->dst));
  EXPECT_STREQ("NEW.ICC", lists->rgb.litem[0].FileName);

  const std::string refused = "<key>InMenu</key><string>6</string>";
  const size_t at = found.find(refused);
  ASSERT_NE(std::string::npos, at);
  found.replace(at, refused.size(),
                "<key>InMenu</key><dict><key>InMenu0000</key><integer>6</integer></dict>");
  writeFile(filePath(), found);
  auto mended = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(mended.get()));
  ASSERT_EQ(1, mended->dst.iNum);
  EXPECT_STREQ("PAd", mended->dst.litem[0].FileName);
  for (size_t i = 3; i < sizeof mended->dst.litem[0].FileName; ++i) {
    EXPECT_EQ('\0', mended->dst.litem[0].FileName[i]) << i;
  }
}

// --- symbolic links in place of the twin ----------------------------------

TEST_F(StressFileTest, BackupReplacesALinkedTwinWithoutWritingItsTarget) {
  installFixture(kFixture);
  const std::string target = outsideFile("outside, not ours");
  ASSERT_EQ(0, ::symlink(target.c_str(), twinPath().c_str()));
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_EQ("outside, not ours", readFile(target));
  struct stat st {};
  ASSERT_EQ(0, ::lstat(twinPath().c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readFile(filePath()), readFile(twinPath()));
}

TEST_F(StressFileTest, DanglingLinkedTwinCreatesNothingAtItsTarget) {
  installFixture(kFixture);
  const std::string target = makeTempDir("outside") + "/absent.plist";
  ASSERT_EQ(0, ::symlink(target.c_str(), twinPath().c_str()));
  VXPListSwapProfile(kSwapBackUp);
  EXPECT_FALSE(exists(target));
  EXPECT_TRUE(exists(twinPath()));
}

// Restoring a linked twin puts the link in the file's place; the next write
// replaces the link itself, never the file it points to.
TEST_F(StressFileTest, WriteAfterRestoringALinkedTwinLeavesItsTargetAlone) {
  installFixture(kFixture);
  const std::string fixture = readFile(filePath());
  const std::string target = outsideFile(fixture);
  ASSERT_EQ(0, ::symlink(target.c_str(), twinPath().c_str()));
  VXPListSwapProfile(kSwapRestore);
  auto lists = someLists();
  EXPECT_EQ(0, VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst));
  EXPECT_EQ(fixture, readFile(target));
  EXPECT_FALSE(platform::isSymbolicLink(filePath()));
  auto after = std::make_unique<Lists>();
  ASSERT_TRUE(readsBack(after.get()));
  EXPECT_STREQ("NEW.ICC", after->rgb.litem[0].FileName);
}

}  // namespace
}  // namespace ZR_NS::test
