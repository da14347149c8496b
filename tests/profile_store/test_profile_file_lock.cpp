// The lock around every read-modify-write of the profile list file: held by
// one open file at a time, waited for briefly, and a change that cannot get
// it leaves the file alone. Another dialog is stood for by a second open
// file of the lock, which flock treats like another process.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/file_lock.h"
#include "profile_store/list_ops.h"
#include "profile_store/profile_file_lock.h"
#include "test_merge_fixture.h"

namespace ZR_NS::test {
namespace {

using platform::ExclusiveFileLock;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The lock as another dialog holds it.
ExclusiveFileLock otherDialogsLock() {
  return ExclusiveFileLock::tryLock(profileLockPath(), true);
}

TEST(ExclusiveFileLockTest, OneOpenFileAtATimeAndFreeAgainWhenItGoes) {
  const std::string path = makeTempDir("lock") + "/x.lock";
  ExclusiveFileLock first = ExclusiveFileLock::tryLock(path, true);
  ASSERT_TRUE(first.held());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(ExclusiveFileLock::tryLock(path, true).outcome(), ExclusiveFileLock::Outcome::Busy);
  first = ExclusiveFileLock();
  EXPECT_TRUE(ExclusiveFileLock::tryLock(path, false).held());
}

TEST(ExclusiveFileLockTest, MissingFileIsUnavailableUnlessMade) {
  const std::string path = makeTempDir("lock") + "/missing.lock";
  EXPECT_EQ(ExclusiveFileLock::tryLock(path, false).outcome(),
            ExclusiveFileLock::Outcome::Unavailable);
  EXPECT_EQ(ExclusiveFileLock::tryLock("", true).outcome(),
            ExclusiveFileLock::Outcome::Unavailable);
  const std::string target = makeTempDir("lock") + "/target";
  const std::string link = makeTempDir("lock") + "/link.lock";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(ExclusiveFileLock::tryLock(link, true).outcome(),
            ExclusiveFileLock::Outcome::Unavailable);
  struct stat st {};
  EXPECT_NE(::stat(target.c_str(), &st), 0) << "made through the link";
}

class ProfileFileLockTest : public MergeFileTest {};

TEST_F(ProfileFileLockTest, GivesUpAfterItsWaitWhileAnotherDialogHoldsIt) {
  ExclusiveFileLock other = otherDialogsLock();
  ASSERT_TRUE(other.held());
  const auto start = Clock::now();
  const ProfileFileLock lock(milliseconds(60));
  EXPECT_FALSE(lock.acquired());
  EXPECT_GE(Clock::now() - start, milliseconds(60));
}

TEST_F(ProfileFileLockTest, WaitsForAnotherDialogsChangeToEnd) {
  auto other = std::make_unique<ExclusiveFileLock>(otherDialogsLock());
  ASSERT_TRUE(other->held());
  auto release = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(milliseconds(50));
    other.reset();
  });
  const ProfileFileLock lock(milliseconds(5000));
  EXPECT_TRUE(lock.acquired());
  release.wait();
  EXPECT_EQ(otherDialogsLock().outcome(), ExclusiveFileLock::Outcome::Busy);
}

TEST_F(ProfileFileLockTest, ChangeInsideAChangeHoldsNothingMoreAndTheOuterKeepsIt) {
  {
    const ProfileFileLock outer;
    ASSERT_TRUE(outer.acquired());
    {
      const ProfileFileLock inner(milliseconds(0));
      EXPECT_TRUE(inner.acquired());
    }
    EXPECT_EQ(otherDialogsLock().outcome(), ExclusiveFileLock::Outcome::Busy);
  }
  EXPECT_TRUE(otherDialogsLock().held());
}

// The merge of a walk and the window's writer for directly connected
// printers leave the file alone while another dialog holds the lock.
TEST_F(ProfileFileLockTest, ChangesLeaveTheFileAloneWhileTheLockIsBusy) {
  auto lists = std::make_unique<ThreeLists>();
  append(&lists->rgb, entry(1, kStateEarlierShown, "E1.ICC"));
  store(*lists);
  const std::string before = readFile(profileListPath());
  ExclusiveFileLock other = otherDialogsLock();
  ASSERT_TRUE(other.held());

  spoolRow(1, entry(1, 0, "W1.ICC"));
  EXPECT_EQ(vRestructPlistSpool2Current(kWalkSucceeded), -1);
  auto mine = std::make_unique<ThreeLists>();
  EXPECT_EQ(
      VXPListWriteProfile_All_Pap(&mine->rgb, &mine->sim, &mine->dst, nullptr, nullptr, nullptr),
      -1);
  EXPECT_EQ(readFile(profileListPath()), before);

  other = ExclusiveFileLock();
  EXPECT_EQ(vRestructPlistSpool2Current(kWalkSucceeded), 0);
  EXPECT_NE(findEntry(readBack()->rgb, "W1.ICC"), nullptr);
}

}  // namespace
}  // namespace ZR_NS::test
