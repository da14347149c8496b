// Values through the loaded panel with the example PPD and real print
// settings: PPD defaults, restore, save, printing and the rule actions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "option_model/control_item.h"
#include "panel_fixture.h"

namespace ZR_NS::test {
namespace {

// The PPD default of a bound record as a control value.
int32_t defaultValue(const PDEControlItem& r) {
  // The record must be bound, as the choices are dereferenced unchecked. Each choice row also
  // carries the option's default keyword, so the default is the row whose own keyword equals it.
  const ChoiceArray& choices = *r.choices;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i][kChoiceKeyword] == choices[i][kChoiceDefault]) {
      // A check box gets its value from the keyword and not from its position: "True" gives 1 and
      // anything else 0, whichever comes first in the PPD. For a pop-up the position is the value,
      // so a default in the third row gives 2.
      return r.kind == kKindCheckBox ? (choices[i][kChoiceKeyword] == "True" ? 1 : 0)
                                     : static_cast<int32_t>(i);
    }
  }
  // No row carries the default keyword. For a pop-up this is the value of having nothing selected.
  return -1;
}

// Gives the value on the same scale as defaultValue: the selected index of a pop-up, the state of
// a check box.
int32_t controlValue(const PDEControlItem& r) {
  return dynamic_cast<platform::Control*>(r.control)->intValue();
}

// Leaves the loading to each test, because some of them have to change the callback first.
class ValuesTest : public PanelTest {
 protected:
  // Every bound record of the compound table at its PPD default.
  void expectPPDDefaults() {
    // Counted so that the check cannot pass by finding no bound record at all.
    int bound = 0;
    for (const PDEControlItem* r = panel().compoundTable(); r->control != nullptr; ++r) {
      // Records with an empty key, such as labels and buttons, belong to no PPD option and have no
      // default.
      if (std::strlen(r->ppdKey) == 0) continue;
      ++bound;
      ASSERT_NE(r->choices, nullptr) << r->ppdKey;
      EXPECT_EQ(controlValue(*r), defaultValue(*r)) << r->ppdKey;
    }
    // Of the 56 records 27 are bound: 6 on the color options face and 21 on the advanced one.
    EXPECT_EQ(bound, 27);
  }
};

TEST_F(ValuesTest, RestoreWithEmptySettingsShowsThePPDDefaultsAndAppliesTheRules) {
  loadedPanel();
  expectPPDDefaults();
  // Quick Color "Standard" is a preset: the rules keep the advanced face shut.
  EXPECT_FALSE(outlet("button_AdvanceColorOptions")->isEnabled());
}

TEST_F(ValuesTest, RestoreWithoutSettingsStillShowsDefaultsAndAppliesTheRules) {
  // Has to be set before the load, since loading already restores the values.
  callback_.withSettings = false;
  loadedPanel();
  expectPPDDefaults();
  EXPECT_FALSE(outlet("button_AdvanceColorOptions")->isEnabled());
}

// Each key is written twice, into the printer's dictionary and as a setting of its own, and both
// must hold the same text.
TEST_F(ValuesTest, SaveWritesEveryKeyPerPrinterAndAsPlainSettings) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  // A change by the program runs no rules and still has to be saved, so save must read the
  // controls themselves.
  popUp("menu_iHalftone")->selectItemAtIndex(2);
  userCheck("check_GlossyMode", true);
  EXPECT_TRUE(panel().saveValuesAndReturnError(nullptr));

  const platform::ValueRef printer = printerDictionary();
  ASSERT_NE(printer, nullptr);
  for (const std::string& key : panel().supportedPPDOptionKeys()) {
    ASSERT_TRUE(printer->contains(key)) << key;
    EXPECT_EQ(settingText(key), printer->get(key)->stringValue()) << key;
  }
  EXPECT_EQ(settingText("VXQuickColor"), "UserDefined");  // the choice shown as "Custom"
  EXPECT_EQ(settingText("VXImageHalftone"), "Detail");
  EXPECT_EQ(settingText("VXGlossyMode"), "True");
}

// The settings live in the fixture's callback and outlast the panel, so the second panel can only
// know these values from what the first one saved.
TEST_F(ValuesTest, ANewPanelRestoresWhatTheLastOneSaved) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  popUp("menu_tHalftone")->selectItemAtIndex(0);
  userCheck("check_EconomyPrint", true);
  panel().saveValuesAndReturnError(nullptr);

  loadedPanel();
  EXPECT_EQ(popUp("menu_QuickColor")->indexOfSelectedItem(), 3);
  EXPECT_EQ(popUp("menu_tHalftone")->indexOfSelectedItem(), 0);
  EXPECT_EQ(checkBox("check_EconomyPrint")->intValue(), 1);
  // Shows that the rules ran on the restored values: the PPD's default preset would have left this
  // button disabled.
  EXPECT_TRUE(outlet("button_AdvanceColorOptions")->isEnabled());
}

// Missing settings count as nothing to do, not as a failure, so saving and printing still answer
// true.
TEST_F(ValuesTest, SaveWithoutSettingsWritesNothing) {
  callback_.withSettings = false;
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  EXPECT_TRUE(panel().saveValuesAndReturnError(nullptr));
  EXPECT_TRUE(panel().shouldPrint());
  EXPECT_TRUE(callback_.settings().entries().empty());
}

TEST_F(ValuesTest, SaveWithoutSessionWritesNothing) {
  // The settings are still there in this test, but without a session they must not be written
  // either.
  callback_.withSession = false;
  loadedPanel();
  EXPECT_TRUE(panel().saveValuesAndReturnError(nullptr));
  EXPECT_TRUE(callback_.settings().entries().empty());
}

