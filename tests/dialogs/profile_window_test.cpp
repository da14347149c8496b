// The profile management window through its real widgets, over a real
// profile list file.
#include <QCoreApplication>
#include <QTimer>

#include "profile_window_fixture.h"
#include "support/case_names.h"

namespace ZR_NS::test {
namespace {

// Drives the profile window's buttons, fields and table, and checks the lists it keeps in memory
// and the file behind them. A test writes the list file, opens the window on it, acts as a user
// would, then looks at the control's working and delete lists or reads the file back after the
// window's OK. The local OK changes the working list alone; the window's OK writes the file and
// the window's Cancel drops the changes. Tests that depend on the connection set the device URI
// before opening, and a row has to be selected before it can be edited or deleted.
const std::vector<ProfileItem> kThree = {
    profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha"),
    profileItem(kStateFoundShown, "B.ICC", "Beta", kLocationCard, 7),
    profileItem(kStateUnconfirmedHidden, "C.ICC", "Gamma"),
};

TEST_F(ProfileWindowTest, OpensOnTheRGBListWithNothingSelected) {
  // The three RGB entries give a checked and an unchecked row and both location texts, while the
  // single entry in the second list makes a switch of lists visible in the row count.
  writeLists(kThree, {profileItem(kStateFoundShown, "S.ICC", "Sim")});
  open();
  EXPECT_EQ(widget<QComboBox>("_profileMenu")->currentIndex(), 0);
  EXPECT_TRUE(enabled("_profileMenu"));
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(selectedRow(), -1);
  EXPECT_TRUE(enabled("_addButton"));
  EXPECT_FALSE(enabled("_editButton"));
  EXPECT_FALSE(enabled("_deleteButton"));
  for (const char* name : kEditGroup) EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("profileWindowOK"));
  EXPECT_TRUE(enabled("profileWindowCancel"));

  EXPECT_EQ(cellCheck(0), 1);
  EXPECT_EQ(cellText(0, kColFileName), "A.ICC");
  EXPECT_EQ(cellText(0, kColProfileName), "Alpha");
  EXPECT_EQ(cellText(0, kColLocation), "Disk");
  EXPECT_EQ(cellText(1, kColLocation), "Card");
  EXPECT_EQ(cellCheck(2), 0);

  auto* location = widget<QComboBox>("_locationMenu");
  // Row 1 lies on the card, yet the card is not on offer here: that location can be displayed but
  // not chosen for an entry.
  ASSERT_EQ(location->count(), 1);
  EXPECT_EQ(location->itemText(0), "Disk");

  showList(kClassSIM);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cellText(0, kColFileName), "S.ICC");
}

// How selecting and editing a row treats each state.
struct StateCase {
  ProfileState state;
  // False for the two found states; entries in the earlier and unconfirmed states may be deleted.
  bool deleteEnabled;
  // True for the two unconfirmed states. In the others the profile name can still be edited, but
  // the file name, location and browse controls stay disabled.
  bool allEditable;
};

class ProfileWindowStates : public ProfileWindowTest,
                            public testing::WithParamInterface<StateCase> {};

