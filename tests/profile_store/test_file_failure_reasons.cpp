// Every -1 of a read, merge or write of the profile list file leaves its
// reason for the reports and the window to name; the file stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/os/file_lock.h"
#include "profile_store/file_failure.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/spool_merge.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// The lock another dialog holds, for the case's life.
platform::ExclusiveFileLock& heldLock() {
  static platform::ExclusiveFileLock lock;
  return lock;
}

struct ReasonCase {
  const char* name;
  // Puts the fault in place; the old state is a whole file unless it says.
  void (*make)(const std::string& file);
  const char* reason;  // a part of the reason noted
};

const ReasonCase kReasonCases[] = {
    {"a folder in place of the file",
     [](const std::string& file) {
       ::unlink(file.c_str());
       ::mkdir(file.c_str(), 0755);
     },
     "it is not a regular file"},
    {"another dialog holds the lock",
     [](const std::string&) {
       heldLock() = platform::ExclusiveFileLock::tryLock(profileLockPath(), true);
     },
     "another print dialog is changing the profile list file"},
};

class MergeFailure : public ProfileFileTest, public testing::WithParamInterface<ReasonCase> {};

TEST_P(MergeFailure, AnswersMinusOneWithItsReasonAndLeavesTheFile) {
  installFixture("complete.plist");
  GetParam().make(filePath());
  struct stat before {};
  ::lstat(filePath().c_str(), &before);
  clearProfileFileFailure();
  vSpoolPlist(nullptr, 0, nullptr, 1);
  EXPECT_EQ(vRestructPlistSpool2Current(kWalkSucceeded), -1);
  EXPECT_NE(lastProfileFileFailure().find(GetParam().reason), std::string::npos)
      << lastProfileFileFailure();
  struct stat after {};
  ::lstat(filePath().c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  heldLock() = platform::ExclusiveFileLock();
}

INSTANTIATE_TEST_SUITE_P(Store, MergeFailure, testing::ValuesIn(kReasonCases),
                         caseNameOf(&ReasonCase::name));

TEST_F(ProfileFileTest, ReadOfNoFileSaysThereIsNone) {
  clearProfileFileFailure();
  auto r = emptyList(), s = emptyList(), d = emptyList();
  EXPECT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), -1);
  EXPECT_NE(lastProfileFileFailure().find("there is no profile list file"), std::string::npos)
      << lastProfileFileFailure();
}

TEST_F(ProfileFileTest, ReadOfAFileWithoutItsDstListNamesTheList) {
  installFixture("missing_dst.plist");
  clearProfileFileFailure();
  auto r = emptyList(), s = emptyList(), d = emptyList();
  EXPECT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), -1);
  EXPECT_NE(lastProfileFileFailure().find("DST list is missing"), std::string::npos)
      << lastProfileFileFailure();
}

}  // namespace
}  // namespace ZR_NS::test
