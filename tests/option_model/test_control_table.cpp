// Control tables: choice arrays, supported keywords, building the items from
// the PPD, PPD defaults, the compound table and control values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "option_model/pde_common.h"
#include "support/case_names.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace ZR_NS {
namespace {

using test::TableFixture;

// A null array gives an empty list, so the helper can be handed the result of a fetch that found
// nothing.
std::vector<std::string> choiceKeywords(const ChoiceArray* choices) {
  std::vector<std::string> keywords;
  if (choices) {
    for (const auto& entry : *choices) keywords.push_back(entry[kChoiceKeyword]);
  }
  return keywords;
}

// Advanced keywords come first, then the Color Options ones. Rows such as labels carry an empty
// keyword and are skipped; the keyword is read without a null check, so a row needs "" there and
// not null.
std::vector<std::string> allKeywords() {
  std::vector<std::string> keys;
  for (const auto& row : test::advancedRows()) {
    if (row.ppdKey[0]) keys.push_back(row.ppdKey);
  }
  for (const auto& row : test::colorOptionsRows()) {
    if (row.ppdKey[0]) keys.push_back(row.ppdKey);
  }
  return keys;
}

// What one option must offer at least. An option without a rule still goes through the checks that
// apply to every keyword.
struct ChoiceRule {
  std::string ppdKey;
  const char* firstChoice;  // null: any
  size_t minimumChoices;
};

// What the panel assumes of the shipped PPD, option by option.
TEST(ExamplePPD, EveryOptionHasTheChoicesThePanelAssumes) {
  platform::PPDHandle ppd = test::openFixturePPD("example");
  ASSERT_TRUE(ppd);
  // Six rules here and six for each of the three groups below make 24. The three keywords left
  // over are the False/True options, which are compared with their exact list instead.
  std::vector<ChoiceRule> rules = {
      {"VXQuickColor", nullptr, 4},      {"VXBrightness", nullptr, 2},
      {"VXEdgeType", "Off", 2},          {"VXSimSource", "None", 2},
      {"VXSimRenderIntent", nullptr, 2}, {"VXSimGrayTreatment", nullptr, 2}};
  for (const char* group : {"Image", "Text", "Graphics"}) {
    const std::string g = std::string("VX") + group;
    rules.push_back({g + "RGBSource", "None", 2});
    rules.push_back({g + "RenderIntent", nullptr, 2});
    rules.push_back({g + "GrayTreatment", nullptr, 2});
    rules.push_back({g + "DestinationProfile", "Auto", 2});
    rules.push_back({g + "Halftone", nullptr, 3});
    rules.push_back({g + "EdgeEnhance", nullptr, 2});
  }
  const std::vector<std::string> keys = allKeywords();
  // 21 advanced keywords and 6 of Color Options. The fixed count keeps the loop below from passing
  // on a table that lost rows.
  ASSERT_EQ(keys.size(), 27u);
  for (const std::string& key : keys) {
    // Fresh for each option: the fetch hands out a new array through this pointer, and the
    // unique_ptr below takes ownership of it before the next round.
    ChoiceArray* choices = nullptr;
    ASSERT_EQ(PDECommon::commonGetPPDArrayForUIOption(ppd.get(), key.c_str(), &choices), 0) << key;
    std::unique_ptr<ChoiceArray> owned(choices);
    const auto keywords = choiceKeywords(choices);
    // Every default names one of the option's choices.
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), (*choices)[0][kChoiceDefault]),
              keywords.end())
        << key;
    for (const auto& entry : *choices) {
      EXPECT_EQ(entry[kChoiceOption], key);
      EXPECT_FALSE(entry[kChoiceText].empty());
    }
    // The order matters as much as the words: False at position 0 and True at position 1 are the
    // same numbers as a check box's off and on states.
    if (key == "VXColorAsGray" || key == "VXEconoMode" || key == "VXGlossyMode") {
      EXPECT_EQ(keywords, (std::vector<std::string>{"False", "True"})) << key;
    }
    if (key == "VXQuickColor") {
      // The library renames a choice keyword "Custom"; the text is what shows.
      EXPECT_EQ(keywords.at(3), "UserDefined");
      // The plain index is reached only after at(3) found a fourth choice; with fewer, at() throws
      // and the test fails there. The minimum of four in the rules is checked only later.
      EXPECT_EQ((*choices)[3][kChoiceText], "Custom");
    }
    for (const auto& rule : rules) {
      // A rule whose keyword is misspelt matches no option and is passed over without a failure,
      // so a new rule must use the exact keyword of a table row.
      if (key != rule.ppdKey) continue;
      EXPECT_GE(keywords.size(), rule.minimumChoices) << key;
      if (rule.firstChoice) {
        EXPECT_EQ(keywords.at(0), rule.firstChoice) << key;
      }
    }
  }
}