TEST_P(ProfileWindowStates, SelectAndEdit) {
  const StateCase& c = GetParam();
  // The row under test sits at index 1 behind another entry, so an edit applied to the wrong slot
  // would show. Its device index of 9 is an arbitrary mark that must survive the edit.
  writeLists({profileItem(kStateUnconfirmedShown, "OTHER.ICC", "Other"),
              profileItem(c.state, "ROW.ICC", "Row", kLocationDisk, 9)});
  open();
  selectRow(1);
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_TRUE(enabled("_addButton"));
  EXPECT_TRUE(enabled("_editButton"));
  EXPECT_EQ(enabled("_deleteButton"), c.deleteEnabled);
  EXPECT_EQ(field("_fileNameEdit")->text(), "ROW.ICC");
  EXPECT_EQ(field("_profileNameEdit")->text(), "Row");

  click("_editButton");
  EXPECT_EQ(control().mode(), kModeEditing);
  EXPECT_FALSE(enabled("_addButton"));
  EXPECT_FALSE(enabled("_editButton"));
  EXPECT_FALSE(enabled("_deleteButton"));
  EXPECT_FALSE(enabled("_profileMenu"));
  for (const char* name : {"_profileNameText", "_profileNameEdit", "_localCancel", "_localOK"}) {
    EXPECT_TRUE(enabled(name)) << name;
  }
  for (const char* name :
       {"_fileNameText", "_fileNameEdit", "_locationText", "_locationMenu", "_browse"}) {
    EXPECT_EQ(enabled(name), c.allEditable) << name;
  }

  // Selecting the old text first makes the typed keys replace it; otherwise they would be added to
  // the existing name.
  field("_profileNameEdit")->selectAll();
  type("_profileNameEdit", "Renamed");
  if (c.allEditable) {
    field("_fileNameEdit")->selectAll();
    type("_fileNameEdit", "NEW.ICC");
  }
  click("_localOK");
  EXPECT_EQ(control().mode(), kModeIdle);
  // The edit lands in the same slot. Names change as far as the state allows, while location,
  // state and device index keep their values.
  const ProfileItem& item = control().workingList(kClassRGB).litem[1];
  EXPECT_STREQ(item.ProfileName, "Renamed");
  EXPECT_STREQ(item.FileName, c.allEditable ? "NEW.ICC" : "ROW.ICC");
  EXPECT_EQ(item.iLocation, kLocationDisk);
  EXPECT_EQ(item.iInMenu, c.state);
  EXPECT_EQ(item.iIndexOnDevice, 9);
  // Finishing an edit also drops the selection, which is why the edit button is disabled again
  // until another row is picked.
  EXPECT_EQ(selectedRow(), -1);
  EXPECT_FALSE(enabled("_editButton"));
}

INSTANTIATE_TEST_SUITE_P(InMenuStates, ProfileWindowStates,
                         testing::Values(StateCase{kStateEarlierHidden, true, false},
                                         StateCase{kStateFoundHidden, false, false},
                                         StateCase{kStateEarlierShown, true, false},
                                         StateCase{kStateFoundShown, false, false},
                                         StateCase{kStateUnconfirmedHidden, true, true},
                                         StateCase{kStateUnconfirmedShown, true, true}),
                         [](const auto& info) { return stateName(info.param.state); });

TEST_F(ProfileWindowTest, AddsAnEntryAndRefusesItsDuplicate) {
  writeLists(kThree);
  open();
  click("_addButton");
  EXPECT_EQ(control().mode(), kModeAdding);
  EXPECT_FALSE(enabled("_profileMenu"));
  EXPECT_FALSE(enabled("_localOK"));  // until the field holds a name
  EXPECT_TRUE(enabled("_fileNameEdit"));
  type("_fileNameEdit", "PROOF.ICC");
  EXPECT_TRUE(enabled("_localOK"));
  type("_profileNameEdit", "Proof");
  click("_localOK");

  const ProfileList& rgb = control().workingList(kClassRGB);
  ASSERT_EQ(rgb.iNum, 4);
  const ProfileItem& added = rgb.litem[3];
  EXPECT_STREQ(added.FileName, "PROOF.ICC");
  EXPECT_STREQ(added.ProfileName, "Proof");
  EXPECT_EQ(added.iInMenu, kStateUnconfirmedShown);
  // The device index is the entry's position plus 500: slot 3 gives 503 here, and an entry added
  // at slot 1 gets 501 in the tests further down.
  EXPECT_EQ(added.iIndexOnDevice, 3 + 500);
  EXPECT_EQ(added.iProfileClass, 2);
  EXPECT_EQ(added.iDriver, 3);
  EXPECT_EQ(added.iLocation, kLocationDisk);
  EXPECT_EQ(rows(), 4);
  EXPECT_EQ(control().mode(), kModeIdle);
  EXPECT_TRUE(enabled("_profileMenu"));

  click("_addButton");
  type("_fileNameEdit", "PROOF.ICC");
  // The profile name differs from the first entry's, so the refusal shows that a new profile name
  // does not make a repeated file name acceptable.
  type("_profileNameEdit", "Again");
  click("_localOK");
  // Refused without a word: still adding, the fields as typed.
  EXPECT_EQ(control().mode(), kModeAdding);
  EXPECT_EQ(rgb.iNum, 4);
  EXPECT_EQ(field("_fileNameEdit")->text(), "PROOF.ICC");
  EXPECT_EQ(field("_profileNameEdit")->text(), "Again");

  click("_localCancel");
  EXPECT_EQ(control().mode(), kModeIdle);
  EXPECT_EQ(rgb.iNum, 4);
}

