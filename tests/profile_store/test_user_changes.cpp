// The profile window's changes carried onto the file's list as another
// dialog left it: what the user did stays done, what the other did stays.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "profile_store/list_ops.h"
#include "profile_store/user_changes.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// An entry as "FILE[@card] STATE [PROFILE NAME]", on the disk unless marked.
ProfileItem entry(const std::string& text) {
  // The arrays start zeroed, so a text without a profile name, such as "A.ICC 3", leaves name
  // empty after sscanf stops at two fields. The widths of 63 leave one byte for the terminator.
  // The file name ends at the first blank, while the profile name runs to the end of the line and
  // may hold blanks.
  char file[64] = {}, name[64] = {};
  int state = 0;
  std::sscanf(text.c_str(), "%63s %d %63[^\n]", file, &state, name);
  std::string fileName = file;
  Location location = kLocationDisk;
  // "A.ICC@card 3" scans as file "A.ICC@card"; cutting at the mark leaves "A.ICC" with the card
  // location. The mark is notation only and must not reach FileName.
  if (const size_t at = fileName.find("@card"); at != std::string::npos) {
    fileName.erase(at);
    location = kLocationCard;
  }
  const std::string profileName = name;
  // Each entry gets the same device index 1, so the cases cannot tell entries apart by it; only
  // file name, location, state and profile name differ.
  return profile(1, state, fileName.c_str(), location, profileName.c_str());
}

// Appends in the order given, so the position in the vector is the row number that the actions
// use.
std::unique_ptr<ProfileList> listFrom(const std::vector<std::string>& entries) {
  auto list = emptyList();
  for (const std::string& e : entries) list->litem[list->iNum++] = entry(e);
  return list;
}

// Writes a list back in the notation entry() reads, so a result can be compared with the expected
// texts. The device index is left out, and a test that cares about it has to check it separately.
std::vector<std::string> describe(const ProfileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.iNum; ++i) {
    const ProfileItem& item = list.litem[i];
    std::string text = item.FileName;
    if (item.iLocation == kLocationCard) text += "@card";
    text += " " + std::to_string(profileStateNumber(item.iInMenu));
    // An empty name adds no trailing blank; otherwise "A.ICC 3" would come back as "A.ICC 3 " and
    // fail the comparison.
    if (item.ProfileName[0] != '\0') text += std::string(" ") + item.ProfileName;
    out.push_back(text);
  }
  return out;
}

// What the window does to its working list, keeping the origins in step.
class WindowSession {
 public:
  // Both lists are built separately from the same texts: read_ stays as the window opened it,
  // edited_ takes the changes, and the difference between them is what the user did.
  explicit WindowSession(const std::vector<std::string>& entries)
      : read_(listFrom(entries)), edited_(listFrom(entries)) {
    resetRowOrigins(&origins_);
  }
  void remove(int row) {
    // Takes the row count from before the deletion, so it has to come before the count is lowered
    // below.
    noteRowDeleted(&origins_, row, edited_->iNum);
    // Closes the gap and clears the slot that falls free: removing row 1 of three moves row 2 to
    // 1, empties slot 2 and leaves a count of 2.
    for (int i = row; i + 1 < edited_->iNum; ++i) edited_->litem[i] = edited_->litem[i + 1];
    edited_->litem[--edited_->iNum] = ProfileItem{};
  }
  void toggle(int row) { edited_->litem[row].iInMenu = inMenuToggled(edited_->litem[row].iInMenu); }
  void rename(int row, const char* name) {
    std::snprintf(edited_->litem[row].ProfileName, kProfileNameBytes, "%s", name);
  }
  // Leaves the origins alone, so the row still counts as the one read from the file under its old
  // name, not as a delete and an add.
  void refile(int row, const char* fileName) {
    std::snprintf(edited_->litem[row].FileName, kProfileNameBytes, "%s", fileName);
  }
  // The new row goes behind the last one with an index made from its slot: added to a list of one
  // entry, it gets slot 1 and index kAddedIndexBase + 1.
  void add(const char* fileName) {
    const int slot = edited_->iNum++;
    edited_->litem[slot] = profile(slot + kAddedIndexBase, kStateUnconfirmedShown, fileName);
    noteRowAdded(&origins_, slot);
  }
  // Changes the list passed in and leaves the session as it is.
  void applyTo(ProfileList* now) const { applyUserChanges(*read_, *edited_, origins_, now); }
  const ProfileList& edited() const { return *edited_; }

