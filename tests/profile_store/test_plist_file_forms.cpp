// Profile list files in the forms libplist reads and expat alone does not:
// a binary list (as Python's plistlib writes it), a character reference to
// a control character, text after the end of the list. Such a file was
// once read as damaged, and the next change wrote the new lists over it:
// adding one profile in the window left only that profile in the file.
#include <cstring>
#include <memory>
#include <string>

#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

struct FormCase {
  const char* name;
  const char* fixture;  // under tests/fixtures/profiles
};

class ProfileFileForm : public ProfileFileTest, public testing::WithParamInterface<FormCase> {};

struct Lists {
  ProfileList of[kClassCount];
};

// What the profile window reads when it opens: one class at a time.
std::unique_ptr<Lists> readAsTheWindowOpens() {
  auto l = std::make_unique<Lists>();
  std::memset(l.get(), 0, sizeof(Lists));
  for (int c = 0; c < kClassCount; ++c) {
    EXPECT_EQ(VXPListReadProfile_Dict(&l->of[c], kListClasses[c]), 0) << "class " << c;
  }
  return l;
}

TEST_P(ProfileFileForm, AddingAProfileKeepsEveryEntryTheFileHeld) {
  installFixture(GetParam().fixture);
  const auto before = readAsTheWindowOpens();
  for (int c = 0; c < kClassCount; ++c) ASSERT_GT(before->of[c].iNum, 0) << "class " << c;

  // The window's OK after one add to the simulation list.
  auto working = std::make_unique<Lists>(*before);
  ProfileList& sim = working->of[listClassNumber(kClassSIM)];
  sim.litem[sim.iNum] = profile(500 + sim.iNum, kStateUnconfirmedShown, "ADDED.ICC");
  ++sim.iNum;
  ASSERT_EQ(VXPListWriteProfile_All(&working->of[0], &working->of[1], &working->of[2]), 0);

  const auto after = readAsTheWindowOpens();
  for (int c = 0; c < kClassCount; ++c) {
    EXPECT_EQ(std::memcmp(&after->of[c], &working->of[c], sizeof(ProfileList)), 0)
        << "class " << c << " holds " << after->of[c].iNum << " entries, " << working->of[c].iNum
        << " expected";
  }
  // Written back in the store's own form, which every XML reader takes.
  EXPECT_TRUE(readFile(filePath()).starts_with("<?xml")) << "still the old form";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ProfileFileForm,
    testing::Values(FormCase{"a binary list from plistlib", "binary/complete.plist"},
                    FormCase{"a reference to a control character in a name",
                             "character_reference_to_a_control_character.plist"},
                    FormCase{"text after the end of the list", "text_after_the_list.plist"}),
    caseNameOf(&FormCase::name));

// The same file read through each reader: all three lists at once, one
// class, one class for a directly connected printer.
TEST_P(ProfileFileForm, ReadsTheSameListsAsItsXmlTwin) {
  installFixture(GetParam().fixture);
  auto ours = std::make_unique<Lists>();
  std::memset(ours.get(), 0, sizeof(Lists));
  ASSERT_EQ(VXPListReadProfile_All(&ours->of[0], &ours->of[1], &ours->of[2]), 0);
  auto direct = std::make_unique<ProfileList>();
  std::memset(direct.get(), 0, sizeof(ProfileList));
  EXPECT_EQ(VXPListReadProfile_Dict_Pap(direct.get(), kClassRGB), 0);
  EXPECT_GT(direct->iNum, 0);
  // A binary fixture is its XML namesake converted by plistlib.
  const std::string name = GetParam().fixture;
  if (!name.starts_with("binary/")) return;
  installFixture(name.substr(std::strlen("binary/")));
  auto xml = std::make_unique<Lists>();
  std::memset(xml.get(), 0, sizeof(Lists));
  ASSERT_EQ(VXPListReadProfile_All(&xml->of[0], &xml->of[1], &xml->of[2]), 0);
  EXPECT_EQ(std::memcmp(ours.get(), xml.get(), sizeof(Lists)), 0);
}

}  // namespace
}  // namespace ZR_NS::test
