// Profile menus: stored profiles after the PPD's choices, the digit-pair
// encoding, and a selected profile recorded in the print settings and found
// again after the menus are rebuilt.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "option_model/digit_pair.h"
#include "option_model/pde_common.h"
#include "platform/print_core.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/profile_file_snapshot.h"
#include "profile_store/test_plist_file_fixture.h"
#include "support/case_names.h"
#include "table_fixture.h"

namespace ZR_NS::test {
namespace {

using platform::Value;
using platform::ValueRef;

// Follows profiles from a list file into pop-up menus, and from a selected menu item into stored
// settings and back. The menu code appends the shown profiles after the PPD's choices. Recording
// one writes its encoded device path under the option keyword plus "CustomFilename" and a marker
// under the keyword plus "Custom". Restoring decodes the path and searches the current list for
// it, so the position can change between the two. Tests therefore store a list before they build
// menus or look a profile up.
constexpr const char* kDestinationKey = "VXImageDestinationProfile";
// A recorded path is one of these folders with the file name appended directly, hence the slash at
// the end. The folder is what separates a card profile from a disk profile of the same name.
constexpr const char* kCardFolder = "/ataCf1a/data/USfiles/Profiles/";
constexpr const char* kDiskFolder = "/ata1a/data/USfiles/Profiles/";

// --- digit pairs ---

struct PairCase {
  // A std::string rather than a C string, because one case holds a zero byte.
  std::string bytes;
  std::string text;
};

class DigitPairTest : public testing::TestWithParam<PairCase> {};

// Each byte becomes two characters, high half first, each half added to '0'. The slash is 0x2F: 2
// gives '2' and 15 gives 0x3F, '?'. The letter Z is 0x5A: 5 gives '5' and 10 gives 0x3A, ':'.
TEST_P(DigitPairTest, EncodesAndDecodes) {
  EXPECT_EQ(encodeDigitPairs(GetParam().bytes), GetParam().text);
  EXPECT_EQ(decodeDigitPairs(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, DigitPairTest,
                         testing::Values(PairCase{"/", "2?"}, PairCase{"Z", "5:"},
                                         PairCase{std::string(1, '\0'), "00"},
                                         PairCase{"\xFF", "??"}, PairCase{"", ""},
                                         PairCase{"A.ICC", "412>494343"}),
                         [](const auto& info) { return spelledCaseName(info.param.bytes); });

// The decoder refuses nothing: malformed text still gives bytes, by the same arithmetic as
// well-formed text.
TEST(DigitPairDecodeTest, OddLengthAndForeignCharacters) {
  // The last character pairs with the terminating zero: 0x60 - 0x30.
  EXPECT_EQ(decodeDigitPairs("2?6"), "/0");
  // Characters outside the digits wrap modulo 256: 0x110 + 0x12.
  EXPECT_EQ(decodeDigitPairs("AB"), "\x22");
}

TEST(DigitPairDecodeTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string text = encodeDigitPairs(all);
  // Two characters for each of the 256 bytes make 512. The zero byte is among them, so neither
  // direction may stop at it.
  EXPECT_EQ(text.size(), 512u);
  // The sixteen characters run from '0' (0x30) to '?' (0x3F) without a gap, which is why ten to
  // fifteen appear as punctuation and not as letters.
  EXPECT_EQ(text.find_first_not_of("0123456789:;<=>?"), std::string::npos);
  EXPECT_EQ(decodeDigitPairs(text), all);
}

TEST(DigitPairDecodeTest, CardPathOfTheExample) {
  // Sixteen characters cover the first eight bytes of the path, "/ataCf1a".
  EXPECT_EQ(encodeDigitPairs(std::string(kCardFolder) + "PROFILE.ICC").substr(0, 16),
            "2?61746143663161");
}

// --- menus and records over the real profile list file ---

class ProfileMenuTest : public ProfileFileTest {
 protected:
  void SetUp() override {
    ProfileFileTest::SetUp();
    // Opened once and kept for the life of the process. It is registered by plain pointer, so it
    // has to outlive the registration made for each test.
    static const std::unique_ptr<platform::Bundle> bundle =
        platform::Bundle::open(sourcePath("tests/fixtures/profiles/bundle"));
    ASSERT_TRUE(bundle);
    platform::Bundle::setBundleForClass(bundle.get());
  }
  void TearDown() override {
    // Unregistered so that later suites do not pick up these strings; the base fixture is taken
    // down last, in reverse of SetUp.
    platform::Bundle::setBundleForClass(nullptr);
    ProfileFileTest::TearDown();
  }

  static void store(const ProfileList& rgb, const ProfileList& sim, const ProfileList& dst) {
    // The lists go in the order RGB, simulation, destination. A failed assertion here returns from
    // this helper, not from the calling test.
    ASSERT_EQ(VXPListWriteProfile_All(&rgb, &sim, &dst), 0);
  }
  static void storeDestinations(std::initializer_list<ProfileItem> items) {
    // The other two classes are written as empty lists instead of being left out, because a file
    // that lacks a class builds no menu.
    auto none = emptyList();
    store(*none, *none, *listOf(items));
  }

  // A pop-up holding the PPD choices' titles, its record and the end record.
  struct OneRecord {
    std::unique_ptr<platform::PopUpButton> popUp = platform::PopUpButton::create();
    // The record in the table points at this member and at the pop-up, so the structure has to
    // stay where it was built for as long as the record is used.
    ChoiceArray choices;
    PDEControlItem table[2];
    OneRecord(ProfileFlag flag, const char* ppdKey, std::vector<std::string> keywords) {
      for (const std::string& k : keywords) {
        popUp->addItemWithTitle(k);
        // The first keyword serves as the option's default, and each keyword doubles as its own
        // shown text.
        choices.push_back({ppdKey, keywords.front(), k, k, kConflictFalse});
      }
      // A copy of this record in another table still drives the same pop-up, which one test below
      // relies on. The keyword is kept as a pointer, so callers pass constants.
      table[0] = {popUp.get(), kKindPopUp, ppdKey, nullptr, nullptr, "", flag, &choices};
      // The table functions get no length; this record marks where the table stops.
      table[1] = kEndRecord;
    }
    PDEControlItem* record() { return &table[0]; }
    std::vector<std::string> titles() const {
      std::vector<std::string> out;
      for (int32_t i = 0; i < popUp->numberOfItems(); ++i)
        out.push_back(popUp->itemTitleAtIndex(i));
      return out;
    }
  };

  static std::string stored(const ValueRef& dict, const std::string& key) {
    ValueRef v = dict->get(key);
    return v && v->isString() ? v->stringValue() : "<none>";
  }
};

TEST_F(ProfileMenuTest, ShownStatesBecomeItemsAfterThePPDChoices) {
  // States 4, 6 and 3 are shown and state 5 is not, so D2 gets no menu item.
  storeDestinations({profile(1, 4, "D1.ICC"), profile(2, 5, "D2.ICC"), profile(3, 6, "D3.ICC"),
                     profile(4, 3, "D4.ICC")});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto", "Photographic"});
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), 0);
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Auto", "Photographic", "D1.ICC() Festplatte",
                                                  "D3.ICC() Festplatte", "D4.ICC() Festplatte"}));
  // The third entry is the second listed profile.
  ValueRef dict = Value::dictionary();
  // Positions count the shown profiles from 1. D2 takes none, so position 2 is D3 although it
  // stands third in the file.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 2), 0);
  EXPECT_EQ(decodeDigitPairs(stored(dict, "VXImageDestinationProfileCustomFilename")),
            std::string(kDiskFolder) + "D3.ICC");
}

