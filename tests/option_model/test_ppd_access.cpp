// PPD access: defaults, check-box choices, choice lookup, conflict markers
// with the marks restored, control texts and displayed texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "option_model/pde_common.h"
#include "support/case_names.h"
#include "table_fixture.h"

namespace ZR_NS {
namespace {

using platform::Value;
using test::TableFixture;

// Checks how PDECommon moves values between a PPD, a table of control records and the widgets
// behind them. Most tests open or parse a PPD, let TableFixture build widgets from rows, call
// fetchChoices where the code under test reads a record's choices, and then compare widgets and
// return values. Choices are found by keyword, so their order in the PPD decides the index but not
// the meaning. The conflict tests also query the PPD library directly, since listing the choices
// has to leave its marks as they were.
TEST(Defaults, SecondOfThreeChoicesAndADefaultThatNamesNoChoice) {
  platform::PPDHandle ppd = test::openFixturePPD("defaults");
  ASSERT_TRUE(ppd);
  TableFixture table({{kKindPopUp, "VXBrightness", nullptr, nullptr, "", kFlagNone},
                      {kKindPopUp, "VXQuickColor", nullptr, nullptr, "", kFlagNone},
                      {kKindCheckBox, "VXGlossyMode", nullptr, nullptr, "", kFlagNone}});
  table.fetchChoices(ppd.get());
  // The option's default keyword is repeated in each of its choice entries, so one entry is enough
  // to learn it.
  for (const auto& entry : *table.recordFor("VXBrightness").choices) {
    EXPECT_EQ(entry[kChoiceDefault], "Normal");
  }
  PDECommon::commonBuildPDEItem(table.table(), ppd.get());
  platform::PopUpButton* brightness = table.popUp("VXBrightness");
  ASSERT_EQ(brightness->numberOfItems(), 3);
  EXPECT_EQ(brightness->itemTitleAtIndex(0), "Dark");
  EXPECT_EQ(brightness->itemTitleAtIndex(2), "Light");
  // The choices are Dark, Normal and Light, so the default "Normal" is index 1. VXQuickColor's
  // default matches none of its choices and gives -1.
  EXPECT_EQ(PDECommon::commonGetDefualtValueFromPPDWithSInt32(&table.recordFor("VXBrightness")), 1);
  EXPECT_EQ(PDECommon::commonGetDefualtValueFromPPDWithSInt32(&table.recordFor("VXQuickColor")),
            -1);

  // Selecting an item first makes the later -1 meaningful: the call must clear a selection, not
  // merely leave an empty one.
  table.popUp("VXQuickColor")->selectItemAtIndex(2);
  PDECommon::commonDefaultFromPPDInfo(table.table());
  EXPECT_EQ(brightness->indexOfSelectedItem(), 1);
  EXPECT_EQ(table.popUp("VXQuickColor")->indexOfSelectedItem(), -1);  // no selection
  EXPECT_EQ(table.checkBox("VXGlossyMode")->intValue(), 1);
}

// One check-box state and what it should map to. An index of -1 goes with a null text: no choice
// fits.
struct CheckBoxCase {
  const char* ppdKey;
  int32_t state;
  int32_t choiceIndex;
  const char* text;  // null: none
};

class CheckBoxChoices : public testing::TestWithParam<CheckBoxCase> {};

// The state picks a choice by its keyword and not by its position. VXColorAsGray lists False
// first, so state 1 gives index 1; VXEconoMode lists True first, so state 1 gives index 0.
TEST_P(CheckBoxChoices, StateMapsToTheTrueOrFalseChoice) {
  const CheckBoxCase& c = GetParam();
  platform::PPDHandle ppd = test::openFixturePPD("checkbox");
  ASSERT_TRUE(ppd);
  TableFixture table({{kKindCheckBox, c.ppdKey, nullptr, nullptr, "", kFlagNone}});
  table.fetchChoices(ppd.get());
  table.checkBox(c.ppdKey)->setIntValue(c.state);
  EXPECT_EQ(PDECommon::commonGetControlValueFromPPDWithSInt32(&table.record(0)), c.choiceIndex);
  // The starting text shows whether a failed lookup writes to the output; it has to stay as it
  // was.
  std::string text = "unchanged";
  EXPECT_EQ(PDECommon::commonGetControlValueFromPPDWithNSString(&table.record(0), &text),
            c.text != nullptr);
  EXPECT_EQ(text, c.text ? c.text : "unchanged");
}

INSTANTIATE_TEST_SUITE_P(FalseThenTrue, CheckBoxChoices,
                         testing::Values(CheckBoxCase{"VXColorAsGray", 1, 1, "Grayscale"},
                                         CheckBoxCase{"VXColorAsGray", 0, 0, "Colour"},
                                         CheckBoxCase{"VXEconoMode", 1, 0, "Toner Saving"},
                                         CheckBoxCase{"VXEconoMode", 0, 1, "Normal"},
                                         // Choice keywords are compared case-sensitively.
                                         CheckBoxCase{"VXGlossyMode", 1, -1, nullptr},
                                         CheckBoxCase{"VXGlossyMode", 0, -1, nullptr}),
                         [](const testing::TestParamInfo<CheckBoxCase>& info) {
                           // An option appears once for each state, so the state has to be part of
                           // the name: googletest requires unique names within a suite.
                           return std::string(info.param.ppdKey) + "_state_" +
                                  test::numberName(info.param.state);
                         });

// One stored value and the control values it gives when read through two kinds of control bound to
// the same option.
struct StoredCase {
  platform::ValueRef stored;
  int32_t checkBoxValue;
  int32_t popUpValue;  // against choices False, True
};

class StoredValues : public testing::TestWithParam<StoredCase> {};

// The check box takes "True", "TRUE" and "true" as on, while the pop-up wants the exact choice
// keyword. The stored text "TRUE" therefore gives 1 for record 0 and -1 for record 1.
TEST_P(StoredValues, TurnIntoControlValues) {
  const StoredCase& c = GetParam();
  platform::PPDHandle ppd = test::openFixturePPD("checkbox");
  TableFixture table({{kKindCheckBox, "VXColorAsGray", nullptr, nullptr, "", kFlagNone},
                      {kKindPopUp, "VXColorAsGray", nullptr, nullptr, "", kFlagNone}});
  table.fetchChoices(ppd.get());
  EXPECT_EQ(PDECommon::commonGetTicketValueWithSInt32(&table.record(0), "VXColorAsGray", c.stored),
            c.checkBoxValue);
  EXPECT_EQ(PDECommon::commonGetTicketValueWithSInt32(&table.record(1), "VXColorAsGray", c.stored),
            c.popUpValue);
}

// For a value it does not understand the check box gives 0, the same as off, where the pop-up
// gives -1. Numbers and booleans count as not understood, even integer 1 and boolean true.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredValues,
    testing::Values(StoredCase{Value::string("True"), 1, 1},
                    StoredCase{Value::string("TRUE"), 1, -1},
                    StoredCase{Value::string("true"), 1, -1},
                    StoredCase{Value::string("tRUE"), 0, -1},
                    StoredCase{Value::string("False"), 0, 0},
                    StoredCase{Value::string("Yes"), 0, -1}, StoredCase{Value::integer(1), 0, -1},
                    StoredCase{Value::boolean(true), 0, -1}, StoredCase{nullptr, 0, -1}),
    [](const testing::TestParamInfo<StoredCase>& info) {
      const platform::ValueRef& v = info.param.stored;
      // The null case has to be named first, because the type is read through the pointer.
      if (!v) return std::string("nothing_stored");
      if (v->type() == Value::Type::String) {
        return "text_" + test::caseName(v->stringValue());
      }
      return std::string(v->type() == Value::Type::Integer ? "integer" : "boolean");
    });

// The parameterised tests above register as "Texts/StoredValues", so this plain suite can share
// the name without mixing fixtures.
TEST(StoredValues, OtherKindsAndNullRecord) {
  TableFixture table({{kKindIntegerField, "VXBrightness", nullptr, nullptr, "", kFlagNone},
                      {kKindLabel, "VXBrightness", nullptr, nullptr, "", kFlagNone}});
  // An integer-valued control: a pop-up widget stands in for it here.
  TableFixture stand({{kKindPopUp, "", nullptr, nullptr, "", kFlagNone}});
  platform::PopUpButton* popUp = dynamic_cast<platform::PopUpButton*>(stand.record(0).control);
  for (const char* title : {"0", "1", "2"}) popUp->addItemWithTitle(title);
  popUp->selectItemAtIndex(2);
  PDEControlItem integerRecord = stand.record(0);
  integerRecord.kind = kKindIntegerField;
  // The selection was put on 2 beforehand, so finding it on 0 shows that the call itself writes to
  // the control. The stored text "2" is not turned into a number.
  EXPECT_EQ(
      PDECommon::commonGetTicketValueWithSInt32(&integerRecord, "VXBrightness", Value::string("2")),
      0);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
  // A label holds no value and a null record has no control; both answer 0 and not -1.
  EXPECT_EQ(PDECommon::commonGetTicketValueWithSInt32(&table.record(1), "VXBrightness",
                                                      Value::string("x")),
            0);
  EXPECT_EQ(PDECommon::commonGetTicketValueWithSInt32(nullptr, "VXBrightness", nullptr), 0);
}

TEST(ChoiceLookup, ExactAndCaseSensitive) {
  // The fields are option keyword, default keyword, choice keyword, shown text and conflict
  // marker. The lookup compares the first and the third, so the default "False" in the second
  // entry does not stop it from matching "True".
  const ChoiceArray choices = {
      {"VXEconoMode", "False", "False", "Off", kConflictFalse},
      {"VXEconoMode", "False", "True", "On", kConflictFalse},
  };
  EXPECT_EQ(PDECommon::commonFindPPDKeyPairsMatch(&choices, "VXEconoMode", "True"), 1);
  EXPECT_EQ(PDECommon::commonFindPPDKeyPairsMatch(&choices, "VXEconoMode", "true"), -1);
  // The option keyword has to match as well, though both entries belong to another option here. A
  // null array is treated as one without a match.
  EXPECT_EQ(PDECommon::commonFindPPDKeyPairsMatch(&choices, "VXGlossyMode", "True"), -1);
  EXPECT_EQ(PDECommon::commonFindPPDKeyPairsMatch(nullptr, "VXEconoMode", "True"), -1);
}

// Marks live inside the opened PPD, so a fresh one for each test keeps one test's marks out of the
// next.
class Conflicts : public testing::Test {
 protected:
  void SetUp() override {
    ppd = test::openFixturePPD("conflicts");
    ASSERT_TRUE(ppd);
  }
  // The library returns null when nothing is marked; the text "(none)" lets that be compared like
  // a keyword.
  std::string marked(const char* option) {
    ppd_choice_t* choice = ppdFindMarkedChoice(ppd.get(), option);
    return choice ? choice->choice : "(none)";
  }
  // Building the list is what tries out the choices for conflicts, so tests call this for its
  // effect on the marks as much as for the result.
  ChoiceArray listFor(const char* option) {
    ChoiceArray choices;
    int16_t count = 0;
    PDECommon::commonGetUIListFromPPD(ppd.get(), option, &choices, &count);
    return choices;
  }
  platform::PPDHandle ppd;
};

// Testing a choice of an option with nothing marked left the library
// believing a choice was marked, and the flags spoke of a conflict.
TEST_F(Conflicts, OptionWithNothingMarkedStaysUnmarked) {
  // The defaults are not marked here, which is how VXGlossyMode comes to have no marked choice at
  // all.
  ppdMarkOption(ppd.get(), "VXEconoMode", "True");
  ASSERT_EQ(marked("VXGlossyMode"), "(none)");

  const ChoiceArray choices = listFor("VXGlossyMode");
  ASSERT_EQ(choices.size(), 2u);
  // With VXEconoMode set to True, choosing False for VXGlossyMode is fine and choosing True
  // conflicts. The order is that of the PPD: index 0 is False, index 1 is True.
  EXPECT_EQ(choices[0][kChoiceConflict], kConflictFalse);
  EXPECT_EQ(choices[1][kChoiceConflict], kConflictTrue);

  EXPECT_EQ(marked("VXGlossyMode"), "(none)");
  // Both choices are asked about, so a mark left behind on either one is caught.
  EXPECT_FALSE(ppdIsMarked(ppd.get(), "VXGlossyMode", "False"));
  EXPECT_FALSE(ppdIsMarked(ppd.get(), "VXGlossyMode", "True"));
  EXPECT_EQ(marked("VXEconoMode"), "True");
  // The library keeps these flags from its last conflict check. Restoring the marks without
  // checking again would leave a 1 here from the trial of True.
  EXPECT_EQ(ppdFindOption(ppd.get(), "VXGlossyMode")->conflicted, 0);
  EXPECT_EQ(ppdFindOption(ppd.get(), "VXEconoMode")->conflicted, 0);
}

TEST_F(Conflicts, OtherMarkedChoiceIsMarkedAgainAfterwards) {
  // Marking the defaults first gives VXGlossyMode the choice False, so this covers putting an
  // earlier mark back, where the test above covers removing a trial mark.
  ppdMarkDefaults(ppd.get());
  ppdMarkOption(ppd.get(), "VXEconoMode", "True");
  ASSERT_EQ(marked("VXGlossyMode"), "False");

  const ChoiceArray choices = listFor("VXGlossyMode");
  EXPECT_EQ(choices[0][kChoiceConflict], kConflictFalse);
  EXPECT_EQ(choices[1][kChoiceConflict], kConflictTrue);
  EXPECT_EQ(marked("VXGlossyMode"), "False");
  EXPECT_EQ(marked("VXEconoMode"), "True");
  // A count of zero confirms that the restored pair, False beside True, is free of conflicts for
  // the library too.
  EXPECT_EQ(ppdConflicts(ppd.get()), 0);
}

TEST_F(Conflicts, TestingTheMarkedChoiceChangesNothing) {
  ppdMarkDefaults(ppd.get());
  ppdMarkOption(ppd.get(), "VXEconoMode", "True");
  ppdMarkOption(ppd.get(), "VXGlossyMode", "True");  // now in conflict
  // The choice under test is already the marked one, so the conflict is real and not a trial.
  // Clearing the mark or the flag afterwards would lose the user's state.
  EXPECT_TRUE(PDECommon::commonIsPPDChoiceConflicted(ppd.get(), "VXGlossyMode", "True"));
  EXPECT_EQ(marked("VXGlossyMode"), "True");
  EXPECT_EQ(ppdFindOption(ppd.get(), "VXGlossyMode")->conflicted, 1);
  // An option the PPD does not have and a null PPD both count as free of conflict.
  EXPECT_FALSE(PDECommon::commonIsPPDChoiceConflicted(ppd.get(), "VXNoSuchOption", "True"));
  EXPECT_FALSE(PDECommon::commonIsPPDChoiceConflicted(nullptr, "VXGlossyMode", "True"));
}

TEST(ChoiceList, NullArrayOrMissingOptionAddsNothing) {
  platform::PPDHandle ppd = test::openFixturePPD("conflicts");
  int16_t count = 0;
  // The option exists here, so the null array alone is what makes the call add nothing and return
  // 0.
  EXPECT_EQ(PDECommon::commonGetUIListFromPPD(ppd.get(), "VXEconoMode", nullptr, &count), 0);
  ChoiceArray choices;
  EXPECT_EQ(PDECommon::commonGetUIListFromPPD(ppd.get(), "VXNoSuchOption", &choices, &count), 0);
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(count, 0);
}

TEST(MenuRebuild, OneItemPerChoiceEvenWhenTextsRepeat) {
  // Choices A and B share the title "Same". A menu that told its items apart by title could not
  // hold both.
  platform::PPDHandle ppd = test::parsePPDText(
      "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: ISOLatin1\n"
      "*OpenUI *VXImageHalftone/Halftone: PickOne\n*DefaultVXImageHalftone: B\n"
      "*VXImageHalftone A/Same: \"\"\n*VXImageHalftone B/Same: \"\"\n"
      "*VXImageHalftone C/Other: \"\"\n*CloseUI: *VXImageHalftone\n");
  ASSERT_TRUE(ppd);
  TableFixture table({{kKindPopUp, "VXImageHalftone", nullptr, nullptr, "", kFlagNone}});
  platform::PopUpButton* popUp = table.popUp("VXImageHalftone");
  // This item stands for what the layout put there; the count of 3 shows that the rebuild removed
  // it and did not append.
  popUp->addItemWithTitle("laid out");
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  ASSERT_EQ(popUp->numberOfItems(), 3);
  EXPECT_EQ(popUp->itemTitleAtIndex(1), "Same");
  // The represented object carries the choice keyword, which is what distinguishes the two items
  // titled "Same".
  EXPECT_EQ(popUp->representedObjectAtIndex(1), "B");
  EXPECT_EQ(popUp->representedObjectAtIndex(2), "C");
}

// PPDs whose damage gives an option an empty keyword.
struct EmptyKeywordCase {
  const char* what;
  const char* ppd;
};

// googletest finds this function by argument-dependent lookup and prints the description in place
// of the structure's raw bytes.
void PrintTo(const EmptyKeywordCase& c, std::ostream* os) {
  *os << c.what;
}

class EmptyKeyword : public testing::TestWithParam<EmptyKeywordCase> {};

// The choice list gave the option's entries while the menu stayed empty, so
// the two disagreed on what an empty keyword names (a fuzzing find).
TEST_P(EmptyKeyword, NamesNoOptionForTheChoicesNorTheMenu) {
  platform::PPDHandle ppd = test::parsePPDText(GetParam().ppd);
  ASSERT_TRUE(ppd);
  // The test means something only while the library creates an option with an empty keyword from
  // such text. This stops it from passing for the wrong reason.
  ASSERT_TRUE(ppdFindOption(ppd.get(), "")) << "the library no longer makes such an option";
  ChoiceArray* choices = nullptr;
  ASSERT_EQ(PDECommon::commonGetPPDArrayForUIOption(ppd.get(), "", &choices), 0);
  // The caller owns the returned array. Wrapping it before the next assertions frees it even when
  // one of them ends the test.
  const std::unique_ptr<ChoiceArray> owned(choices);
  ASSERT_TRUE(choices);
  // An option without a name yields an array with no entries, not a null array.
  EXPECT_TRUE(choices->empty());
  TableFixture table({{kKindPopUp, "", nullptr, nullptr, "", kFlagNone}});
  auto* popUp = dynamic_cast<platform::PopUpButton*>(table.record(0).control);
  ASSERT_TRUE(popUp);
  // The laid-out item has to survive, unlike in a rebuild for a named option, where it is
  // replaced.
  popUp->addItemWithTitle("laid out");
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  ASSERT_EQ(popUp->numberOfItems(), 1);
  EXPECT_EQ(popUp->itemTitleAtIndex(0), "laid out");
}

INSTANTIATE_TEST_SUITE_P(
    DamagedPPDs, EmptyKeyword,
    testing::Values(EmptyKeywordCase{"open without a name and one choice",
                                     "*PPD-Adobe:\"4\"\n*OpenUI:\n* :"},
                    EmptyKeywordCase{"open without a name beside a named option",
                                     "*PPD-Adobe: \"4.3\"\n"
                                     "*OpenUI *VXGlossyMode/Glossy: Boolean\n"
                                     "*DefaultVXGlossyMode: False\n"
                                     "*VXGlossyMode True/On: \"\"\n*VXGlossyMode False/Off: \"\"\n"
                                     "*CloseUI: *VXGlossyMode\n"
                                     "*OpenUI: PickOne\n* A/First: \"\"\n* B/Second: \"\"\n"}),
    [](const auto& info) { return test::caseName(info.param.what); });

class ControlTexts : public testing::Test {
 protected:
  // The bundle is shared by the whole process. It is set before each test and again afterwards,
  // because one test removes it and later tests would otherwise run without their strings.
  void SetUp() override { test::useFixtureBundle(); }
  void TearDown() override { test::useFixtureBundle(); }
};

// Labels take the translation as their value, check boxes and push buttons as their title. A
// pop-up has no title of its own, so its items stay as they are, and a null title leaves the
// laid-out text alone.
TEST_F(ControlTexts, EachKindTakesTheLocalizedTitleItsOwnWay) {
  TableFixture table({{kKindLabel, "", "Brightness:", nullptr, "", kFlagNone},
                      {kKindCheckBox, "", "EconoMode", nullptr, "", kFlagNone},
                      {kKindPushButton, "", "Advanced Color Options", nullptr, "", kFlagNone},
                      {kKindPopUp, "", "Quick Color", nullptr, "", kFlagNone},
                      {kKindLabel, "", nullptr, nullptr, "", kFlagNone}});
  auto* nullTitle = dynamic_cast<platform::Label*>(table.record(4).control);
  nullTitle->setStringValue("as laid out");
  auto* popUp = dynamic_cast<platform::PopUpButton*>(table.record(3).control);
  popUp->addItemWithTitle("item");
  for (size_t i = 0; i < 5; ++i)
    PDECommon::commonSetControlTitleFromLocalizeString(&table.record(i));

  EXPECT_EQ(dynamic_cast<platform::Label*>(table.record(0).control)->stringValue(), "Helligkeit:");
  EXPECT_EQ(dynamic_cast<platform::CheckBox*>(table.record(1).control)->title(), "Sparmodus");
  EXPECT_EQ(dynamic_cast<platform::PushButton*>(table.record(2).control)->title(),
            "Erweiterte Farboptionen");
  EXPECT_EQ(popUp->numberOfItems(), 1);
  EXPECT_EQ(popUp->itemTitleAtIndex(0), "item");
  EXPECT_EQ(nullTitle->stringValue(), "as laid out");
}

TEST_F(ControlTexts, WithoutABundleNothingChanges) {
  TableFixture table({{kKindLabel, "", "Brightness:", nullptr, "", kFlagNone}});
  auto* label = dynamic_cast<platform::Label*>(table.record(0).control);
  label->setStringValue("as laid out");
  // The bundle goes away after the label has its text, so a lookup that fails would show up as a
  // changed or emptied label.
  test::useNoBundle();
  PDECommon::commonSetControlTitleFromLocalizeString(&table.record(0));
  EXPECT_EQ(label->stringValue(), "as laid out");
}

// A tab view with more tabs than group labels read past the label keys.
TEST_F(ControlTexts, TabsAreLabelledByPositionWhateverTheTitleSays) {
  // There are four group labels for five tabs, so the tab at index 4 has to keep the label it was
  // given.
  auto tabs = platform::TabView::create(5);
  tabs->setLabelOfTabViewItemAtIndex(4, "fifth");
  // The record borrows the tab view, which stays owned by the local pointer. "Anything" is not
  // looked up; it only has to be non-null.
  PDEControlItem record{tabs.get(), kKindTabView, "", "Anything", nullptr, "", kFlagNone, nullptr};
  PDECommon::commonSetControlTitleFromLocalizeString(&record);
  const char* expected[] = {"Bild", "Schrift", "Grafik", "Druckfarben", "fifth"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->labelOfTabViewItemAtIndex(i), expected[i]);

  // Four tabs would match the four labels exactly, yet a null title means that none is set.
  auto untitled = platform::TabView::create(4);
  PDEControlItem noTitle{untitled.get(), kKindTabView, "",        nullptr,
                         nullptr,        "",           kFlagNone, nullptr};
  PDECommon::commonSetControlTitleFromLocalizeString(&noTitle);
  EXPECT_EQ(untitled->labelOfTabViewItemAtIndex(0), "");
}

TEST(DisplayedText, PopUpShowsItsSelectedItemsTitle) {
  platform::PPDHandle ppd = test::openFixturePPD("example");
  TableFixture table({{kKindPopUp, "VXImageRGBSource", nullptr, nullptr, "", kFlagNone},
                      {kKindLabel, "", nullptr, nullptr, "", kFlagNone}});
  table.fetchChoices(ppd.get());
  PDECommon::commonReBuildMenuFromPPD(ppd.get(), &table.record(0));
  std::string text;
  // Index -1 clears the selection, so there is no title to report and the call returns false.
  table.popUp("VXImageRGBSource")->selectItemAtIndex(-1);
  EXPECT_FALSE(PDECommon::commonGetControlValueFromPPDWithNSString(&table.record(0), &text));
  table.popUp("VXImageRGBSource")->selectItemAtIndex(2);
  EXPECT_TRUE(PDECommon::commonGetControlValueFromPPDWithNSString(&table.record(0), &text));
  // The result is the menu item's title as the user sees it.
  EXPECT_EQ(text, "Wide Gamut RGB");
  // A label has no choice to show and a null record has no control, so both fail like the pop-up
  // without a selection.
  EXPECT_FALSE(PDECommon::commonGetControlValueFromPPDWithNSString(&table.record(1), &text));
  EXPECT_FALSE(PDECommon::commonGetControlValueFromPPDWithNSString(nullptr, &text));
}

}  // namespace
}  // namespace ZR_NS
