// The window's OK when another dialog changed the profile list file while
// the window was open: the user's own changes go onto the file as it is
// now. And the OK while another dialog holds the file's lock.
#include "platform/os/file_lock.h"
#include "profile_store/profile_file_lock.h"
#include "profile_window_fixture.h"

namespace ZR_NS::test {
namespace {

std::vector<std::string> fileNames(const ProfileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.iNum; ++i) names.emplace_back(list.litem[i].FileName);
  return names;
}

class ProfileWindowFileChanged : public ProfileWindowTest,
                                 public testing::WithParamInterface<const char*> {};

// The user deletes A, hides B, renames C and adds X; meanwhile another
// dialog added Y to the RGB list and Z to the destination list.
TEST_P(ProfileWindowFileChanged, OKKeepsWhatAnotherDialogStoredMeanwhile) {
  setDeviceURI(GetParam());
  writeLists({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha"),
              profileItem(kStateUnconfirmedShown, "B.ICC", "Beta"),
              profileItem(kStateUnconfirmedShown, "C.ICC", "Gamma")});
  open();
  selectRow(0);
  click("_deleteButton");
  toggle(0);
  selectRow(1);
  click("_editButton");
  field("_profileNameEdit")->selectAll();
  type("_profileNameEdit", "Renamed");
  click("_localOK");
  click("_addButton");
  type("_fileNameEdit", "X.ICC");
  click("_localOK");

  writeLists({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha"),
              profileItem(kStateUnconfirmedShown, "B.ICC", "Beta"),
              profileItem(kStateUnconfirmedShown, "C.ICC", "Gamma"),
              profileItem(kStateUnconfirmedShown, "Y.ICC", "Other", kLocationDisk, 503)},
             {}, {profileItem(kStateUnconfirmedShown, "Z.ICC", "Dest", kLocationDisk, 500)});
  click("profileWindowOK");

  FileLists f = readLists();
  EXPECT_EQ(fileNames(*f.rgb), (std::vector<std::string>{"B.ICC", "C.ICC", "Y.ICC", "X.ICC"}));
  EXPECT_EQ(f.rgb->litem[0].iInMenu, kStateUnconfirmedHidden);
  EXPECT_STREQ(f.rgb->litem[1].ProfileName, "Renamed");
  EXPECT_EQ(f.rgb->litem[3].iIndexOnDevice, 503);
  EXPECT_EQ(fileNames(*f.dst), (std::vector<std::string>{"Z.ICC"}));
}

INSTANTIATE_TEST_SUITE_P(Printers, ProfileWindowFileChanged,
                         testing::Values("lpd://127.0.0.1/q", "usb://Vendor/ZR450-9"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).rfind("usb", 0) == 0 ? "DirectlyAttached"
                                                                               : "OverTheNetwork";
                         });

// Another dialog's walk merged found profiles into the file: the OK keeps
// them, and a profile the user added that the walk found is there once.
TEST_F(ProfileWindowTest, OKKeepsAWalksResultsMergedMeanwhile) {
  writeLists({profileItem(kStateEarlierShown, "A.ICC", "Alpha")});
  open();
  click("_addButton");
  type("_fileNameEdit", "W.ICC");
  click("_localOK");
  writeLists({profileItem(kStateEarlierShown, "A.ICC", "Alpha"),
              profileItem(kStateFoundHidden, "P1.ICC", "P1", kLocationDisk, 1),
              profileItem(kStateFoundHidden, "W.ICC", "W", kLocationDisk, 2)});
  click("profileWindowOK");
  FileLists f = readLists();
  EXPECT_EQ(fileNames(*f.rgb), (std::vector<std::string>{"A.ICC", "P1.ICC", "W.ICC"}));
  EXPECT_EQ(f.rgb->litem[2].iInMenu, kStateFoundHidden);
}

// While another dialog holds the lock beyond the wait, OK writes nothing
// and keeps the window's changes; pressed again later, it stores them.
TEST_F(ProfileWindowTest, OKWhileAnotherDialogHoldsTheLockWritesNothingUntilPressedAgain) {
  writeLists({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha")});
  const std::string before = readFile(profileListPath());
  open();
  click("_addButton");
  type("_fileNameEdit", "X.ICC");
  click("_localOK");

  platform::ExclusiveFileLock other = platform::ExclusiveFileLock::tryLock(profileLockPath(), true);
  ASSERT_TRUE(other.held());
  click("profileWindowOK");
  EXPECT_EQ(readFile(profileListPath()), before);
  EXPECT_EQ(rows(), 2);

  other = platform::ExclusiveFileLock();
  click("profileWindowOK");
  EXPECT_EQ(fileNames(*readLists().rgb), (std::vector<std::string>{"A.ICC", "X.ICC"}));
}

}  // namespace
}  // namespace ZR_NS::test
