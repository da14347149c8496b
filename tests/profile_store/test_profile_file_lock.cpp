// The lock around every read-modify-write of the profile list file: held by
// one open file at a time, waited for briefly, and a change that cannot get
// it leaves the file alone. Another dialog is stood for by a second open
// file of the lock, which flock treats like another process, or by another
// process.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/os/file_lock.h"
#include "profile_store/list_ops.h"
#include "profile_store/profile_file_lock.h"
#include "support/case_names.h"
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
  // 0664 as far as the user's file-creation mask allows.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0664u & ~mask);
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

TEST(ExclusiveFileLockTest, OnlyARegularFileOrAFolderIsLocked) {
  const std::string dir = makeTempDir("lock");
  ASSERT_EQ(::mkdir((dir + "/folder.lock").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir + "/fifo.lock").c_str(), 0644), 0);
  for (const char* name : {"/folder.lock", "/fifo.lock"}) {
    EXPECT_EQ(ExclusiveFileLock::tryLock(dir + name, true).outcome(),
              ExclusiveFileLock::Outcome::Unavailable)
        << name;
  }
  ExclusiveFileLock folder = ExclusiveFileLock::tryLockFolder(dir);
  ASSERT_TRUE(folder.held());
  EXPECT_EQ(ExclusiveFileLock::tryLockFolder(dir).outcome(), ExclusiveFileLock::Outcome::Busy);
  writeFile(dir + "/plain", "");
  EXPECT_EQ(ExclusiveFileLock::tryLockFolder(dir + "/plain").outcome(),
            ExclusiveFileLock::Outcome::Unavailable);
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

// --- a lock file that cannot be used -------------------------------------

constexpr uid_t kNobody = 65534;
constexpr int kAcquired = 10;
constexpr int kRefused = 11;
constexpr int kWriteFailed = 12;
constexpr int kCannotDrop = 120;

void makeFolderLock(const std::string& lock) {
  ::mkdir(lock.c_str(), 0755);
}
void makeLinkToAFile(const std::string& lock) {
  writeFile(lock + ".target", "");
  ::symlink((lock + ".target").c_str(), lock.c_str());
}
void makeDanglingLink(const std::string& lock) {
  ::symlink((lock + ".nowhere").c_str(), lock.c_str());
}
// Owned by root (by the test's own user when it is not root).
void makeReadOnlyLock(const std::string& lock) {
  writeFile(lock, "");
  ::chmod(lock.c_str(), 0444);
}
void makeClosedLock(const std::string& lock) {
  writeFile(lock, "");
  ::chmod(lock.c_str(), 0);
}

struct UnusableLockCase {
  const char* name;
  void (*make)(const std::string& lock);
  bool unprivileged;  // the dialogs run as user 65534 (as root permission bits do not hold)
  bool filePresent;   // a profile list file is there before the first dialog
};

// Each dialog is a process of its own: one holds the lock while its write
// renames a new file into the profile list file's place, then a second
// tries to change the file.
class UnusableLockFile : public MergeFileTest,
                         public testing::WithParamInterface<UnusableLockCase> {
 protected:
  pid_t startDialog(const std::function<int()>& body) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (GetParam().unprivileged && ::geteuid() == 0 &&
          (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
        ::_exit(kCannotDrop);
      }
      ::_exit(body());
    }
    return pid;
  }
  static int exitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // A dialog's change: the lock, then the write of one more profile.
  static int change(milliseconds wait, const char* added, int readyFd, int releaseFd) {
    const ProfileFileLock lock(wait);
    if (!lock.acquired()) return kRefused;
    auto lists = std::make_unique<ThreeLists>();
    VXPListReadProfile_All(&lists->rgb, &lists->sim, &lists->dst);
    append(&lists->rgb, entry(lists->rgb.iNum + 1, kStateFoundShown, added));
    if (VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst) != 0) return kWriteFailed;
    if (readyFd >= 0) {
      char c = 1;
      if (::write(readyFd, &c, 1) != 1) return kWriteFailed;
      ::read(releaseFd, &c, 1);
    }
    return kAcquired;
  }
};