// One profile's names and location, with the menu title they should make.
struct TitleCase {
  const char* name;
  const char* fileName;
  const char* profileName;
  Location location;
  const char* title;
};

class ProfileTitleTest : public ProfileMenuTest, public testing::WithParamInterface<TitleCase> {};

// The title is the file name, the profile name in parentheses, then a space and the translated
// location. The single PPD choice fills index 0, so the profile is at index 1.
TEST_P(ProfileTitleTest, FileNameProfileNameAndLocation) {
  const TitleCase& c = GetParam();
  storeDestinations({profile(1, 4, c.fileName, c.location, c.profileName)});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), 0);
  ASSERT_EQ(r.popUp->numberOfItems(), 2);
  EXPECT_EQ(r.popUp->itemTitleAtIndex(1), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ProfileTitleTest,
    testing::Values(
        TitleCase{"disk", "A.ICC", "Office", kLocationDisk, "A.ICC(Office) Festplatte"},
        TitleCase{"card", "B.ICC", "Proof", kLocationCard, "B.ICC(Proof) Speicherkarte"},
        TitleCase{"no_location_name", "C.ICC", "Other", locationOfNumber(3), "C.ICC(Other)"},
        TitleCase{"utf8_names", "\xC3\x84.ICC", "\xE2\x82\xAC", kLocationCard,
                  "\xC3\x84.ICC(\xE2\x82\xAC) Speicherkarte"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

struct FlagCase {
  ProfileFlag flag;
  const char* firstTitle;
};

class ProfileFlagTest : public ProfileMenuTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(ProfileFlagTest, FlagPicksTheList) {
  // Each list holds one profile with a distinct name, so the appended title tells which list was
  // read. Location 3 has no name, which leaves the titles ending in "()".
  store(*listOf({profile(1, 4, "RGB.ICC", 3)}), *listOf({profile(1, 4, "SIM.ICC", 3)}),
        *listOf({profile(1, 4, "DST.ICC", 3)}));
  // The keyword is a made-up one, to show that the flag alone picks the list.
  OneRecord r(GetParam().flag, "VXSomething", {"Auto"});
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), 0);
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Auto", GetParam().firstTitle}));
}

INSTANTIATE_TEST_SUITE_P(Flags, ProfileFlagTest,
                         testing::Values(FlagCase{kFlagRGBSource, "RGB.ICC()"},
                                         FlagCase{kFlagDestination, "DST.ICC()"},
                                         FlagCase{kFlagSimulation, "SIM.ICC()"}),
                         [](const auto& info) { return caseName(info.param.firstTitle); });

// One reading of the file serves a host call, but a change this process
// makes meanwhile (under the file's lock, as a merge or the window's OK
// does) is seen by the menus and stored choices built after it.
TEST_F(ProfileMenuTest, HostCallsReadingSeesTheFileAsThisProcessChangedIt) {
  storeDestinations({profile(1, 4, "D1.ICC")});
  // This object opens a reading that lasts until the end of the test.
  const ProfileFileReading reading;
  OneRecord before(kFlagDestination, kDestinationKey, {"Auto"});
  // Building a menu first makes the reading load the file, so the change below has something
  // already read to supersede.
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(before.table), 0);
  {
    // The lock is held just around the write and released by the closing brace, before the next
    // menu is built.
    const ProfileFileLock lock;
    ASSERT_TRUE(lock.acquired());
    storeDestinations({profile(1, 4, "D1.ICC"), profile(2, 4, "D2.ICC")});
  }
  OneRecord after(kFlagDestination, kDestinationKey, {"Auto"});
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(after.table), 0);
  EXPECT_EQ(after.titles(),
            (std::vector<std::string>{"Auto", "D1.ICC() Festplatte", "D2.ICC() Festplatte"}));
  ValueRef dict = Value::dictionary();
  // D2 exists only in the new file. Recording position 2 and finding it again shows that both
  // calls see the change, not the menus alone.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfile(after.record(), dict, 2), 0);
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(after.record(), dict), 2);
}