struct RefusedEntry {
  const char* why;
  const char* fileName;
};

class ProfileWindowRefusals : public ProfileWindowTest,
                              public testing::WithParamInterface<RefusedEntry> {};

TEST_P(ProfileWindowRefusals, LeaveTheWindowAsItWas) {
  writeLists(kThree);
  open();
  click("_addButton");
  ProfileControl& pc = control();
  // The owner may put any name there; OK is pressed as a user would.
  auto* edit = field("_fileNameEdit");
  edit->setText(GetParam().fileName);
  // A disabled QPushButton ignores clicks. With an empty name the button would be disabled, and
  // the click would never reach the check behind it that this test is about.
  button("_localOK")->setEnabled(true);
  click("_localOK");
  EXPECT_EQ(pc.mode(), kModeAdding) << GetParam().why;
  // The three entries from the file are still the whole list, and the window stays in adding mode
  // so the user can correct the name.
  EXPECT_EQ(pc.workingList(kClassRGB).iNum, 3) << GetParam().why;
  EXPECT_EQ(edit->text(), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(Entries, ProfileWindowRefusals,
                         testing::Values(RefusedEntry{"empty name", ""},
                                         RefusedEntry{"leading dot", ".ICC"},
                                         RefusedEntry{"same name, same place", "A.ICC"}),
                         caseNameOf(&RefusedEntry::why));

TEST_F(ProfileWindowTest, DuplicateCheckIsCaseSensitiveAndPerLocation) {
  writeLists(kThree);
  open();
  click("_addButton");
  type("_fileNameEdit", "a.icc");
  click("_localOK");
  // a.icc and A.ICC differ in case alone and count as two names, so the list grows from 3 to 4.
  EXPECT_EQ(control().workingList(kClassRGB).iNum, 4);
  // B.ICC lies on the card; the location menu offers only the disk.
  click("_addButton");
  type("_fileNameEdit", "B.ICC");
  click("_localOK");
  EXPECT_EQ(control().workingList(kClassRGB).iNum, 5);
}

TEST_F(ProfileWindowTest, AddingToAFullListIsRefused) {
  std::vector<ProfileItem> full;
  for (int i = 0; i < kProfileSlots; ++i) {
    // Every file name is different, F0, F1 and so on, so the refusal below can come from the lack
    // of a free slot but not from the duplicate check.
    full.push_back(profileItem(kStateUnconfirmedShown, ("F" + std::to_string(i)).c_str(), "x"));
  }
  writeLists(full);
  open();
  ASSERT_EQ(rows(), kProfileSlots);
  click("_addButton");
  type("_fileNameEdit", "ONEMORE.ICC");
  click("_localOK");
  EXPECT_EQ(control().mode(), kModeAdding);
  EXPECT_EQ(control().workingList(kClassRGB).iNum, kProfileSlots);
}

TEST_F(ProfileWindowTest, SelectionCannotChangeWhileAdding) {
  writeLists(kThree);
  open();
  // A row is selected before adding starts, so that there is a selection to hold on to.
  selectRow(0);
  click("_addButton");
  selectRow(2);
  EXPECT_EQ(selectedRow(), 0);
  // Clearing through the selection model is the second way to lose the row. Like choosing another
  // row, it must have no effect while an entry is being added.
  table()->selectionModel()->clearSelection();
  EXPECT_EQ(selectedRow(), 0);
  click("_localCancel");
  // Leaving the adding mode drops the held selection and unlocks the table, so the next
  // selectRow() works again.
  EXPECT_EQ(selectedRow(), -1);
  selectRow(2);
  EXPECT_EQ(selectedRow(), 2);
}

struct ToggleCase {
  ProfileState state;
  // The state after one toggle. A second toggle must lead back to the first state, so the states
  // form fixed pairs of shown and hidden and a toggle never turns a found entry into an
  // unconfirmed one.
  ProfileState once;
};

class ProfileWindowToggles : public ProfileWindowTest,
                             public testing::WithParamInterface<ToggleCase> {};

TEST_P(ProfileWindowToggles, InMenuCheckBoxSwitchesPartners) {
  const ToggleCase& c = GetParam();
  writeLists({profileItem(c.state, "T.ICC", "T")});
  open();
  // Fetched once, before the toggles. The checks below rely on it referring to the live list, so
  // that they see each new state without fetching it again.
  const ProfileList& rgb = control().workingList(kClassRGB);
  const int before = cellCheck(0);
  toggle(0);
  EXPECT_EQ(rgb.litem[0].iInMenu, c.once);
  // The check box reads 0 or 1, so 1 - before is the opposite value whichever state the case
  // starts from.
  EXPECT_EQ(cellCheck(0), 1 - before);
  toggle(0);
  EXPECT_EQ(rgb.litem[0].iInMenu, c.state);
  EXPECT_EQ(cellCheck(0), before);
}

INSTANTIATE_TEST_SUITE_P(States, ProfileWindowToggles,
                         testing::Values(ToggleCase{kStateFoundHidden, kStateFoundShown},
                                         ToggleCase{kStateEarlierHidden, kStateEarlierShown},
                                         ToggleCase{kStateUnconfirmedShown,
                                                    kStateUnconfirmedHidden}),
                         [](const auto& info) { return stateName(info.param.state); });

TEST_F(ProfileWindowTest, NewlyAddedEntryTogglesFromSixToFive) {
  writeLists({});
  open();
  click("_addButton");
  type("_fileNameEdit", "NEW.ICC");
  click("_localOK");
  // A new entry starts as kStateUnconfirmedShown, so one toggle hides it, just as it does for an
  // entry read from the file.
  toggle(0);
  EXPECT_EQ(control().workingList(kClassRGB).litem[0].iInMenu, kStateUnconfirmedHidden);
}

struct DeleteCase {
  const char* uri;
  int32_t deleted;  // entries in the RGB delete list afterwards
};

class ProfileWindowDelete : public ProfileWindowTest,
                            public testing::WithParamInterface<DeleteCase> {};

TEST_P(ProfileWindowDelete, RowZeroOfThree) {
  setDeviceURI(GetParam().uri);
  writeLists({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha"),
              profileItem(kStateUnconfirmedHidden, "B.ICC", "Beta"),
              profileItem(kStateEarlierShown, "C.ICC", "Gamma")});
  open();
  selectRow(0);
  click("_deleteButton");
  const ProfileList& rgb = control().workingList(kClassRGB);
  // The entries behind the deleted one move up: B.ICC goes from slot 1 to 0 and C.ICC from 2 to 1.
  // Slot 2, now past the end, must be cleared rather than keep a second copy of C.ICC.
  ASSERT_EQ(rgb.iNum, 2);
  EXPECT_STREQ(rgb.litem[0].FileName, "B.ICC");
  EXPECT_STREQ(rgb.litem[1].FileName, "C.ICC");
  EXPECT_EQ(rgb.litem[2].iInMenu, kStateEmpty);
  EXPECT_STREQ(rgb.litem[2].FileName, "");
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(selectedRow(), -1);
  EXPECT_FALSE(enabled("_deleteButton"));
  EXPECT_FALSE(enabled("_editButton"));
  const ProfileList& deleted = control().deleteList(kClassRGB);
  ASSERT_EQ(deleted.iNum, GetParam().deleted);
  // For the lpd and ipp cases the delete list is empty, so there is no first entry to compare.
  if (deleted.iNum > 0) {
    EXPECT_STREQ(deleted.litem[0].FileName, "A.ICC");
  }
  EXPECT_EQ(control().deleteList(kClassSIM).iNum, 0);
}

// With a usb or pap URI the removed entry is also put in the delete list of its class; with lpd or
// ipp it just leaves the working list.
INSTANTIATE_TEST_SUITE_P(Protocols, ProfileWindowDelete,
                         testing::Values(DeleteCase{"usb://Vendor/ZR450-9", 1},
                                         DeleteCase{"pap://zone/ZR450-9", 1},
                                         DeleteCase{"lpd://127.0.0.1/q", 0},
                                         DeleteCase{"ipp://127.0.0.1/q", 0}),
                         [](const auto& info) { return caseName(info.param.uri); });

TEST_F(ProfileWindowTest, EditingUnderAppleTalkKeepsTheOldFormForTheWriter) {
  setDeviceURI("pap://zone/ZR450-9");
  writeLists({profileItem(kStateUnconfirmedShown, "OLD.ICC", "Old")});
  open();
  selectRow(0);
  click("_editButton");
  field("_fileNameEdit")->selectAll();
  type("_fileNameEdit", "NEW.ICC");
  click("_localOK");
  EXPECT_STREQ(control().workingList(kClassRGB).litem[0].FileName, "NEW.ICC");
  // Changing the file name under pap counts as a deletion of the old entry as well. The delete
  // list receives the entry as it was before the edit, with both of its old names, while the
  // working list holds the new form in the same slot.
  const ProfileList& deleted = control().deleteList(kClassRGB);
  ASSERT_EQ(deleted.iNum, 1);
  EXPECT_STREQ(deleted.litem[0].FileName, "OLD.ICC");
  EXPECT_STREQ(deleted.litem[0].ProfileName, "Old");
}

TEST_F(ProfileWindowTest, CancelWritesNothingAndTheNextOpeningReadsTheFile) {
  writeLists(kThree);
  const std::string before = readFile(profileListPath());
  open();
  selectRow(0);
  click("_deleteButton");
  // A.ICC is already gone from the working list, so row 0 is now B.ICC and the toggle changes a
  // second entry.
  toggle(0);
  click("_addButton");
  type("_fileNameEdit", "X.ICC");
  click("_localOK");
  click("profileWindowCancel");
  // The whole file content is compared, so even a rewrite that kept the same entries but changed
  // the text would fail.
  EXPECT_EQ(readFile(profileListPath()), before);
  open();
  // Three rows beginning with A.ICC show that the deletion, the toggle and the added entry were
  // not carried over from the cancelled window.
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(cellText(0, kColFileName), "A.ICC");
}

TEST_F(ProfileWindowTest, OKWritesAllThreeLists) {
  writeLists(kThree, {profileItem(kStateUnconfirmedShown, "S.ICC", "Sim")},
             {profileItem(kStateUnconfirmedHidden, "D.ICC", "Dst")});
  open();
  toggle(0);  // RGB A.ICC 6 -> 5
  // The toggle made in the RGB list has to survive the switch to another list, because one OK at
  // the end writes all three.
  showList(kClassSIM);
  selectRow(0);
  click("_deleteButton");
  showList(kClassDST);
  click("_addButton");
  type("_fileNameEdit", "PROOF.ICC");
  type("_profileNameEdit", "Proof");
  click("_localOK");
  click("profileWindowOK");

  FileLists f = readLists();
  ASSERT_EQ(f.rgb->iNum, 3);
  EXPECT_EQ(f.rgb->litem[0].iInMenu, kStateUnconfirmedHidden);
  EXPECT_EQ(f.sim->iNum, 0);
  ASSERT_EQ(f.dst->iNum, 2);
  EXPECT_STREQ(f.dst->litem[1].FileName, "PROOF.ICC");
  // One entry was there before, so the new one takes slot 1 and its index is 1 + 500.
  EXPECT_EQ(f.dst->litem[1].iIndexOnDevice, 501);
  EXPECT_EQ(f.dst->litem[1].iInMenu, kStateUnconfirmedShown);
}

struct BrowseCase {
  const char* why;
  const char* answer;  // "" cancels
  const char* expected;
  bool okEnabled;
};

class ProfileWindowBrowse : public ProfileWindowTest,
                            public testing::WithParamInterface<BrowseCase> {};

TEST_P(ProfileWindowBrowse, TakesOnlyAFittingName) {
  const BrowseCase& c = GetParam();
  writeLists({});
  open();
  click("_addButton");
  // Text is typed first so the outcomes can be told apart: a cancelled panel leaves TYPED in
  // place, while a refused name empties the field.
  type("_fileNameEdit", "TYPED");
  // The answer has to be set before the click, because the click itself runs the open panel.
  platform::OpenPanel::answerNextRun(c.answer);
  click("_browse");
  EXPECT_EQ(field("_fileNameEdit")->text(), c.expected) << c.why;
  EXPECT_EQ(enabled("_localOK"), c.okEnabled) << c.why;
}

// The longest name accepted here has 26 + 1 + 4 = 31 characters, and one of 28 + 1 + 3 = 32 is
// refused. A refused name leaves the field empty, and with it the local OK disabled, instead of
// being shortened or repaired.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileWindowBrowse,
    testing::Values(BrowseCase{"a profile", "/Library/Printers/GENERIC/ZR450-9/Profiles/Photo.icc",
                               "Photo.icc", true},
                    // Typing's 27/3 limits do not apply to a chosen name.
                    BrowseCase{"long extension", "/p/ABCDEFGHIJKLMNOPQRSTUVWXYZ.icm4",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ.icm4", true},
                    BrowseCase{"32 units", "/p/ABCDEFGHIJKLMNOPQRSTUVWXYZ12.icc", "", false},
                    BrowseCase{"a space", "/p/my photo.icc", "", false},
                    BrowseCase{"two dots", "/p/a.b.icc", "", false},
                    BrowseCase{"beyond ASCII", "/p/caf\xC3\xA9.icc", "", false},
                    BrowseCase{"no last component", "/", "", false},
                    BrowseCase{"cancelled", "", "TYPED", true}),
    caseNameOf(&BrowseCase::why));

TEST_F(ProfileWindowTest, BrowsedNameIsWhatARefusedEditReturnsTo) {
  writeLists({});
  open();
  click("_addButton");
  platform::OpenPanel::answerNextRun("/p/ABCDEFGHIJKLMNOPQRSTUVWXYZ.icc");
  click("_browse");
  type("_fileNameEdit", "X");  // a fourth extension character
  // A refused keystroke puts back the last accepted text. Browsing must update that text too, or
  // the field would fall back to what it held before the panel ran, which was empty.
  EXPECT_EQ(field("_fileNameEdit")->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ.icc");
}

struct IconCase {
  const char* uri;
  bool shown;
};

class ProfileWindowIcons : public ProfileWindowTest,
                           public testing::WithParamInterface<IconCase> {};

TEST_P(ProfileWindowIcons, MarkProfilesOnThePrinter) {
  setDeviceURI(GetParam().uri);
  writeLists({profileItem(kStateFoundShown, "ON.ICC", "On"),
              profileItem(kStateUnconfirmedShown, "OFF.ICC", "Off"),
              profileItem(kStateFoundHidden, "HID.ICC", "Hidden")});
  open();
  ASSERT_EQ(rows(), 3);
  // The icon follows the found states, whether the entry is shown in the menus or hidden, so rows
  // 0 and 2 agree and the unconfirmed row 1 has none. With the ipp URI no row has one.
  EXPECT_EQ(cellHasIcon(0), GetParam().shown);
  EXPECT_FALSE(cellHasIcon(1));
  EXPECT_EQ(cellHasIcon(2), GetParam().shown);
  EXPECT_EQ(cellText(0, kColIcon), "");
}

INSTANTIATE_TEST_SUITE_P(Protocols, ProfileWindowIcons,
                         testing::Values(IconCase{"lpd://127.0.0.1/q", true},
                                         IconCase{"dnssd://ZR450-9._printer._tcp.local./", true},
                                         IconCase{"ipp://127.0.0.1/q", false}),
                         [](const auto& info) { return caseName(info.param.uri); });

TEST_F(ProfileWindowTest, MissingIconFileLeavesTheColumnEmpty) {
  // A found entry is used because an unconfirmed one would have no icon whatever the path, and the
  // check would prove nothing.
  writeLists({profileItem(kStateFoundShown, "ON.ICC", "On")});
  open();
  control().setIconPath(sourcePath("tests/fixtures/dialogs/no-such-icon.icns"));
  EXPECT_FALSE(cellHasIcon(0));
}

TEST_F(ProfileWindowTest, ModalRunEndsWithTheWindowsOKButton) {
  writeLists({});
  // The control is built by hand and not shown yet, because showProfileManagementWindow() below is
  // the call under test. It must exist before the timer fires, since the lambda works through
  // control().
  control_ = std::make_unique<ProfileControl>();
  control_->setPMPrint(&settings_, &session_);
  ASSERT_TRUE(control_->loadWindow());
  // A zero timer fires once an event loop runs, which here is the loop of the modal window. The
  // steps have to be queued beforehand because the call below does not return until the window
  // closes.
  QTimer::singleShot(0, [this] {
    EXPECT_EQ(platform::modalWindow(), control().window());
    EXPECT_EQ(control().window()->title(), "Profile Management");
    click("_addButton");
    type("_fileNameEdit", "MODAL.ICC");
    click("_localOK");
    // This click ends the modal run; without it showProfileManagementWindow() would go on waiting.
    click("profileWindowOK");
  });
  control_->showProfileManagementWindow(nullptr);
  EXPECT_EQ(platform::modalWindow(), nullptr);
  FileLists f = readLists();
  ASSERT_EQ(f.rgb->iNum, 1);
  EXPECT_STREQ(f.rgb->litem[0].FileName, "MODAL.ICC");
}

}  // namespace
}  // namespace ZR_NS::test

namespace ZR_NS::test {
namespace {

class ProfileWindowWriters : public ProfileWindowTest,
                             public testing::WithParamInterface<const char*> {};

// Adds one entry under three kinds of connection and reads it back from the file. The expected
// fields are the same for each URI, so a connection whose write lost or altered a field of the new
// entry would fail here.
TEST_P(ProfileWindowWriters, AddedEntryReachesTheFileWhole) {
  setDeviceURI(GetParam());
  writeLists({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha")});
  open();
  click("_addButton");
  type("_fileNameEdit", "PROOF.ICC");
  type("_profileNameEdit", "Proof");
  click("_localOK");
  click("profileWindowOK");
  FileLists f = readLists();
  ASSERT_EQ(f.rgb->iNum, 2);
  const ProfileItem& added = f.rgb->litem[1];
  EXPECT_STREQ(added.FileName, "PROOF.ICC");
  EXPECT_STREQ(added.ProfileName, "Proof");
  EXPECT_EQ(added.iInMenu, kStateUnconfirmedShown);
  EXPECT_EQ(added.iIndexOnDevice, 501);
  EXPECT_EQ(added.iProfileClass, 2);
  EXPECT_EQ(added.iLocation, kLocationDisk);
}

INSTANTIATE_TEST_SUITE_P(Protocols, ProfileWindowWriters,
                         testing::Values("lpd://127.0.0.1/q", "usb://Vendor/ZR450-9",
                                         "pap://zone/ZR450-9"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return caseName(info.param);
                         });

}  // namespace
}  // namespace ZR_NS::test

namespace ZR_NS::test {
namespace {

// Names of 32 bytes or more once filled the field with no terminating zero,
// and a cut inside a character left a name that no longer reads as UTF-8.
TEST_F(ProfileWindowTest, StoredNamesKeepTheirTerminatorAndWholeCharacters) {
  writeLists({});
  open();
  click("_addButton");
  type("_fileNameEdit", "LONG.ICC");
  field("_profileNameEdit")->setText(QString(40, QLatin1Char('N')));
  click("_localOK");
  // The 40 letters are cut to 31, which leaves the last of the field's 32 bytes for the
  // terminating zero. The reference stays on slot 0 and is read again after the edit below.
  const ProfileItem& item = control().workingList(kClassRGB).litem[0];
  EXPECT_EQ(std::string(item.ProfileName), std::string(31, 'N'));

  // Adding left no row selected, so the new entry has to be selected before it can be edited.
  selectRow(0);
  click("_editButton");
  // Each of these characters takes 2 bytes in UTF-8, so 20 of them need 40. Of the 31 usable
  // bytes, 15 characters fill 30; the 16th would fit by its first byte only and must be dropped
  // whole.
  field("_profileNameEdit")->setText(QString::fromUtf8("\xC3\x84").repeated(20));
  click("_localOK");
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\xC3\x84";
  EXPECT_EQ(std::string(item.ProfileName), fifteen);
  // The last byte must be zero here too, although the name ends one byte earlier than the 31
  // letters did.
  EXPECT_EQ(item.ProfileName[kProfileNameBytes - 1], '\0');
}

}  // namespace
}  // namespace ZR_NS::test