TEST_P(UnusableLockFile, SecondDialogIsRefusedWhileTheFirstChangesTheFile) {
  const UnusableLockCase& c = GetParam();
  const std::string prefs = home_ + "/Library/Preferences";
  if (c.filePresent) {
    auto lists = std::make_unique<ThreeLists>();
    append(&lists->rgb, entry(1, kStateFoundShown, "EARLIER.ICC"));
    store(*lists);
  }
  if (c.unprivileged && ::geteuid() == 0) {
    // The dialogs' user must reach its home and write its preferences.
    ::chmod(useThrowawayHome().c_str(), 0755);
    ::chmod(home_.c_str(), 0755);
    ASSERT_EQ(::chown(prefs.c_str(), kNobody, kNobody), 0);
    if (c.filePresent) {
      ASSERT_EQ(::chown(profileListPath().c_str(), kNobody, kNobody), 0);
    }
  }
  c.make(profileLockPath());

  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t first = startDialog([&] {
    ::close(ready[0]);
    ::close(release[1]);
    return change(milliseconds(1000), "FIRST.ICC", ready[1], release[0]);
  });
  ::close(ready[1]);
  ::close(release[0]);
  pollfd wait{ready[0], POLLIN, 0};
  const bool firstHolds = ::poll(&wait, 1, 10000) == 1 && (wait.revents & POLLIN);
  char c1 = 0;
  if (firstHolds) {
    ASSERT_EQ(::read(ready[0], &c1, 1), 1);
  }

  // The first dialog has renamed its file into place and still holds the
  // lock: the second must be refused, as when the lock is busy.
  const int second =
      firstHolds
          ? exitCode(startDialog([&] { return change(milliseconds(100), "SECOND.ICC", -1, -1); }))
          : -1;
  ::close(release[1]);
  const int firstEnd = exitCode(first);
  ::close(ready[0]);
  ASSERT_NE(firstEnd, kCannotDrop) << "cannot run as user " << kNobody;
  ASSERT_TRUE(firstHolds) << "the first dialog ended with " << firstEnd;
  EXPECT_EQ(firstEnd, kAcquired);
  EXPECT_EQ(second, kRefused) << "the second dialog changed the file under the first's lock";

  // Once the first is done, the next change goes through and keeps its add.
  EXPECT_EQ(exitCode(startDialog([] { return change(milliseconds(1000), "THIRD.ICC", -1, -1); })),
            kAcquired);
  const auto lists = readBack();
  EXPECT_NE(findEntry(lists->rgb, "FIRST.ICC"), nullptr);
  EXPECT_NE(findEntry(lists->rgb, "THIRD.ICC"), nullptr);
  EXPECT_EQ(findEntry(lists->rgb, "SECOND.ICC"), nullptr);
  if (c.filePresent) {
    EXPECT_NE(findEntry(lists->rgb, "EARLIER.ICC"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lock, UnusableLockFile,
    testing::Values(
        UnusableLockCase{"a folder, no profile file", makeFolderLock, false, false},
        UnusableLockCase{"a folder, the profile file present", makeFolderLock, false, true},
        UnusableLockCase{"a link to a file, no profile file", makeLinkToAFile, false, false},
        UnusableLockCase{"a link to a file, the profile file present", makeLinkToAFile, false,
                         true},
        UnusableLockCase{"a dangling link, the profile file present", makeDanglingLink, false,
                         true},
        UnusableLockCase{"read only for the user, no profile file", makeReadOnlyLock, true, false},
        UnusableLockCase{"read only for the user, the profile file present", makeReadOnlyLock, true,
                         true},
        UnusableLockCase{"closed to the user, no profile file", makeClosedLock, true, false},
        UnusableLockCase{"closed to the user, the profile file present", makeClosedLock, true,
                         true}),
    caseNameOf(&UnusableLockCase::name));

// Where nothing at all can be locked (here no preferences folder can be
// made) a change is refused, never let through unserialised.
TEST_F(ProfileFileLockTest, NothingToLockRefusesTheChange) {
  const std::string library = home_ + "/Library";
  ASSERT_EQ(::rmdir((library + "/Preferences").c_str()), 0);
  ::chmod(useThrowawayHome().c_str(), 0755);
  ::chmod(home_.c_str(), 0755);
  ASSERT_EQ(::chmod(library.c_str(), 0555), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(kCannotDrop);
    }
    const ProfileFileLock lock(milliseconds(0));
    ::_exit(lock.acquired() ? kAcquired : kRefused);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(library.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), kCannotDrop) << "cannot run as user " << kNobody;
  EXPECT_EQ(WEXITSTATUS(status), kRefused);
}

}  // namespace
}  // namespace ZR_NS::test