// Within a reading, as outside one, a file that lacks a class builds no
// menu, and a class it holds is still found for a stored choice.
TEST_F(ProfileMenuTest, HostCallsReadingOfAFileLackingAClassAnswersAsEachRead) {
  // The file has no destination class, yet the record asks for the RGB list. Building menus needs
  // the whole file to be complete; looking up a stored path needs just the record's own class.
  installFixture("missing_dst.plist");
  for (int scoped = 0; scoped < 2; ++scoped) {
    std::optional<ProfileFileReading> reading;
    // The optional opens a reading on the second pass alone, so the same checks run without one
    // and then with one.
    if (scoped) reading.emplace();
    OneRecord r(kFlagRGBSource, "VXImageRGBSource", {"Auto"});
    EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), -1) << scoped;
    EXPECT_EQ(r.popUp->numberOfItems(), 1) << scoped;
    ValueRef dict = Value::dictionary();
    // The path is written by hand, because the file's own profile has to be found without a menu
    // having been built.
    dict->set("VXImageRGBSourceCustomFilename",
              Value::string(encodeDigitPairs(std::string(kDiskFolder) + "SRGB.ICC")));
    EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 1) << scoped;
  }
}

TEST_F(ProfileMenuTest, OtherRecordsAreNotedAndLeftAlone) {
  storeDestinations({profile(1, 4, "D1.ICC")});
  auto plain = platform::PopUpButton::create();
  plain->addItemWithTitle("Smooth");
  auto check = platform::CheckBox::create();
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  // The first record is a pop-up without a profile flag and the second has a flag but is a check
  // box, so each fails one of the two conditions. The walk notes them with an error status and
  // still fills the third.
  PDEControlItem table[] = {
      {plain.get(), kKindPopUp, "VXImageHalftone", nullptr, nullptr, "", kFlagNone, nullptr},
      {check.get(), kKindCheckBox, "VXEconoMode", nullptr, nullptr, "", kFlagDestination, nullptr},
      r.table[0],
      kEndRecord};
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(table), kStatusParamErr);
  EXPECT_EQ(plain->numberOfItems(), 1);
  // The table holds a copy of the record, but the pop-up is shared, so the new item shows here.
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Auto", "D1.ICC() Festplatte"}));
}