 private:
  std::unique_ptr<ProfileList> read_, edited_;
  RowOrigins origins_;
};

// One step of the user. The row counts in the list as the earlier steps left it: after row 1 of A,
// B, C is removed, a toggle of row 1 hits C. kAdd ignores the row, and kRemove and kToggle ignore
// the text.
struct Action {
  enum Kind { kRemove, kToggle, kRename, kRefile, kAdd } kind;
  int row;
  const char* text;
};

struct ChangeCase {
  const char* name;
  std::vector<std::string> read;  // the file as the window opened
  std::vector<Action> actions;    // what the user did in the window
  std::vector<std::string> now;   // the file as another dialog left it
  // Compared as a whole vector, so the order of the entries counts too.
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class UserChangesTest : public testing::TestWithParam<ChangeCase> {};

// Replays the actions on a session opened from c.read, applies them to a separately built list of
// the file's present state, and compares the outcome as text.
TEST_P(UserChangesTest, CarryOntoTheFileAsItIsNow) {
  const ChangeCase& c = GetParam();
  WindowSession session(c.read);
  for (const Action& a : c.actions) {
    switch (a.kind) {
      case Action::kRemove:
        session.remove(a.row);
        break;
      case Action::kToggle:
        session.toggle(a.row);
        break;
      case Action::kRename:
        session.rename(a.row, a.text);
        break;
      case Action::kRefile:
        session.refile(a.row, a.text);
        break;
      case Action::kAdd:
        session.add(a.text);
        break;
    }
  }
  auto now = listFrom(c.now);
  session.applyTo(now.get());
  EXPECT_EQ(describe(*now), c.expected);
  // The comparison above stops at iNum, so a delete that only lowered the count would pass it;
  // this loop catches an entry left behind the end.
  for (int i = now->iNum; i < kProfileSlots; ++i) {
    ASSERT_EQ(now->litem[i].iInMenu, kStateEmpty) << "slot " << i << " behind the list";
  }
}

using A = Action;
// States 1, 2 and 5 are hidden, and 3, 4 and 6 are their shown partners. A toggle carries over as
// "hide" or "show", not as a number: 3 hidden in the window turns the file's 4 into 2, and leaves
// a 1 alone because that is hidden already. Two toggles end where they began, so the file's state
// stands. An added profile that the file already holds keeps the file's state, as X.ICC keeps its
// 4 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserChangesTest,
    testing::Values(ChangeCase{"file unchanged gives the window's list",
                               {"A.ICC 3", "B.ICC 1", "C.ICC 6"},
                               {{A::kRemove, 1, ""}, {A::kToggle, 1, ""}, {A::kAdd, 0, "X.ICC"}},
                               {"A.ICC 3", "B.ICC 1", "C.ICC 6"},
                               {"A.ICC 3", "C.ICC 5", "X.ICC 6"}},
                    ChangeCase{"the other dialog's add stays beside the user's",
                               {"A.ICC 3"},
                               {{A::kAdd, 0, "X.ICC"}},
                               {"A.ICC 3", "Y.ICC 6"},
                               {"A.ICC 3", "Y.ICC 6", "X.ICC 6"}},
                    ChangeCase{"a profile both added is there once",
                               {},
                               {{A::kAdd, 0, "X.ICC"}},
                               {"X.ICC 6"},
                               {"X.ICC 6"}},
                    ChangeCase{"a delete removes the entry wherever it now lies",
                               {"A.ICC 3", "B.ICC 3", "C.ICC 3"},
                               {{A::kRemove, 1, ""}},
                               {"C.ICC 3", "B.ICC 3", "A.ICC 3", "D.ICC 6"},
                               {"C.ICC 3", "A.ICC 3", "D.ICC 6"}},
                    ChangeCase{"a delete takes the disk entry and leaves the card's",
                               {"A.ICC 3"},
                               {{A::kRemove, 0, ""}},
                               {"A.ICC@card 3", "A.ICC 3"},
                               {"A.ICC@card 3"}},
                    ChangeCase{"an edit of an entry the other deleted is dropped",
                               {"A.ICC 3", "B.ICC 3"},
                               {{A::kRename, 1, "New"}, {A::kToggle, 1, ""}},
                               {"A.ICC 3"},
                               {"A.ICC 3"}},
                    ChangeCase{"a rename keeps the other dialog's toggle",
                               {"A.ICC 3 Old"},
                               {{A::kRename, 0, "New"}},
                               {"A.ICC 1 Old"},
                               {"A.ICC 1 New"}},
                    ChangeCase{"a hidden entry stays hidden when a walk found it meanwhile",
                               {"A.ICC 3"},
                               {{A::kToggle, 0, ""}},
                               {"A.ICC 4"},
                               {"A.ICC 2"}},
                    ChangeCase{"a toggle the other made too is not undone",
                               {"A.ICC 3"},
                               {{A::kToggle, 0, ""}},
                               {"A.ICC 1"},
                               {"A.ICC 1"}},
                    ChangeCase{"two toggles of one entry change nothing",
                               {"A.ICC 3"},
                               {{A::kToggle, 0, ""}, {A::kToggle, 0, ""}},
                               {"A.ICC 1"},
                               {"A.ICC 1"}},
                    ChangeCase{"a new file name the other stored meanwhile keeps the old one",
                               {"E.ICC 6"},
                               {{A::kRefile, 0, "F.ICC"}, {A::kRename, 0, "n"}},
                               {"E.ICC 6", "F.ICC 6"},
                               {"E.ICC 6 n", "F.ICC 6"}},
                    ChangeCase{"a new file name reaches its entry",
                               {"E.ICC 6", "G.ICC 6"},
                               {{A::kRefile, 0, "F.ICC"}},
                               {"G.ICC 6", "E.ICC 6"},
                               {"G.ICC 6", "F.ICC 6"}},
                    ChangeCase{"equal entries are matched in their order",
                               {"A.ICC 3", "A.ICC 1"},
                               {{A::kRemove, 1, ""}},
                               {"A.ICC 3", "A.ICC 1", "D.ICC 6"},
                               {"A.ICC 3", "D.ICC 6"}},
                    ChangeCase{"an entry added and deleted again adds nothing",
                               {},
                               {{A::kAdd, 0, "X.ICC"}, {A::kRemove, 0, ""}},
                               {"Y.ICC 6"},
                               {"Y.ICC 6"}},
                    ChangeCase{"an unreadable file at the opening takes every row as added",
                               {},
                               {{A::kAdd, 0, "X.ICC"}},
                               {"W.ICC 2", "X.ICC 4"},
                               {"W.ICC 2", "X.ICC 4"}}),
    caseNameOf(&ChangeCase::name));

