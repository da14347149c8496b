// The tidy steps and the AppleTalk/USB merge.
#include <string>
#include <vector>

#include "profile_store/list_ops.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

// Reads the first n slots whatever the list's count says, so a test can also see the empty slots
// behind the last entry.
std::vector<int32_t> states(const ProfileList& list, int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(profileStateNumber(list.litem[i].iInMenu));
  return out;
}

// Walks up to iNum, so a comparison with the expected names checks the count and the order in one
// go; a wrong count gives a vector of another length.
std::vector<std::string> names(const ProfileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.iNum; ++i) out.emplace_back(list.litem[i].FileName);
  return out;
}

// Compares the whole slot byte by byte. A slot whose state is 0 but which still holds an old file
// name does not pass.
bool isZero(const ProfileItem& item) {
  const ProfileItem zero{};
  return std::memcmp(&item, &zero, sizeof zero) == 0;
}

// The entries in slots 0, 2 and 4 move to slots 0, 1 and 2 in their old order, and the slots they
// left become zero. The count stays 5 although three entries remain: padding moves entries and
// does not recount them.
TEST(PaddingTest, CompactsAndKeepsOrderAndCount) {
  auto list = emptyList();
  list->litem[0] = profile(1, 6, "A.ICC");
  list->litem[2] = profile(2, 2, "B.ICC");
  list->litem[4] = profile(3, 4, "C.ICC");
  list->iNum = 5;
  VXPListPaddingProfile_Dict(list.get());
  EXPECT_EQ(states(*list, 5), (std::vector<int32_t>{6, 2, 4, 0, 0}));
  EXPECT_STREQ(list->litem[1].FileName, "B.ICC");
  EXPECT_STREQ(list->litem[2].FileName, "C.ICC");
  EXPECT_TRUE(isZero(list->litem[3]));
  EXPECT_TRUE(isZero(list->litem[4]));
  EXPECT_EQ(list->iNum, 5);
}

// The list's count is still 0 here, so padding has to look through all kProfileSlots slots instead
// of stopping at iNum.
TEST(PaddingTest, EntryInTheLastSlotMovesToTheFront) {
  auto list = emptyList();
  list->litem[kProfileSlots - 1] = profile(9, 4, "LAST.ICC");
  VXPListPaddingProfile_Dict(list.get());
  EXPECT_STREQ(list->litem[0].FileName, "LAST.ICC");
  EXPECT_TRUE(isZero(list->litem[kProfileSlots - 1]));
}

// Only the slots an entry moves into or out of change: a stale empty slot
// behind the last entry keeps its file name, as a failed walk's marking left
// it for the merge's searches.
TEST(PaddingTest, StaleEmptySlotBehindTheLastEntryStaysAsItWas) {
  // A slot is empty by its state, not by its name. OLD.ICC with state 0 is overwritten by B.ICC
  // from slot 1, slot 1 is then zeroed, and slot 2 takes no part in a move, so it keeps GONE.ICC.
  auto list = emptyList();
  list->litem[0] = profile(1, 0, "OLD.ICC");
  list->litem[1] = profile(2, 2, "B.ICC");
  list->litem[2] = profile(3, 0, "GONE.ICC");
  list->iNum = 3;
  VXPListPaddingProfile_Dict(list.get());
  EXPECT_STREQ(list->litem[0].FileName, "B.ICC");
  EXPECT_TRUE(isZero(list->litem[1]));
  EXPECT_STREQ(list->litem[2].FileName, "GONE.ICC");
  EXPECT_EQ(list->litem[2].iInMenu, kStateEmpty);
  EXPECT_EQ(list->iNum, 3);
}

// One slot before and after cleaning and salvaging.
struct TidyCase {
  const char* name;
  // Index on the device before cleaning; 0 is the case of an entry that has none.
  int32_t index;
  const char* fileName;
  StateArgument state;
  int32_t cleanedIndex;  // after VXPListCleanProfile_Dict
  StateArgument cleanedState;
  int32_t cleanedCount;         // iNum after cleaning, from 3
  StateArgument salvagedState;  // after VXPListSalvage_Dict on the cleaned slot
};

class TidyTest : public testing::TestWithParam<TidyCase> {};

// Both steps run one after the other on the same slot, so the salvage half of a case starts from
// what cleaning left. The entry sits in slot 1 with a count of 3, which makes a removal visible as
// a count of 2.
TEST_P(TidyTest, CleanThenSalvage) {
  const TidyCase& c = GetParam();
  auto list = emptyList();
  list->litem[1] = profile(c.index, c.state, c.fileName);
  list->iNum = 3;
  VXPListCleanProfile_Dict(list.get());
  EXPECT_EQ(list->litem[1].iIndexOnDevice, c.cleanedIndex);
  EXPECT_EQ(list->litem[1].iInMenu, c.cleanedState.code);
  EXPECT_EQ(list->iNum, c.cleanedCount);
  // A lowered count means that the entry was removed. The slot must then be zero throughout, with
  // no name left for a later search to find.
  if (c.cleanedCount < 3) {
    EXPECT_TRUE(isZero(list->litem[1]));
  }
  VXPListSalvage_Dict(list.get());
  EXPECT_EQ(list->litem[1].iInMenu, c.salvagedState.code);
}