TEST_F(ProfileMenuTest, UnreadableFileAppendsNothing) {
  // Cut-off XML cannot be parsed. The call reports -1, unlike the status for records that do not
  // apply, and the PPD's own item stays.
  writeFile(filePath(), "<plist><dict><key>RGB</key>");
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), -1);
  EXPECT_EQ(r.popUp->numberOfItems(), 1);
}

TEST_F(ProfileMenuTest, WithoutStringsProfilesWithALocationAreSkipped) {
  storeDestinations({profile(1, 4, "DISK.ICC"), profile(2, 4, "ELSEWHERE.ICC", 7)});
  // Done after storing the list, so the strings are what is absent here and not the profiles.
  platform::Bundle::setBundleForClass(nullptr);
  ASSERT_EQ(platform::Bundle::bundleForClass(), nullptr);
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  // The disk profile needs a location name that cannot be looked up, so it is skipped and the
  // status tells of it. Location 7 has no name to look up, so that profile still gets its item.
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(r.table), kStatusParamErr);
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Auto", "ELSEWHERE.ICC()"}));
}

TEST_F(ProfileMenuTest, AdvancedTableOfTheExamplePPD) {
  // R2 has state 2 and D3 has state 1, which are not shown. That leaves one RGB, one simulation
  // and two destination profiles to add.
  store(*listOf({profile(1, 4, "R1.ICC"), profile(2, 2, "R2.ICC")}),
        *listOf({profile(1, 6, "S1.ICC", kLocationCard)}),
        *listOf({profile(1, 4, "D1.ICC"), profile(2, 3, "D2.ICC"), profile(3, 1, "D3.ICC")}));
  platform::PPDHandle ppd = openFixturePPD("example");
  ASSERT_TRUE(ppd);
  TableFixture fixture(advancedRows());
  fixture.fetchChoices(ppd.get());
  // The PPD's choices have to be in the menus first, since the profiles are appended behind them.
  PDECommon::commonBuildPDEItem(fixture.table(), ppd.get());
  // Labels, tabs and the other pop-ups are no profile pop-ups.
  EXPECT_EQ(PDECommon::commonAddMenuFromProfilePlist(fixture.table()), kStatusParamErr);

  struct Expected {
    const char* key;
    // Items expected beyond the PPD's own choices; the halftone pop-up has no profile flag and
    // gets none.
    int added;
  };
  const Expected expected[] = {{"VXImageRGBSource", 1},
                               {"VXTextRGBSource", 1},
                               {"VXGraphicsRGBSource", 1},
                               {"VXImageDestinationProfile", 2},
                               {"VXTextDestinationProfile", 2},
                               {"VXGraphicsDestinationProfile", 2},
                               {"VXSimSource", 1},
                               {"VXImageHalftone", 0}};
  for (const Expected& e : expected) {
    PDEControlItem& record = fixture.recordFor(e.key);
    ASSERT_TRUE(record.choices) << e.key;
    // The expected count is taken from the record, so the test does not depend on how many choices
    // the example PPD has.
    EXPECT_EQ(fixture.popUp(e.key)->numberOfItems(),
              static_cast<int32_t>(record.choices->size()) + e.added)
        << e.key;
  }
  // Indexes start at zero, so the number of PPD choices is also the index of the first profile
  // item.
  EXPECT_EQ(fixture.popUp("VXSimSource")
                ->itemTitleAtIndex(
                    static_cast<int32_t>(fixture.recordFor("VXSimSource").choices->size())),
            "S1.ICC() Speicherkarte");
  fixture.releaseChoices();
}

