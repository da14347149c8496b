// Editing a profile the user registered keeps its location: the location
// menu offers the disk alone, so an entry on the memory card must not move
// to the disk (and its path on the printer change) because it was edited.
#include "profile_window_fixture.h"

namespace ZR_NS::test {
namespace {

struct LocationCase {
  const char* name;
  ProfileState state;
  Location location;
  const char* newFileName;  // null: only the profile name is edited
};

class ProfileWindowEditKeepsLocation : public ProfileWindowTest,
                                       public testing::WithParamInterface<LocationCase> {};

TEST_P(ProfileWindowEditKeepsLocation, InTheWindowAndInTheFile) {
  const LocationCase& c = GetParam();
  // The same file name on the disk is another profile, not a duplicate.
  writeLists({profileItem(kStateUnconfirmedShown, "CARD.ICC", "Disk twin", kLocationDisk),
              profileItem(c.state, "CARD.ICC", "Card one", c.location, 3)});
  open();
  selectRow(1);
  click("_editButton");
  field("_profileNameEdit")->selectAll();
  type("_profileNameEdit", "Renamed");
  if (c.newFileName) {
    field("_fileNameEdit")->selectAll();
    type("_fileNameEdit", c.newFileName);
  }
  click("_localOK");
  ASSERT_EQ(control().mode(), kModeIdle) << "the edit was refused";
  const ProfileItem& edited = control().workingList(kClassRGB).litem[1];
  EXPECT_STREQ(edited.ProfileName, "Renamed");
  EXPECT_STREQ(edited.FileName, c.newFileName ? c.newFileName : "CARD.ICC");
  EXPECT_EQ(edited.iLocation, c.location);
  EXPECT_EQ(edited.iInMenu, c.state);

  click("profileWindowOK");
  FileLists f = readLists();
  ASSERT_EQ(f.rgb->iNum, 2);
  EXPECT_EQ(f.rgb->litem[1].iLocation, c.location);
  EXPECT_EQ(f.rgb->litem[0].iLocation, kLocationDisk);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ProfileWindowEditKeepsLocation,
    testing::Values(
        LocationCase{"ShownOnCardNameOnly", kStateUnconfirmedShown, kLocationCard, nullptr},
        LocationCase{"HiddenOnCardNameOnly", kStateUnconfirmedHidden, kLocationCard, nullptr},
        LocationCase{"ShownOnCardNewFileName", kStateUnconfirmedShown, kLocationCard, "NEW.ICC"},
        LocationCase{"PrinterProfileOnCard", kStateFoundShown, kLocationCard, nullptr},
        LocationCase{"ShownOnDiskNewFileName", kStateUnconfirmedShown, kLocationDisk, "DISK.ICC"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

TEST_F(ProfileWindowTest, AddedEntryStillGoesToTheDisk) {
  writeLists({profileItem(kStateUnconfirmedShown, "CARD.ICC", "Card one", kLocationCard)});
  open();
  selectRow(0);
  click("_addButton");
  type("_fileNameEdit", "NEW.ICC");
  click("_localOK");
  ASSERT_EQ(control().workingList(kClassRGB).iNum, 2);
  EXPECT_EQ(control().workingList(kClassRGB).litem[1].iLocation, kLocationDisk);
}

}  // namespace
}  // namespace ZR_NS::test
