// Merging the walk spool into the profile list file.
#include <gtest/gtest.h>

#include <cstring>

#include "profile_store/plist_file.h"
#include "profile_store/spool_merge.h"
#include "support/case_names.h"
#include "support/test_env.h"
#include "test_merge_fixture.h"

namespace ZR_NS::test {
namespace {

// One state before marking, and what it becomes after a successful walk and after any other
// result.
struct MarkCase {
  StateArgument before;
  StateArgument afterSuccess;
  StateArgument afterFailure;
};

class MarkTest : public testing::TestWithParam<MarkCase> {};

// All 500 slots are filled while the count says 17. Checking slots 0 and 499 shows that marking
// goes through the slots and does not stop at the count.
TEST_P(MarkTest, MovesEverySlot) {
  auto list = std::make_unique<ProfileList>();
  for (ProfileItem& item : list->litem) item = entry(3, GetParam().before, "A.ICC");
  list->iNum = 17;
  // Copied before the first marking, which changes its list in place; both runs need the same
  // start.
  auto failed = std::make_unique<ProfileList>(*list);
  vDeleteMIBprofilesTemporary(kWalkSucceeded, list.get());
  // A result of 7 takes the failure path: what is not kWalkSucceeded counts as a failed walk.
  vDeleteMIBprofilesTemporary(7, failed.get());
  EXPECT_EQ(GetParam().afterSuccess.code, list->litem[0].iInMenu);
  EXPECT_EQ(GetParam().afterSuccess.code, list->litem[499].iInMenu);
  EXPECT_EQ(GetParam().afterFailure.code, failed->litem[0].iInMenu);
  EXPECT_EQ(GetParam().afterFailure.code, failed->litem[499].iInMenu);
  // Only the state moves.
  EXPECT_EQ(17, failed->iNum);
  // This also holds where the failure set the state to 0. The slot then counts as empty but can
  // still be found by its name, and the merge after a failed walk depends on that.
  EXPECT_STREQ("A.ICC", failed->litem[499].FileName);
}

// Success turns found into earlier, 2 to 1 and 4 to 3, so that the rows of the new walk can
// confirm the entries again. Failure empties 1 and 2, which only a walk vouched for, and turns 4
// into 6, which keeps the menu entry as unconfirmed. States 3, 5 and 6 stay, and so does the
// unknown 9.
INSTANTIATE_TEST_SUITE_P(States, MarkTest,
                         testing::Values(MarkCase{0, 0, 0}, MarkCase{1, 1, 0}, MarkCase{2, 1, 0},
                                         MarkCase{3, 3, 3}, MarkCase{4, 3, 6}, MarkCase{5, 5, 5},
                                         MarkCase{6, 6, 6}, MarkCase{9, 9, 9}),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                           return stateName(info.param.before.code);
                         });

// State of the entry in the list before a spooled row matches it, and after.
struct FoundCase {
  StateArgument found;
  StateArgument becomes;
};

class DetailTest : public testing::TestWithParam<FoundCase> {
 protected:
  // Empties the spool, which is one global list shared by the tests. Without this, rows and the
  // count of an earlier test would still be there.
  void SetUp() override { vSpoolPlist(nullptr, 0, nullptr, 1); }
};

// The spool helper counts rows from 1 and vRestructDetail counts slots from 0, so row 1 is handed
// over as 0. The count must stay 1, because the row matches the entry and is not added a second
// time.
TEST_P(DetailTest, ConfirmsTheFoundEntry) {
  spoolRow(1, entry(8, 0, "P.ICC"));
  auto list = std::make_unique<ProfileList>();
  append(list.get(), entry(8, GetParam().found, "P.ICC"));
  vRestructDetail(0, list.get());
  EXPECT_EQ(GetParam().becomes.code, list->litem[0].iInMenu);
  EXPECT_EQ(1, list->iNum);
}

// Hidden entries in states 1 and 5 become 2, shown ones in states 3 and 6 become 4, so a match
// confirms an entry without changing whether it is shown. States 2 and 4 are already confirmed.
// State 0 stays 0: a slot emptied after a failed walk still matches by name, and the row neither
// revives it nor is added elsewhere.
INSTANTIATE_TEST_SUITE_P(States, DetailTest,
                         testing::Values(FoundCase{1, 2}, FoundCase{5, 2}, FoundCase{3, 4},
                                         FoundCase{6, 4}, FoundCase{0, 0}, FoundCase{2, 2},
                                         FoundCase{4, 4}),
                         [](const testing::TestParamInfo<FoundCase>& info) {
                           return stateName(info.param.found.code);
                         });

// Name and location together identify a profile. The row does not confirm the entry on the disk;
// it is added behind it as found and hidden.
TEST_F(DetailTest, SameNameOnAnotherMediumIsAnotherProfile) {
  spoolRow(1, entry(8, 0, "P.ICC", kLocationCard));
  auto list = std::make_unique<ProfileList>();
  append(list.get(), entry(8, kStateEarlierHidden, "P.ICC", kLocationDisk));
  vRestructDetail(0, list.get());
  EXPECT_EQ(kStateEarlierHidden, list->litem[0].iInMenu);
  ASSERT_EQ(2, list->iNum);
  EXPECT_EQ(kLocationCard, list->litem[1].iLocation);
  EXPECT_EQ(kStateFoundHidden, list->litem[1].iInMenu);
}

// The list has a hole at slot 1 and a count of 2. The row must land in the hole, not at the slot
// the count points to, where it would overwrite B.ICC. The driver value 7 and class 2 show that
// the whole row is copied; only the state is set anew.
TEST_F(DetailTest, NewRowIsCopiedWholeIntoTheFirstEmptySlot) {
  ProfileItem row = entry(8, 0, "NEW.ICC", kLocationCard, 2);
  row.iDriver = 7;
  spoolRow(4, row);
  auto list = std::make_unique<ProfileList>();
  list->litem[0] = entry(1, kStateFoundShown, "A.ICC");
  list->litem[2] = entry(2, kStateFoundShown, "B.ICC");
  list->iNum = 2;
  vRestructDetail(3, list.get());
  const ProfileItem& added = list->litem[1];
  EXPECT_STREQ("NEW.ICC", added.FileName);
  EXPECT_EQ(kStateFoundHidden, added.iInMenu);
  EXPECT_EQ(7, added.iDriver);
  EXPECT_EQ(2, added.iProfileClass);
  EXPECT_EQ(3, list->iNum);
}

// With every slot taken, the row is dropped without a trace: the list, its count included, is the
// same byte for byte as before.
TEST_F(DetailTest, FullListDropsTheRow) {
  spoolRow(1, entry(8, 0, "NEW.ICC"));
  auto list = std::make_unique<ProfileList>();
  for (int i = 0; i < kProfileSlots; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d.ICC", i);
    append(list.get(), entry(i + 1, kStateFoundShown, name));
  }
  auto before = std::make_unique<ProfileList>(*list);
  vRestructDetail(0, list.get());
  EXPECT_EQ(0, std::memcmp(before.get(), list.get(), sizeof(ProfileList)));
}

class MergeTest : public MergeFileTest {};

// The file E1 (state 1), E2 (4), E3 (6); the walk finds E1, E3 and E4.
void addE1E3(ThreeLists* lists) {
  append(&lists->rgb, entry(1, kStateEarlierHidden, "E1.ICC"));
  append(&lists->rgb, entry(2, kStateFoundShown, "E2.ICC"));
  append(&lists->rgb, entry(3, kStateUnconfirmedShown, "E3.ICC"));
}

// Marking turns E2 from 4 into 3 and leaves E1 at 1 and E3 at 6. The rows then lift E1 to 2 and E3
// to 4 and add E4 as 2. No row names E2, so salvage turns its 3 into 6 and it stays in the menus
// as unconfirmed.
TEST_F(MergeTest, SuccessfulWalkConfirmsAddsAndSalvages) {
  auto lists = std::make_unique<ThreeLists>();
  addE1E3(lists.get());
  store(*lists);
  spoolRow(1, entry(1, 0, "E1.ICC"));
  spoolRow(2, entry(3, 0, "E3.ICC"));
  spoolRow(3, entry(4, 0, "E4.ICC"));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  ASSERT_EQ(4, after->rgb.iNum);
  EXPECT_EQ(kStateFoundHidden, findEntry(after->rgb, "E1.ICC")->iInMenu);
  EXPECT_EQ(kStateUnconfirmedShown, findEntry(after->rgb, "E2.ICC")->iInMenu);
  EXPECT_EQ(kStateFoundShown, findEntry(after->rgb, "E3.ICC")->iInMenu);
  EXPECT_EQ(kStateFoundHidden, findEntry(after->rgb, "E4.ICC")->iInMenu);
  EXPECT_EQ(0, after->sim.iNum);
  EXPECT_EQ(0, after->dst.iNum);
}

// Marking empties E1 and E5, turns E2 from 4 into 6 and leaves E3 at 6, so two entries remain.
TEST_F(MergeTest, FailedWalkDropsWalkResultsAndKeepsMenuEntries) {
  auto lists = std::make_unique<ThreeLists>();
  addE1E3(lists.get());
  append(&lists->rgb, entry(5, kStateFoundHidden, "E5.ICC"));
  store(*lists);
  // Rows spooled before the failure do not bring back what the marking dropped.
  spoolRow(1, entry(1, 0, "E1.ICC"));
  // The answer tells whether the merge could store its result, not how the walk went, so it is 0
  // here too.
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkFailed));
  auto after = readBack();
  ASSERT_EQ(2, after->rgb.iNum);
  EXPECT_EQ(nullptr, findEntry(after->rgb, "E1.ICC"));
  EXPECT_EQ(nullptr, findEntry(after->rgb, "E5.ICC"));
  EXPECT_EQ(kStateUnconfirmedShown, findEntry(after->rgb, "E2.ICC")->iInMenu);
  EXPECT_EQ(kStateUnconfirmedShown, findEntry(after->rgb, "E3.ICC")->iInMenu);
}