TEST_F(ProfileMenuTest, CardProfileIsRecordedByItsDevicePath) {
  storeDestinations({profile(1, 4, "OTHER.ICC"), profile(2, 4, "PROFILE.ICC", kLocationCard)});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto", "Photographic", "Document"});
  ValueRef dict = Value::dictionary();
  // Position 2 is the second shown profile whatever the number of PPD choices; the caller has
  // already subtracted those.
  ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 2), 0);
  const std::string encoded = stored(dict, "VXImageDestinationProfileCustomFilename");
  EXPECT_EQ(encoded, encodeDigitPairs(std::string(kCardFolder) + "PROFILE.ICC"));
  EXPECT_EQ(encoded.substr(0, 16), "2?61746143663161");
  EXPECT_EQ(stored(dict, "VXImageDestinationProfileCustom"), "True");
  // The option itself still gets an ordinary PPD choice, beside the marker that says a profile is
  // in force.
  EXPECT_EQ(stored(dict, kDestinationKey), "Auto");
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 2);
}

TEST_F(ProfileMenuTest, PositionBeyondTheListRecordsAnEmptyPath) {
  storeDestinations({profile(1, 4, "ONLY.ICC")});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  ValueRef dict = Value::dictionary();
  // A position past the single profile is not an error: the call succeeds and stores the marker
  // with an empty path. The lookup then answers 0, which means no profile.
  ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 5), 0);
  EXPECT_EQ(stored(dict, "VXImageDestinationProfileCustomFilename"), "");
  EXPECT_EQ(stored(dict, "VXImageDestinationProfileCustom"), "True");
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 0);
}

TEST_F(ProfileMenuTest, ProfileWithoutAFolderIsNeverFoundAgain) {
  // Location 9 has no folder, so just the bare file name is recorded. The lookup does not match
  // such a profile, even though it is still in the list.
  storeDestinations({profile(1, 4, "LOOSE.ICC", 9)});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  ValueRef dict = Value::dictionary();
  ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 1), 0);
  EXPECT_EQ(decodeDigitPairs(stored(dict, "VXImageDestinationProfileCustomFilename")), "LOOSE.ICC");
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 0);
}

TEST_F(ProfileMenuTest, SameFileNameOnDiskAndCardAreTwoProfiles) {
  storeDestinations(
      {profile(1, 4, "TWIN.ICC", kLocationDisk), profile(2, 4, "TWIN.ICC", kLocationCard)});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  for (int16_t position : {1, 2}) {
    // A new dictionary for each position keeps the path of the first pass from being found in the
    // second.
    ValueRef dict = Value::dictionary();
    ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, position), 0);
    EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), position);
  }
}