TEST(ExamplePPD, PassesTheConformanceTestWithEveryTranslation) {
  constexpr const char* kCupsTestPPD = "/usr/bin/cupstestppd";
  // The checker belongs to the system and not to the build, so a machine without it skips the test
  // rather than failing it.
  if (access(kCupsTestPPD, X_OK) != 0) GTEST_SKIP() << "cups-client is not installed";
  // The filter that the PPD names is found where the build tree keeps it, as
  // CUPS finds the package's.
  const test::RunResult result =
      test::runProgram({kCupsTestPPD, "-W", "all", "-R", std::string(ZR_BINARY_DIR) + "/cups-root",
                        test::sourcePath("examples/ZR450-9.ppd")});
  // With "-W all" the checker reports errors of its categories as warnings, which leave the exit
  // status at 0. The search for WARN in the output is what catches those.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  // A translation missing for one of its languages is only a warning.
  EXPECT_EQ(result.out.find("WARN"), std::string::npos) << result.out;
}

TEST(ChoiceArrays, OptionThePPDLacksLeavesChoicesNull) {
  platform::PPDHandle ppd = test::openFixturePPD("partial");
  ASSERT_TRUE(ppd);
  // Starts as null and stays so through the failing calls, which shows that a missing option
  // writes no array for the caller to free.
  ChoiceArray* choices = nullptr;
  EXPECT_EQ(PDECommon::commonGetPPDArrayForUIOption(ppd.get(), "VXBrightness", &choices),
            kStatusOptionMissing);
  EXPECT_EQ(choices, nullptr);
  // No PPD at all is answered like a PPD without the option. The next call names an option that
  // this PPD does have, so the null output pointer is its only fault and gives the parameter
  // error.
  EXPECT_EQ(PDECommon::commonGetPPDArrayForUIOption(nullptr, "VXBrightness", &choices),
            kStatusOptionMissing);
  EXPECT_EQ(PDECommon::commonGetPPDArrayForUIOption(ppd.get(), "VXQuickColor", nullptr),
            kStatusParamErr);
}

TEST(ChoiceArrays, EntriesHoldFiveStringsInFileOrder) {
  platform::PPDHandle ppd = test::openFixturePPD("partial");
  ChoiceArray* choices = nullptr;
  ASSERT_EQ(PDECommon::commonGetPPDArrayForUIOption(ppd.get(), "VXQuickColor", &choices), 0);
  std::unique_ptr<ChoiceArray> owned(choices);
  ASSERT_EQ(choices->size(), 4u);
  // The second string is the option's default, carried also by entries that are not the default:
  // this is the Presentation entry, while the default is Photo. Keyword and text follow, equal
  // here, and then the conflict mark.
  EXPECT_EQ((*choices)[2],
            (ChoiceEntry{"VXQuickColor", "Photo", "Presentation", "Presentation", kConflictFalse}));
}