// A profile class and the number of entries expected in each list afterwards.
struct RouteCase {
  int32_t profileClass;
  int rgb, sim, dst;
};

class MergeRoutes : public MergeFileTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(MergeRoutes, ClassChoosesTheLists) {
  spoolRow(1, entry(1, 0, "ROUTE.ICC", kLocationDisk, GetParam().profileClass));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  EXPECT_EQ(GetParam().rgb, after->rgb.iNum);
  EXPECT_EQ(GetParam().sim, after->sim.iNum);
  EXPECT_EQ(GetParam().dst, after->dst.iNum);
}

// Classes 1 and 2 go to the RGB list, class 3 goes to both the SIM and the DST list, and rows of
// class 0 or 4 are dropped without an error.
INSTANTIATE_TEST_SUITE_P(Classes, MergeRoutes,
                         testing::Values(RouteCase{1, 1, 0, 0}, RouteCase{2, 1, 0, 0},
                                         RouteCase{3, 0, 1, 1}, RouteCase{0, 0, 0, 0},
                                         RouteCase{4, 0, 0, 0}),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                           return "class_" + numberName(info.param.profileClass);
                         });

// The text in what gives the case its name and appears in the failure message.
struct RefusedRow {
  const char* what;
  const char* fileName;
  LocationArgument location;
};