TEST_F(ProfileMenuTest, ProfileThatMovedIsFoundAtItsNewPosition) {
  storeDestinations({profile(1, 4, "A.ICC"), profile(2, 4, "B.ICC")});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  ValueRef dict = Value::dictionary();
  ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 2), 0);
  // B.ICC was recorded at position 2 and now stands third. The answer 3 shows that the path is
  // stored and not the position.
  storeDestinations({profile(3, 4, "NEW.ICC"), profile(1, 4, "A.ICC"), profile(2, 4, "B.ICC")});
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 3);
  // With B.ICC gone from the list the answer is 0, and not the -1 used for records and
  // dictionaries that cannot be used.
  storeDestinations({profile(1, 4, "A.ICC")});
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 0);
}

TEST_F(ProfileMenuTest, RecordsThatDoNotApply) {
  storeDestinations({profile(1, 4, "A.ICC")});
  OneRecord profileRecord(kFlagDestination, kDestinationKey, {"Auto"});
  OneRecord other(kFlagNone, "VXImageHalftone", {"Smooth"});
  ValueRef dict = Value::dictionary();
  // Without a dictionary there is nowhere to read or write, which gives -1 even for a proper
  // profile record.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfile(profileRecord.record(), nullptr, 1), -1);
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(profileRecord.record(), nullptr), -1);
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfile(other.record(), dict, 1), -1);
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(other.record(), dict), -1);
  // Setting the marker on a record without a profile flag succeeds but stores nothing, unlike
  // setting a profile, which fails with -1.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfileFlag(other.record(), dict, "True"), 0);
  EXPECT_EQ(dict->count(), 0u);
  // Planted by hand to show that the getter checks the record's flag and does not simply read
  // whatever the key holds.
  dict->set("VXImageHalftoneCustom", Value::string("True"));
  EXPECT_FALSE(PDECommon::commonGetTicketAddedProfileFlag(other.record(), dict));
  // The marker is stored as the text passed in, so "False" is recorded as a value and not by
  // removing the key.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfileFlag(profileRecord.record(), dict, "False"), 0);
  EXPECT_EQ(stored(dict, "VXImageDestinationProfileCustom"), "False");
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfileFlag(profileRecord.record(), dict)->stringValue(),
            "False");
}

// A profile pop-up bound to no option used to record its profile under the
// bare keys "Custom" and "CustomFilename", which belong to nobody.
TEST_F(ProfileMenuTest, ARecordWithAnEmptyKeywordRecordsNothing) {
  storeDestinations({profile(1, 4, "A.ICC")});
  OneRecord unbound(kFlagDestination, "", {"Auto"});
  ValueRef dict = Value::dictionary();
  // Both setters report success, so callers see no error; the empty dictionary is what proves that
  // nothing was written.
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfile(unbound.record(), dict, 1), 0);
  EXPECT_EQ(PDECommon::commonSetTicketAddedProfileFlag(unbound.record(), dict, "True"), 0);
  EXPECT_EQ(dict->count(), 0u);
  // These are the keys an empty keyword would form. The path names a listed profile, so a lookup
  // that read them would answer 1 instead of 0.
  dict->set("Custom", Value::string("True"));
  dict->set("CustomFilename", Value::string(encodeDigitPairs(std::string(kDiskFolder) + "A.ICC")));
  EXPECT_FALSE(PDECommon::commonGetTicketAddedProfileFlag(unbound.record(), dict));
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(unbound.record(), dict), 0);
}

// A value put under the file name key; a null one means that the key is not set at all.
struct StoredPathCase {
  const char* name;
  ValueRef value;
};

class StoredPathTest : public ProfileMenuTest,
                       public testing::WithParamInterface<StoredPathCase> {};

// The answer is 0 for each value, as for a profile that is not listed, so the caller has no
// separate error to handle.
TEST_P(StoredPathTest, IsNotLookedFor) {
  storeDestinations({profile(1, 4, "A.ICC")});
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  ValueRef dict = Value::dictionary();
  if (GetParam().value) dict->set("VXImageDestinationProfileCustomFilename", GetParam().value);
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 0);
}