// The error string is only for failures, so a caller must go by the returned value and not by
// whether the string is empty.
TEST_F(ValuesTest, RestoreAndSaveLeaveTheErrorUntouched) {
  loadedPanel();
  std::string error = "untouched";
  EXPECT_TRUE(panel().restoreValuesAndReturnError(&error));
  EXPECT_TRUE(panel().saveValuesAndReturnError(&error));
  EXPECT_EQ(error, "untouched");
}

TEST_F(ValuesTest, PrintingUnderCustomKeepsTheUsersAdvancedChoices) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  popUp("menu_iHalftone")->selectItemAtIndex(0);
  EXPECT_TRUE(panel().shouldPrint());
  EXPECT_EQ(popUp("menu_iHalftone")->indexOfSelectedItem(), 0);
  // Item 0 is written as its PPD keyword, "Auto".
  EXPECT_EQ(settingText("VXImageHalftone"), "Auto");
  // Printing saves the advanced face alone.
  EXPECT_EQ(settingText("VXQuickColor"), "");
}

// The preset wins at print time. The user's halftone on item 0 becomes the preset's item 1, and
// both the pop-up and the saved setting show it.
TEST_F(ValuesTest, PrintingUnderAPresetOverwritesTheAdvancedChoices) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  popUp("menu_iHalftone")->selectItemAtIndex(0);
  popUp("menu_gEdgeEnhancement")->selectItemAtIndex(1);
  userSelect("menu_QuickColor", 0);
  userCheck("check_EconomyPrint", true);
  EXPECT_TRUE(panel().shouldPrint());
  EXPECT_EQ(popUp("menu_iHalftone")->indexOfSelectedItem(), 1);
  EXPECT_EQ(settingText("VXImageHalftone"), "Smooth");
  // Economy print turns graphics edge enhancement off under preset 0.
  EXPECT_EQ(popUp("menu_gEdgeEnhancement")->indexOfSelectedItem(), 0);
  // Economy printing leaves the text's edge enhancement alone, so it keeps the preset's item 1.
  EXPECT_EQ(popUp("menu_tEdgeEnhancement")->indexOfSelectedItem(), 1);
}

// The grayscale rule disables a control on the advanced face. selectItem: does not reach that face
// and leaves the pop-up enabled, while constraints: runs over both faces and disables it.
TEST_F(ValuesTest, SelectItemRunsTheRulesOverTheColorOptionsFaceAlone) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);
  ASSERT_TRUE(outlet("menu_iRGBSource")->isEnabled());
  checkBox("check_ColorAsGrayscale")->setIntValue(1);  // a program change sends nothing
  EXPECT_TRUE(panel().performAction("selectItem:", nullptr));
  EXPECT_TRUE(outlet("menu_iRGBSource")->isEnabled());
  EXPECT_TRUE(panel().performAction("constraints:", nullptr));
  EXPECT_FALSE(outlet("menu_iRGBSource")->isEnabled());
}

// Every control whose change a rule reads runs the rules when the user
// changes it.
struct WiringCase {
  // The outlet the user changes; it also names the test case, so a source can appear only once in
  // the list.
  const char* source;
  int value;  // item or check state that makes a rule hold
  // The outlet that must be enabled before the change and disabled after it.
  const char* target;
};

class WiringTest : public ValuesTest, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(WiringTest, AUserChangeRunsTheRules) {
  loadedPanel();
  // These three choices give every case an enabled target to start from: Custom frees the advanced
  // face, an Edge Type other than Off frees the edge enhancements, and a chosen simulation frees
  // the paper color match.
  userSelect("menu_QuickColor", 3);
  userSelect("menu_EdgeStrength", 1);
  userSelect("menu_sSimulationProfile", 1);
  // Without this, a target that was disabled from the start would pass the test although no rule
  // had run.
  ASSERT_TRUE(outlet(GetParam().target)->isEnabled());
  // checkBox gives null for an outlet that is a pop-up, which picks the kind of user action to
  // play.
  if (checkBox(GetParam().source) != nullptr) {
    userCheck(GetParam().source, GetParam().value != 0);
  } else {
    userSelect(GetParam().source, GetParam().value);
  }
  EXPECT_FALSE(outlet(GetParam().target)->isEnabled());
}

// One case for each source control. For example, the simulation profile goes from item 1 to item
// 0, which must disable menu_sMatchPaperColor.
INSTANTIATE_TEST_SUITE_P(
    Controls, WiringTest,
    ::testing::Values(WiringCase{"menu_QuickColor", 0, "button_AdvanceColorOptions"},
                      WiringCase{"check_ColorAsGrayscale", 1, "menu_tRGBIntent"},
                      WiringCase{"check_EconomyPrint", 1, "menu_iEdgeEnhancement"},
                      WiringCase{"menu_EdgeStrength", 0, "menu_tEdgeEnhancement"},
                      WiringCase{"menu_iRGBSource", 0, "menu_iRGBIntent"},
                      WiringCase{"menu_tRGBSource", 0, "menu_tRGBIntent"},
                      WiringCase{"menu_gRGBSource", 0, "menu_gRGBIntent"},
                      WiringCase{"menu_sSimulationProfile", 0, "menu_sMatchPaperColor"},
                      WiringCase{"menu_iDestinationProfile", 1, "menu_iRGBGrayTreatment"},
                      WiringCase{"menu_tDestinationProfile", 1, "menu_tRGBGrayTreatment"},
                      WiringCase{"menu_gDestinationProfile", 1, "menu_gRGBGrayTreatment"}),
    [](const auto& info) { return std::string(info.param.source); });

}  // namespace
}  // namespace ZR_NS::test