// A PPD without some of the options: their records stay without choices,
// show PPD default 0 and the other records work as usual.
TEST(ChoiceArrays, PPDLackingOptionsLeavesThoseRecordsEmpty) {
  platform::PPDHandle ppd = test::openFixturePPD("partial");
  TableFixture table(test::colorOptionsRows());
  table.fetchChoices(ppd.get());
  EXPECT_NE(table.recordFor("VXQuickColor").choices, nullptr);
  EXPECT_NE(table.recordFor("VXColorAsGray").choices, nullptr);
  for (const char* missing : {"VXBrightness", "VXEconoMode", "VXEdgeType", "VXGlossyMode"}) {
    EXPECT_EQ(table.recordFor(missing).choices, nullptr) << missing;
    // Without choices there is no default to look up, and the answer is position 0, not an error
    // value.
    EXPECT_EQ(PDECommon::commonGetDefualtValueFromPPDWithSInt32(&table.recordFor(missing)), 0);
  }
  platform::PopUpButton* brightness = table.popUp("VXBrightness");
  brightness->addItemWithTitle("laid out 1");
  brightness->addItemWithTitle("laid out 2");
  // Selected away from the first item so that the return to 0, checked after the defaults are
  // applied, is a visible change. The check box set to 1 further down serves the same purpose.
  brightness->selectItemAtIndex(1);
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.recordFor("VXBrightness"));
  EXPECT_EQ(brightness->numberOfItems(), 2);  // left as laid out

  // Building walks the whole table, so the records without choices must not stop it before it
  // reaches those that have them.
  PDECommon::commonBuildPDEItem(table.table(), ppd.get());
  table.checkBox("VXEconoMode")->setIntValue(1);
  PDECommon::commonDefaultFromPPDInfo(table.table());
  EXPECT_EQ(brightness->indexOfSelectedItem(), 0);
  EXPECT_EQ(table.popUp("VXQuickColor")->indexOfSelectedItem(), 1);  // "Photo"
  EXPECT_EQ(table.checkBox("VXColorAsGray")->intValue(), 1);
  EXPECT_EQ(table.checkBox("VXEconoMode")->intValue(), 0);
  // The current value of a record without choices is -1, "no such choice", unlike its default,
  // which is 0. Callers have to tell the two apart.
  EXPECT_EQ(PDECommon::commonGetControlValueFromPPDWithSInt32(&table.recordFor("VXEconoMode")), -1);
}

TEST(SupportedKeys, ColorOptionsTableAppendsItsSixKeywordsInOrder) {
  TableFixture table(test::colorOptionsRows());
  // An entry already in the list shows that the keywords are appended behind it and that the list
  // is not cleared first.
  std::vector<std::string> keys = {"Earlier"};
  EXPECT_EQ(PDECommon::commonAddPPDArray(&keys, table.table()), 0);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"Earlier", "VXQuickColor", "VXBrightness", "VXColorAsGray",
                                      "VXEconoMode", "VXEdgeType", "VXGlossyMode"}));
  EXPECT_EQ(PDECommon::commonAddPPDArray(nullptr, table.table()), kStatusParamErr);
}

TEST(SupportedKeys, AdvancedTableAppendsItsTwentyOneKeywords) {
  TableFixture table(test::advancedRows());
  std::vector<std::string> keys;
  EXPECT_EQ(PDECommon::commonAddPPDArray(&keys, table.table()), 0);
  // Six options for each of image, text and graphics, and three for the simulation. The first and
  // last keyword checked below pin the order of the table at both ends.
  ASSERT_EQ(keys.size(), 21u);
  EXPECT_EQ(keys.front(), "VXImageRGBSource");
  EXPECT_EQ(keys.back(), "VXSimGrayTreatment");
}

TEST(SupportedKeys, KeyThatIsNotASCIIIsSkippedAndTheOthersStillAppended) {
  // The bad keyword stands between two good ones: the walk must go on past it to append the third,
  // and still return the error at the end. A nonzero status therefore does not mean that the list
  // is untouched.
  TableFixture table({{kKindPopUp, "VXQuickColor", nullptr, nullptr, "", kFlagNone},
                      {kKindPopUp, "VX\xc3\xa9", nullptr, nullptr, "", kFlagNone},
                      {kKindPopUp, "VXBrightness", nullptr, nullptr, "", kFlagNone}});
  std::vector<std::string> keys;
  EXPECT_EQ(PDECommon::commonAddPPDArray(&keys, table.table()), kStatusParamErr);
  EXPECT_EQ(keys, (std::vector<std::string>{"VXQuickColor", "VXBrightness"}));
}