// The index follows the slot in the file's list, not the one in the window: X.ICC was row 1 there,
// but lands behind three entries in slot 3 and must carry kAddedIndexBase + 3.
TEST(UserChangesTest, AddedEntryTakesTheFirstFreeSlotWithItsIndexRenewed) {
  WindowSession session({"A.ICC 3"});
  session.add("X.ICC");
  // Pins the index before the change, so the last check shows that it was renewed and not right
  // from the start.
  ASSERT_EQ(session.edited().litem[1].iIndexOnDevice, kAddedIndexBase + 1);
  auto now = listFrom({"A.ICC 3", "Y.ICC 6", "Z.ICC 6"});
  session.applyTo(now.get());
  ASSERT_EQ(now->iNum, 4);
  EXPECT_STREQ(now->litem[3].FileName, "X.ICC");
  EXPECT_EQ(now->litem[3].iIndexOnDevice, kAddedIndexBase + 3);
}

// With every slot taken, the add must neither raise the count nor replace an entry.
TEST(UserChangesTest, AddToAListTheOtherFilledIsDropped) {
  WindowSession session({});
  session.add("X.ICC");
  auto now = emptyList();
  for (int i = 0; i < kProfileSlots; ++i) {
    // The names run F0.ICC, F1.ICC and so on, so none equals X.ICC and the add cannot be left out
    // as a duplicate.
    now->litem[i] = profile(i + 1, kStateEarlierShown, ("F" + std::to_string(i) + ".ICC").c_str());
  }
  now->iNum = kProfileSlots;
  session.applyTo(now.get());
  EXPECT_EQ(now->iNum, kProfileSlots);
  // The count alone would not show an entry overwritten by X.ICC.
  EXPECT_FALSE(listHoldsProfile(*now, profile(0, kStateUnconfirmedShown, "X.ICC")));
}

}  // namespace
}  // namespace ZR_NS::test