class MergeRefuses : public MergeFileTest, public testing::WithParamInterface<RefusedRow> {};

// A refused row is skipped and the merge still answers 0. The row has the default class 1, which
// would lead to the RGB list, so looking at that list is enough.
TEST_P(MergeRefuses, RowNeverReachesTheLists) {
  spoolRow(1, entry(1, 0, GetParam().fileName, GetParam().location));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  EXPECT_EQ(0, readBack()->rgb.iNum) << GetParam().what;
}

// The rows with location 3 and 0 carry a good file name, so it is the location that refuses them.
// ABC.ICC2 fails for its four characters after the dot, the others for a blank or for having no
// name.
INSTANTIATE_TEST_SUITE_P(Rows, MergeRefuses,
                         testing::Values(RefusedRow{"location 3", "GOOD.ICC", 3},
                                         RefusedRow{"location 0", "GOOD.ICC", 0},
                                         RefusedRow{"four after the dot", "ABC.ICC2", 4},
                                         RefusedRow{"blank", "A B.ICC", 4},
                                         RefusedRow{"empty name", "", 5}),
                         caseNameOf(&RefusedRow::what));

// The name check covers stored entries as well as rows. Once the bad one is gone, GOOD.ICC moves
// from slot 1 to slot 0. No row confirms it, so its state goes from 4 over 3 to 6.
TEST_F(MergeTest, StoredBadNameIsRemovedAndTheListCompacted) {
  auto lists = std::make_unique<ThreeLists>();
  append(&lists->sim, entry(1, kStateFoundShown, "BAD NAME.ICC", kLocationDisk, 3));
  append(&lists->sim, entry(2, kStateFoundShown, "GOOD.ICC", kLocationDisk, 3));
  store(*lists);
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  ASSERT_EQ(1, after->sim.iNum);
  EXPECT_STREQ("GOOD.ICC", after->sim.litem[0].FileName);
  EXPECT_EQ(kStateUnconfirmedShown, after->sim.litem[0].iInMenu);
}