TEST(EndRecordOnly, EveryWalkDoesNothing) {
  PDEControlItem table[] = {kEndRecord};
  std::vector<std::string> keys;
  EXPECT_EQ(PDECommon::commonAddPPDArray(&keys, table), 0);
  EXPECT_TRUE(keys.empty());
  // A null PPD does no harm here, as the end record stops the walk before a record needs it.
  PDECommon::commonBuildPDEItem(table, nullptr);
  PDECommon::commonDefaultFromPPDInfo(table);
  PDECommon::commonDefaultFromPPDInfo(nullptr);

  // Two tables of no records join into a block holding a single end record, so the result can be
  // walked like any other table.
  PDEControlItem* const tables[] = {table, table};
  std::unique_ptr<PDEControlItem[]> compound(PDECommon::commonControlTableCompound(tables, 2));
  ASSERT_TRUE(compound);
  EXPECT_EQ(compound[0].control, nullptr);
  EXPECT_EQ(compound[0].kind, kKindEnd);
}

TEST(Compound, JoinsTheFacesTablesAndSharesTheirControlsAndChoices) {
  platform::PPDHandle ppd = test::openFixturePPD("example");
  TableFixture colorOptions(test::colorOptionsRows());
  TableFixture advanced(test::advancedRows());
  ASSERT_EQ(colorOptions.size(), 11u);
  ASSERT_EQ(advanced.size(), 47u);
  colorOptions.fetchChoices(ppd.get());
  advanced.fetchChoices(ppd.get());

  PDEControlItem* const tables[] = {colorOptions.table(), advanced.table()};
  // The caller owns the joined block and frees it as an array. The records in it only point to the
  // controls and choices of the source tables, so the fixtures must outlive it.
  std::unique_ptr<PDEControlItem[]> compound(PDECommon::commonControlTableCompound(tables, 2));
  ASSERT_TRUE(compound);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(compound[i].control, colorOptions.record(i).control);
    EXPECT_EQ(compound[i].choices, colorOptions.record(i).choices);
  }
  for (size_t i = 0; i < 46; ++i) {
    // The advanced records start at 10, where the first table had its end record: end records of
    // the sources are dropped, and one is written after the last record, at 10 + 46 = 56.
    EXPECT_EQ(compound[10 + i].control, advanced.record(i).control);
    EXPECT_EQ(compound[10 + i].choices, advanced.record(i).choices);
    EXPECT_EQ(compound[10 + i].flag, advanced.record(i).flag);
  }
  EXPECT_EQ(compound[56].control, nullptr);
  EXPECT_EQ(compound[56].kind, kKindEnd);
  EXPECT_STREQ(compound[56].ppdKey, "");
  EXPECT_STREQ(compound[56].identifier, "");
  EXPECT_EQ(compound[56].choices, nullptr);
}

TEST(Compound, MissingTablesAndCounts) {
  // A null list is refused for a count of 2 and for a negative count. A count of 0 needs no list
  // and gives a block with just the end record.
  EXPECT_EQ(PDECommon::commonControlTableCompound(nullptr, 2), nullptr);
  EXPECT_EQ(PDECommon::commonControlTableCompound(nullptr, -1), nullptr);
  std::unique_ptr<PDEControlItem[]> empty(PDECommon::commonControlTableCompound(nullptr, 0));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty[0].kind, kKindEnd);
  TableFixture colorOptions(test::colorOptionsRows());
  // A null table inside the list counts as an empty one, so the end record follows directly after
  // the ten Color Options records.
  PDEControlItem* const withHole[] = {colorOptions.table(), nullptr};
  std::unique_ptr<PDEControlItem[]> joined(PDECommon::commonControlTableCompound(withHole, 2));
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined[10].kind, kKindEnd);
}

// Positions past 16 bits wrapped around and overwrote the start of the block.
TEST(Compound, MoreRecordsThanSixteenBitPositionsIsRefused) {
  auto view = platform::View::create();
  // All records share one view, which is enough because joining copies the pointer and needs no
  // widget of its own for each record.
  std::vector<PDEControlItem> big(
      20000, PDEControlItem{view.get(), kKindLabel, "", nullptr, nullptr, "", kFlagNone, nullptr});
  big.push_back(kEndRecord);
  PDEControlItem* const fits[] = {big.data()};
  std::unique_ptr<PDEControlItem[]> one(PDECommon::commonControlTableCompound(fits, 1));
  ASSERT_TRUE(one);
  EXPECT_EQ(one[20000].kind, kKindEnd);
  // 40,000 records together. That is below 65,535 but above 32,767, so the limit being tested is
  // that of a signed 16-bit position; the 20,000 of one table stay within it.
  PDEControlItem* const tooMany[] = {big.data(), big.data()};
  EXPECT_EQ(PDECommon::commonControlTableCompound(tooMany, 2), nullptr);
}