// On its own this text leads to the stored A.ICC, so each case built from it fails because of the
// one change made to it.
const std::string kDiskA = encodeDigitPairs(std::string(kDiskFolder) + "A.ICC");

INSTANTIATE_TEST_SUITE_P(
    Values, StoredPathTest,
    testing::Values(
        StoredPathCase{"absent", nullptr}, StoredPathCase{"number", Value::integer(5)},
        StoredPathCase{"not_ascii", Value::string(kDiskA + "\xC3\xA9")},
        StoredPathCase{"longer_than_1023", Value::string(kDiskA + std::string(1024, '0'))},
        StoredPathCase{"zero_byte_cuts_the_path",
                       Value::string(kDiskA.substr(0, 20) + "00" + kDiskA.substr(20))},
        StoredPathCase{"other_case",
                       Value::string(encodeDigitPairs(std::string(kDiskFolder) + "a.icc"))}),
    [](const testing::TestParamInfo<StoredPathCase>& info) { return info.param.name; });

// No list is stored here. Recording behaves as for a position beyond the list: it succeeds with an
// empty path, which is then not found.
TEST_F(ProfileMenuTest, WithoutAFileAnEmptyPathIsRecorded) {
  OneRecord r(kFlagDestination, kDestinationKey, {"Auto"});
  ValueRef dict = Value::dictionary();
  ASSERT_EQ(PDECommon::commonSetTicketAddedProfile(r.record(), dict, 1), 0);
  EXPECT_EQ(stored(dict, "VXImageDestinationProfileCustomFilename"), "");
  EXPECT_EQ(PDECommon::commonGetTicketAddedProfile(r.record(), dict), 0);
}

// --- save, rebuild, restore through the print settings ---

class ProfileMenuSyncTest : public ProfileMenuTest {
 protected:
  void SetUp() override {
    ProfileMenuTest::SetUp();
    // Both sync calls take the session, so it gets its printer before any test uses it.
    session_.setCurrentPrinter(platform::Printer{"ZR450-9", std::nullopt});
    ppd_ = openPPDFile(sourcePath("tests/fixtures/profiles/four_choices.ppd"));
    ASSERT_TRUE(ppd_);
    fixture_ = std::make_unique<TableFixture>(std::vector<RowSpec>{
        {kKindPopUp, kDestinationKey, "Destination Profile:", "Destination Profile", "",
         kFlagDestination}});
    fixture_->fetchChoices(ppd_.get());
    ASSERT_TRUE(record().choices);
    // The tests count on four PPD choices: menu indexes 0 to 3 belong to the PPD and the first
    // profile is at index 4.
    ASSERT_EQ(record().choices->size(), 4u);
  }
  void TearDown() override {
    fixture_->releaseChoices();
    ProfileMenuTest::TearDown();
  }
  PDEControlItem& record() { return fixture_->recordFor(kDestinationKey); }
  platform::PopUpButton* popUp() { return fixture_->popUp(kDestinationKey); }
  // What the advanced face does when its items are built.
  void buildMenus() {
    // The first call resets the menu to the PPD's choices and the second appends the profiles. In
    // this order a repeated build replaces the old profile items and does not add them twice.
    PDECommon::commonBuildPDEItem(fixture_->table(), ppd_.get());
    PDECommon::commonAddMenuFromProfilePlist(fixture_->table());
  }

  // The settings outlive the rebuilt menus, so they are what carries the selection from one build
  // to the next.
  platform::PrintSettings settings_;
  platform::PrintSession session_;
  platform::PPDHandle ppd_;
  std::unique_ptr<TableFixture> fixture_;
};