// Three rows give a count of 3, so the merge looks at slots 0 to 2. Slot 2 is empty and is
// skipped, and row 5 sits in slot 4, beyond the count.
TEST_F(MergeTest, RowsOneTwoAndFiveMergeOnlyTheFirstTwo) {
  spoolRow(1, entry(1, 0, "ROW1.ICC"));
  spoolRow(2, entry(2, 0, "ROW2.ICC"));
  spoolRow(5, entry(5, 0, "ROW5.ICC"));
  ASSERT_EQ(3, PlistForSpool.iNum);
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  EXPECT_EQ(2, after->rgb.iNum);
  EXPECT_NE(nullptr, findEntry(after->rgb, "ROW1.ICC"));
  EXPECT_NE(nullptr, findEntry(after->rgb, "ROW2.ICC"));
  EXPECT_EQ(nullptr, findEntry(after->rgb, "ROW5.ICC"));
}

// Class 3 sends each row to two lists. In both, the second row finds the entry made by the first
// and leaves it as it is, so the index stays 1 and does not become 2.
TEST_F(MergeTest, PrinterListingAProfileTwiceGivesOneEntry) {
  spoolRow(1, entry(1, 0, "TWICE.ICC", kLocationDisk, 3));
  spoolRow(2, entry(2, 0, "TWICE.ICC", kLocationDisk, 3));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  EXPECT_EQ(1, after->sim.iNum);
  EXPECT_EQ(1, after->dst.iNum);
  EXPECT_EQ(1, after->sim.litem[0].iIndexOnDevice);
}

// A file that cannot be read does not stop the merge: it starts from empty lists and writes a new
// file over the old one.
TEST_F(MergeTest, UnreadableFileIsReplacedByTheWalkedProfiles) {
  writeFile(home_ + "/Library/Preferences/" + std::string(kVendorPrefix) + kProfileFileSuffix,
            "not a property list");
  spoolRow(1, entry(1, 0, "FRESH.ICC", kLocationCard, 3));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  auto after = readBack();
  ASSERT_EQ(1, after->dst.iNum);
  EXPECT_EQ(kStateFoundHidden, after->dst.litem[0].iInMenu);
  EXPECT_EQ(kLocationCard, after->dst.litem[0].iLocation);
}

// The row is added as found and hidden, and cleaning then clears it, since a hidden entry needs an
// index. A shown entry would be given one and kept.
TEST_F(MergeTest, RowWithoutIndexIsNotKeptUnlessInTheMenus) {
  spoolRow(1, entry(0, 0, "NOINDEX.ICC"));
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  EXPECT_EQ(0, readBack()->rgb.iNum);
}

TEST_F(MergeTest, CountPastTheSpoolDoesNotReadBeyondIt) {
  // An agent repeating column 1 made the count exceed the 500 slots.
  spoolRow(1, entry(1, 0, "ONE.ICC"));
  // The merge must stop at the last of the 500 slots whatever the count says. The empty slots
  // behind row 1 add nothing, so one entry results.
  PlistForSpool.iNum = 100000;
  ASSERT_EQ(0, vRestructPlistSpool2Current(kWalkSucceeded));
  EXPECT_EQ(1, readBack()->rgb.iNum);
}

// Path and content are taken before the home changes, so the last check looks at the file stored
// first and not at one below the new home.
TEST_F(MergeTest, UnwritableFolderAnswersMinusOneAndLeavesTheFile) {
  auto lists = std::make_unique<ThreeLists>();
  append(&lists->rgb, entry(1, kStateFoundShown, "KEEP.ICC"));
  store(*lists);
  const std::string path = profileListPath();
  const std::string before = readFile(path);
  // A preferences folder that is a file: nothing can be written below it.
  setenv("ZR450_HOME", (home_ + "/missing-home").c_str(), 1);
  writeFile(home_ + "/missing-home", "");
  spoolRow(1, entry(2, 0, "NEW.ICC"));
  EXPECT_EQ(-1, vRestructPlistSpool2Current(kWalkSucceeded));
  EXPECT_EQ(before, readFile(path));
}

}  // namespace
}  // namespace ZR_NS::test