// With a name but no index, states 4 and 3 come out of cleaning as state 3 with index 501, and
// salvage then turns 3 into 6. States 2 and 6 without an index are cleared and the count drops
// from 3 to 2. An entry without a name is left alone by both steps. An indexed entry passes
// cleaning unchanged, and salvage moves it only from state 3 and only if it has a name.
INSTANTIATE_TEST_SUITE_P(
    StoreSlots, TidyTest,
    testing::Values(TidyCase{"no_index_shown_kept_as_unconfirmed", 0, "A.ICC", 4, 501, 3, 3, 6},
                    TidyCase{"no_index_earlier_shown", 0, "A.ICC", 3, 501, 3, 3, 6},
                    TidyCase{"no_index_hidden_cleared", 0, "A.ICC", 2, 0, 0, 2, 0},
                    TidyCase{"no_index_unconfirmed_cleared", 0, "A.ICC", 6, 0, 0, 2, 0},
                    TidyCase{"no_index_no_name_untouched", 0, "", 4, 0, 4, 3, 4},
                    TidyCase{"indexed_earlier_shown_salvaged", 7, "A.ICC", 3, 7, 3, 3, 6},
                    TidyCase{"indexed_found_untouched", 7, "A.ICC", 4, 7, 4, 3, 4},
                    TidyCase{"indexed_no_name_not_salvaged", 7, "", 3, 7, 3, 3, 3}),
    [](const testing::TestParamInfo<TidyCase>& info) { return info.param.name; });

// Salvage asks for an index as well as a name. This state is built by hand because cleaning would
// first have given such an entry an index, as the case no_index_earlier_shown shows.
TEST(SalvageTest, StateThreeWithoutIndexStays) {
  auto list = listOf({profile(0, 3, "A.ICC")});
  VXPListSalvage_Dict(list.get());
  EXPECT_EQ(list->litem[0].iInMenu, kStateEarlierShown);
}

// The AppleTalk/USB merge: file entries the caller neither has nor deleted
// come first.
struct MergeCase {
  const char* name;
  // What the list file holds before the merge.
  std::vector<ProfileItem> file;
  std::vector<ProfileItem> callers;
  // Profiles the caller removed; a file entry that matches one of them by name and location is
  // left out.
  std::vector<ProfileItem> deleted;
  // File names of the output in slot order, file entries before the caller's.
  std::vector<std::string> expected;
};

// Appends in the given order and counts as it goes. There is no check against kProfileSlots, so a
// case must not list more entries than that.
std::unique_ptr<ProfileList> listFrom(const std::vector<ProfileItem>& items) {
  auto list = emptyList();
  for (const ProfileItem& item : items) list->litem[list->iNum++] = item;
  return list;
}

class MergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, FileEntriesThenTheCallers) {
  auto file = listFrom(GetParam().file);
  auto callers = listFrom(GetParam().callers);
  auto deleted = listFrom(GetParam().deleted);
  auto out = emptyList();
  // A wrong starting count: the merge has to set the output's count itself. If it added to the old
  // one, names() would return far more entries than expected.
  out->iNum = 99;
  // The caller's list is the first argument although its entries come last in the output; the
  // file's list is the second.
  VXPListMapping_Pap(callers.get(), file.get(), out.get(), deleted.get());
  EXPECT_EQ(names(*out), GetParam().expected);
}