// The two directions are separate checks in one row: backFrom need not be the result of converting
// controlValue.
struct ConversionCase {
  ControlKind kind;
  int32_t controlValue;
  int32_t constraintValue;  // commonConvertToCSTValue of controlValue
  int32_t backFrom;         // a constraint value ...
  int32_t backTo;           // ... and commonConvertFromCSTValue of it
};

class Conversions : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, BetweenControlAndConstraintValues) {
  const ConversionCase& c = GetParam();
  TableFixture table({{c.kind, "", nullptr, nullptr, "", kFlagNone}});
  EXPECT_EQ(PDECommon::commonConvertToCSTValue(&table.record(0), c.controlValue),
            c.constraintValue);
  EXPECT_EQ(PDECommon::commonConvertFromCSTValue(&table.record(0), c.backFrom), c.backTo);
}

// Only pop-ups shift: constraint values count from 1 and keep 0 for no selection, so item 2
// becomes 3 and 3 becomes 2 again. Negative values become 0 in both directions, so -1 goes to 0
// and comes back as 0, the first item. Other kinds pass unchanged, even -1.
INSTANTIATE_TEST_SUITE_P(Kinds, Conversions,
                         testing::Values(ConversionCase{kKindPopUp, -1, 0, 0, 0},
                                         ConversionCase{kKindPopUp, 0, 1, 1, 0},
                                         ConversionCase{kKindPopUp, 2, 3, 3, 2},
                                         ConversionCase{kKindPopUp, -7, 0, -7, 0},
                                         ConversionCase{kKindCheckBox, 1, 1, 1, 1},
                                         ConversionCase{kKindCheckBox, 0, 0, 0, 0},
                                         ConversionCase{kKindLabel, 5, 5, 5, 5},
                                         ConversionCase{kKindTabView, -1, -1, -1, -1}),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                           // The name is made of kind and control value, and GoogleTest requires
                           // it to be unique in the suite. A second case with the same pair needs
                           // something more in its name.
                           const ControlKind kind = info.param.kind;
                           const std::string kindName = kind == kKindPopUp      ? "pop_up"
                                                        : kind == kKindCheckBox ? "check_box"
                                                        : kind == kKindLabel    ? "label"
                                                        : kind == kKindTabView  ? "tab_view"
                                                                                : "kind";
                           return kindName + "_value_" + test::numberName(info.param.controlValue);
                         });

// Without a record the kind is unknown, so the pop-up rule is not applied: -1 stays -1, where a
// pop-up would give 0.
TEST(Conversions, NullRecordPassesValuesThrough) {
  EXPECT_EQ(PDECommon::commonConvertToCSTValue(nullptr, -1), -1);
  EXPECT_EQ(PDECommon::commonConvertFromCSTValue(nullptr, 0), 0);
}

TEST(ControlValues, PopUpSelectionWithinItsItems) {
  TableFixture table({{kKindPopUp, "", nullptr, nullptr, "", kFlagNone}});
  platform::PopUpButton* popUp = dynamic_cast<platform::PopUpButton*>(table.record(0).control);
  for (const char* title : {"a", "b", "c", "d"}) popUp->addItemWithTitle(title);
  PDEControlItem* record = &table.record(0);
  PDECommon::commonSetControlValueWithSInt32(record, -1);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(record), -1);
  PDECommon::commonSetControlValueWithSInt32(record, 2);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(record), 2);
  // Four items have positions 0 to 3, so 4 is out of range and is ignored: the selection stays at
  // 2. By contrast, -1 is a valid value that clears the selection.
  PDECommon::commonSetControlValueWithSInt32(record, 4);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(record), 2);
  PDECommon::commonSetControlValueWithSInt32(record, -1);
  EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
}