TEST_F(ProfileMenuSyncTest, ProfileAtMenuIndexFiveSurvivesARebuild) {
  storeDestinations({profile(1, 4, "FIRST.ICC"), profile(2, 2, "HIDDEN.ICC"),
                     profile(3, 6, "SECOND.ICC", kLocationCard), profile(4, 3, "THIRD.ICC")});
  buildMenus();
  // Four choices plus FIRST, SECOND and THIRD make seven; HIDDEN has state 2 and is left out.
  ASSERT_EQ(popUp()->numberOfItems(), 7);
  // Index 5 less the four PPD choices is 1, the second shown profile: SECOND.ICC on the card.
  popUp()->selectItemAtIndex(5);
  ASSERT_EQ(PDECommon::commonSyncTicketFromPane(&settings_, &session_, fixture_->table()), 0);

  ValueRef stored;
  platform::PMPrintSettingsGetValue(&settings_, "VXImageDestinationProfileCustomFilename", &stored);
  ASSERT_TRUE(stored);
  EXPECT_EQ(decodeDigitPairs(stored->stringValue()), std::string(kCardFolder) + "SECOND.ICC");
  platform::PMPrintSettingsGetValue(&settings_, kDestinationKey, &stored);
  // The option holds "Auto" although this PPD's default is "Photographic", so it alone does not
  // tell what was selected.
  EXPECT_EQ(stored->stringValue(), "Auto");

  buildMenus();
  // Moving the selection away means that the 5 found below can come only from the print settings.
  popUp()->selectItemAtIndex(0);
  ASSERT_EQ(PDECommon::commonSyncPaneFromTicket(&settings_, &session_, fixture_->table()), 0);
  EXPECT_EQ(popUp()->indexOfSelectedItem(), 5);
  EXPECT_EQ(popUp()->itemTitleAtIndex(5), "SECOND.ICC() Speicherkarte");
}

TEST_F(ProfileMenuSyncTest, ProfileGoneFromTheListRestoresThePPDDefault) {
  storeDestinations({profile(1, 4, "FIRST.ICC"), profile(2, 4, "SECOND.ICC")});
  buildMenus();
  popUp()->selectItemAtIndex(5);
  ASSERT_EQ(PDECommon::commonSyncTicketFromPane(&settings_, &session_, fixture_->table()), 0);
  // SECOND.ICC was recorded from index 5 and is now dropped, so the stored path leads nowhere and
  // the rebuilt menu ends at index 4.
  storeDestinations({profile(1, 4, "FIRST.ICC")});
  buildMenus();
  ASSERT_EQ(PDECommon::commonSyncPaneFromTicket(&settings_, &session_, fixture_->table()), 0);
  // The fallback is the PPD's default and not "Auto", the keyword recorded along with a profile.
  // Trusting that keyword would select something the user had not chosen.
  EXPECT_EQ(popUp()->itemTitleAtIndex(popUp()->indexOfSelectedItem()), "Photographic");
}

TEST_F(ProfileMenuSyncTest, PPDChoiceMarksTheProfileOff) {
  storeDestinations({profile(1, 4, "FIRST.ICC")});
  buildMenus();
  // Index 4 is FIRST.ICC, so the first sync records a profile and its marker. The second sync has
  // to overrule both.
  popUp()->selectItemAtIndex(4);
  ASSERT_EQ(PDECommon::commonSyncTicketFromPane(&settings_, &session_, fixture_->table()), 0);
  popUp()->selectItemAtIndex(2);
  ASSERT_EQ(PDECommon::commonSyncTicketFromPane(&settings_, &session_, fixture_->table()), 0);
  ValueRef marker;
  platform::PMPrintSettingsGetValue(&settings_, "VXImageDestinationProfileCustom", &marker);
  ASSERT_TRUE(marker);
  // The marker is set to "False" and not removed. The profile is still listed, so a marker left at
  // "True" would bring it back on the next restore.
  EXPECT_EQ(marker->stringValue(), "False");
  buildMenus();
  ASSERT_EQ(PDECommon::commonSyncPaneFromTicket(&settings_, &session_, fixture_->table()), 0);
  // Index 2 is the PPD choice made last, found again after the rebuild although the profile is
  // still in the menu.
  EXPECT_EQ(popUp()->indexOfSelectedItem(), 2);
}

}  // namespace
}  // namespace ZR_NS::test