// File entries in states 2 and 4 are carried over, those in states 3, 5 and 6 are not. Two entries
// are the same profile when file name and location agree, with upper and lower case kept apart;
// the index plays no part. So BOTH.ICC appears twice in callers_entry_is_not_doubled: the one on
// the card comes from the file, the other from the caller.
INSTANTIATE_TEST_SUITE_P(
    StoreLists, MergeTest,
    testing::Values(MergeCase{"walked_entry_missing_from_caller_first",
                              {profile(1, 2, "WALK.ICC")},
                              {profile(2, 6, "MINE.ICC")},
                              {},
                              {"WALK.ICC", "MINE.ICC"}},
                    MergeCase{"unconfirmed_file_entry_never_kept",
                              {profile(1, 6, "OLD.ICC"), profile(2, 5, "OLD2.ICC"),
                               profile(3, 3, "OLD3.ICC")},
                              {profile(2, 6, "MINE.ICC")},
                              {},
                              {"MINE.ICC"}},
                    MergeCase{"deleted_entry_does_not_come_back",
                              {profile(1, 4, "GONE.ICC", kLocationCard), profile(2, 4, "KEEP.ICC")},
                              {},
                              {profile(1, 4, "GONE.ICC", kLocationCard)},
                              {"KEEP.ICC"}},
                    MergeCase{"deleted_on_other_location_is_another_profile",
                              {profile(1, 4, "SAME.ICC", kLocationDisk)},
                              {},
                              {profile(1, 4, "SAME.ICC", kLocationCard)},
                              {"SAME.ICC"}},
                    MergeCase{"callers_entry_is_not_doubled",
                              {profile(1, 4, "BOTH.ICC"), profile(2, 4, "BOTH.ICC", kLocationCard)},
                              {profile(1, 6, "BOTH.ICC")},
                              {},
                              {"BOTH.ICC", "BOTH.ICC"}},
                    MergeCase{"names_compare_case_sensitively",
                              {profile(1, 2, "case.icc")},
                              {profile(1, 6, "CASE.ICC")},
                              {},
                              {"case.icc", "CASE.ICC"}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// 300 file entries and 300 of the caller's compete for 500 slots. The file's fill slots 0 to 299,
// the caller's C0 to C199 fill 300 to 499, and C200 to C299 are dropped.
TEST(MergeCapacityTest, EntriesBeyondFiveHundredAreDroppedCallersLastFirst) {
  auto file = emptyList(), callers = emptyList(), deleted = emptyList(), out = emptyList();
  for (int i = 0; i < 300; ++i) {
    file->litem[i] = profile(i + 1, 2, ("F" + std::to_string(i)).c_str());
    callers->litem[i] = profile(i + 1, 6, ("C" + std::to_string(i)).c_str());
  }
  // The loop writes slots directly, so the counts are set by hand; the merge takes its entries
  // from them.
  file->iNum = callers->iNum = 300;
  VXPListMapping_Pap(callers.get(), file.get(), out.get(), deleted.get());
  EXPECT_EQ(out->iNum, kProfileSlots);
  EXPECT_STREQ(out->litem[299].FileName, "F299");
  EXPECT_STREQ(out->litem[300].FileName, "C0");
  EXPECT_STREQ(out->litem[499].FileName, "C199");
}

// A list handed over with a count above 500 was read beyond its slots.
TEST(MergeCapacityTest, CountOutOfRangeIsBoundedBySlots) {
  // The count of 100000 is cut to the slots there are, and the empty slots behind F.ICC add
  // nothing. The count of -3 stands for no entries, so C.ICC does not appear. The null fourth
  // argument means that nothing was deleted.
  auto file = listOf({profile(1, 2, "F.ICC")}), callers = listOf({profile(2, 6, "C.ICC")});
  file->iNum = 100000;
  callers->iNum = -3;
  auto out = emptyList();
  VXPListMapping_Pap(callers.get(), file.get(), out.get(), nullptr);
  EXPECT_EQ(names(*out), (std::vector<std::string>{"F.ICC"}));
}

// File entries go to the front, so F.ICC lands in the slot that held C.ICC. The merge must have
// taken the caller's entries before it writes the output, or C.ICC would be lost here.
TEST(MergeCapacityTest, OutputMayBeTheCallersList) {
  auto file = listOf({profile(1, 2, "F.ICC")}), callers = listOf({profile(2, 6, "C.ICC")});
  VXPListMapping_Pap(callers.get(), file.get(), callers.get(), nullptr);
  EXPECT_EQ(names(*callers), (std::vector<std::string>{"F.ICC", "C.ICC"}));
}

// Of the four stored entries, WALKED.ICC stays because the file has it in state 2, DELETED.ICC is
// on the deleted list, STALE.ICC is in state 6 and the caller does not have it, and SEEN.ICC comes
// from the caller's list instead of the file's.
TEST_F(ProfileFileTest, DirectConnectionWriterKeepsTheWalkResults) {
  auto rgb = emptyList(), sim = emptyList();
  auto dst = listOf({profile(1, 2, "WALKED.ICC"), profile(2, 4, "DELETED.ICC"),
                     profile(3, 6, "STALE.ICC"), profile(4, 4, "SEEN.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);

  auto mine = listOf({profile(4, 6, "SEEN.ICC"), profile(504, 6, "HAND.ICC", kLocationCard)});
  auto deleted = listOf({profile(2, 4, "DELETED.ICC")});
  auto none = emptyList();
  // The three lists of the caller come first, then the three deleted lists in the same order of
  // classes.
  ASSERT_EQ(VXPListWriteProfile_All_Pap(rgb.get(), sim.get(), mine.get(), none.get(), none.get(),
                                        deleted.get()),
            0);
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassDST), 0);
  EXPECT_EQ(names(*back), (std::vector<std::string>{"WALKED.ICC", "SEEN.ICC", "HAND.ICC"}));
}

// With no file to merge with, the writer stores the caller's lists as they are and reports
// success. The deleted lists may be null.
TEST_F(ProfileFileTest, DirectConnectionWriterWithoutAFileWritesTheCallersLists) {
  auto rgb = listOf({profile(1, 6, "R.ICC")}), sim = emptyList(), dst = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All_Pap(rgb.get(), sim.get(), dst.get(), nullptr, nullptr, nullptr),
            0);
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassRGB), 0);
  EXPECT_EQ(names(*back), (std::vector<std::string>{"R.ICC"}));
}

}  // namespace
}  // namespace ZR_NS::test