TEST(ControlValues, CheckBoxStateAndOtherKinds) {
  TableFixture table({{kKindCheckBox, "", nullptr, nullptr, "", kFlagNone},
                      {kKindLabel, "", nullptr, nullptr, "", kFlagNone}});
  PDECommon::commonSetControlValueWithSInt32(&table.record(0), 1);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(&table.record(0)), 1);
  PDECommon::commonSetControlValueWithSInt32(&table.record(0), 0);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(&table.record(0)), 0);
  // A label has no value: setting one is ignored and reading gives 0. A null record behaves the
  // same way in both calls.
  PDECommon::commonSetControlValueWithSInt32(&table.record(1), 1);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(&table.record(1)), 0);
  EXPECT_EQ(PDECommon::commonGetControlValueWithSInt32(nullptr), 0);
  PDECommon::commonSetControlValueWithSInt32(nullptr, 1);
}

class BuildItems : public testing::Test {
 protected:
  // The bundle has to be in place before a table is built, since building looks up the localized
  // texts. The fixture's strings are German, hence the expected texts below.
  void SetUp() override { test::useFixtureBundle(); }
};

TEST_F(BuildItems, ColorOptionsFaceGetsLocalizedTextsAndPPDMenus) {
  platform::PPDHandle ppd = test::openFixturePPD("example");
  TableFixture table(test::colorOptionsRows());
  // Choices are fetched before the build: a pop-up whose record has none keeps its items as laid
  // out.
  table.fetchChoices(ppd.get());
  PDECommon::commonBuildPDEItem(table.table(), ppd.get());

  platform::PopUpButton* quickColor = table.popUp("VXQuickColor");
  ASSERT_EQ(quickColor->numberOfItems(), 4);
  // The title comes from the choice's text and the represented object from its keyword, so a menu
  // can show a translated or renamed text while the keyword stays available.
  EXPECT_EQ(quickColor->itemTitleAtIndex(3), "Custom");
  EXPECT_EQ(quickColor->representedObjectAtIndex(1), "Photo");
  EXPECT_EQ(table.checkBox("VXColorAsGray")->title(), "Farbe als Graustufen");
  // Labels and the button have no PPD keyword to be found by, so they are addressed by position:
  // the six option rows take 0 to 5, and the button at 9 is the last row before the end record.
  auto* label = dynamic_cast<platform::Label*>(table.record(6).control);
  EXPECT_EQ(label->stringValue(), "Schnellfarbe:");
  label = dynamic_cast<platform::Label*>(table.record(8).control);
  EXPECT_EQ(label->stringValue(), "EdgeType:");  // no translation: the key
  auto* button = dynamic_cast<platform::PushButton*>(table.record(9).control);
  EXPECT_EQ(button->title(), "Erweiterte Farboptionen");

  PDECommon::commonDefaultFromPPDInfo(table.table());
  EXPECT_EQ(quickColor->indexOfSelectedItem(), 0);                   // Standard
  EXPECT_EQ(table.popUp("VXBrightness")->indexOfSelectedItem(), 2);  // Normal
  EXPECT_EQ(table.checkBox("VXEconoMode")->intValue(), 0);
}

TEST_F(BuildItems, AdvancedFaceLabelsItsTabsByPosition) {
  platform::PPDHandle ppd = test::openFixturePPD("example");
  TableFixture table(test::advancedRows());
  table.fetchChoices(ppd.get());
  PDECommon::commonBuildPDEItem(table.table(), ppd.get());
  // The 21 option pop-ups take positions 0 to 20, which puts the tab view at 21. A row added
  // before it shifts this index and the loop's bound below.
  auto* tabs = dynamic_cast<platform::TabView*>(table.record(21).control);
  ASSERT_NE(tabs, nullptr);
  const char* expected[] = {"Bild", "Schrift", "Grafik", "Druckfarben"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->labelOfTabViewItemAtIndex(i), expected[i]);
  for (size_t i = 0; i < 21; ++i) {
    auto* popUp = dynamic_cast<platform::PopUpButton*>(table.record(i).control);
    EXPECT_EQ(static_cast<size_t>(popUp->numberOfItems()), table.record(i).choices->size());
  }
}

}  // namespace
}  // namespace ZR_NS
