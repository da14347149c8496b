// Helpers of the spool, merge and walk tests: a fresh home per test for the
// profile list file, rows for the spool, and reading the lists back.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "profile_store/spool_merge.h"
#include "support/profile_codes.h"
#include "support/test_env.h"

namespace ZR_NS::test {

struct ThreeLists {
  ProfileList rgb{};
  ProfileList sim{};
  ProfileList dst{};
  ProfileList& of(ListClass classIndex) {
    return classIndex == kClassRGB ? rgb : classIndex == kClassSIM ? sim : dst;
  }
};

inline ProfileItem entry(int32_t index, StateArgument state, const char* fileName,
                         LocationArgument location = kLocationDisk, int32_t profileClass = 1) {
  ProfileItem item{};
  item.iIndexOnDevice = index;
  item.iInMenu = state.code;
  item.iProfileClass = profileClass;
  std::strncpy(item.FileName, fileName, kProfileNameBytes - 1);
  std::strncpy(item.ProfileName, fileName, kProfileNameBytes - 1);
  item.iLocation = location.code;
  return item;
}

inline void append(ProfileList* list, const ProfileItem& item) {
  list->litem[list->iNum++] = item;
}

// Puts one walked row into the spool slot of its row number, as the walk
// would, and counts it.
inline void spoolRow(int row, const ProfileItem& item) {
  PlistForSpool.litem[row - 1] = item;
  PlistForSpool.litem[row - 1].iInMenu = kStateEmpty;
  ++PlistForSpool.iNum;
}

// The entry of a list with that file name, or null.
inline const ProfileItem* findEntry(const ProfileList& list, const char* fileName) {
  for (int i = 0; i < list.iNum; ++i) {
    if (std::strcmp(list.litem[i].FileName, fileName) == 0) return &list.litem[i];
  }
  return nullptr;
}

// A fresh home with a preferences folder for each test.
class MergeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = makeTempDir("merge");
    setenv("ZR450_HOME", home_.c_str(), 1);
    ::mkdir((home_ + "/Library").c_str(), 0755);
    ::mkdir((home_ + "/Library/Preferences").c_str(), 0755);
    vSpoolPlist(nullptr, 0, nullptr, 1);
  }
  void TearDown() override { setenv("ZR450_HOME", useThrowawayHome().c_str(), 1); }

  void store(ThreeLists& lists) {
    ASSERT_EQ(0, VXPListWriteProfile_All(&lists.rgb, &lists.sim, &lists.dst));
  }
  std::unique_ptr<ThreeLists> readBack() {
    auto lists = std::make_unique<ThreeLists>();
    EXPECT_EQ(0, VXPListReadProfile_All(&lists->rgb, &lists->sim, &lists->dst));
    return lists;
  }

  std::string home_;
};

}  // namespace ZR_NS::test
