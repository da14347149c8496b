// The constraint rules over the real compound table of the loaded panel, and
// the layout's wiring: a user's change of a control that a rule reads
// updates the dependent controls at once.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "constraints/constraint_engine.h"
#include "panel_tables/rule_tables.h"
#include "support/case_names.h"
#include "test_constraints_fixture.h"

namespace ZR_NS::test {
namespace {

// Rule target identifier and the outlet of the layout that carries it.
const std::vector<std::pair<std::string, std::string>> kTargetOutlets = {
    {"GoToAdvancedOptionsButton", "button_AdvanceColorOptions"},
    {"ImageRGBSourcePopup", "menu_iRGBSource"},
    {"ImageRenderIntentPopup", "menu_iRGBIntent"},
    {"ImageGrayTreatmentPopup", "menu_iRGBGrayTreatment"},
    {"ImageDestinationProfilePopup", "menu_iDestinationProfile"},
    {"TextRGBSourcePopup", "menu_tRGBSource"},
    {"TextRenderIntentPopup", "menu_tRGBIntent"},
    {"TextGrayTreatmentPopup", "menu_tRGBGrayTreatment"},
    {"TextDestinationProfilePopup", "menu_tDestinationProfile"},
    {"GraphicsRGBSourcePopup", "menu_gRGBSource"},
    {"GraphicsRenderIntentPopup", "menu_gRGBIntent"},
    {"GraphicsGrayTreatmentPopup", "menu_gRGBGrayTreatment"},
    {"GraphicsDestinationProfilePopup", "menu_gDestinationProfile"},
    {"SimulationSourcePopup", "menu_sSimulationProfile"},
    {"SimulationRenderIntentPopup", "menu_sMatchPaperColor"},
    {"SimulationGrayTreatmentPopup", "menu_sCMYKGrayTreatment"},
    {"ImageEdgeEnhancePopup", "menu_iEdgeEnhancement"},
    {"TextEdgeEnhancePopup", "menu_tEdgeEnhancement"},
    {"GraphicsEdgeEnhancePopup", "menu_gEdgeEnhancement"},
    {"ColorAsGrayCheckBox", "check_ColorAsGrayscale"},
};

// Sixteen of the twenty targets in kTargetOutlets, disabled when grayscale is checked from the
// neutral state. The four left out are the advanced button, which follows Quick Color, and the
// three edge enhancement menus, which follow edge type and economy.
const std::set<std::string> kGrayDisabled = {
    "menu_iRGBSource",          "menu_iRGBIntent",          "menu_iRGBGrayTreatment",
    "menu_iDestinationProfile", "menu_tRGBSource",          "menu_tRGBIntent",
    "menu_tRGBGrayTreatment",   "menu_tDestinationProfile", "menu_gRGBSource",
    "menu_gRGBIntent",          "menu_gRGBGrayTreatment",   "menu_gDestinationProfile",
    "menu_sSimulationProfile",  "menu_sMatchPaperColor",    "menu_sCMYKGrayTreatment",
    "check_ColorAsGrayscale",
};

// kPickCases copies this set while static objects are being built. That works because both are in
// this file and this one comes first; moved to another source file, it might not be constructed
// yet.
const std::set<std::string> kEdgeEnhance = {"menu_iEdgeEnhancement", "menu_tEdgeEnhancement",
                                            "menu_gEdgeEnhancement"};

// Compares whole sets of disabled targets, so a test also fails when a rule disables a control it
// should leave alone. The base fixture has already restored the panel, so a test starts from the
// PPD defaults.
class PanelRulesTest : public LoadedPanelTest {
 protected:
  // The rule targets that are disabled, by outlet.
  std::set<std::string> disabledTargets() {
    // enabled() dereferences the outlet without a check, so each name in kTargetOutlets must exist
    // in one of the two faces.
    std::set<std::string> out;
    for (const auto& [id, name] : kTargetOutlets) {
      if (!enabled(name)) out.insert(name);
    }
    return out;
  }
  // A state in which no rule holds, reached as a user would.
  void userNeutral() {
    // Index 3 is Custom, which enables the advanced button; edge type 1 is not Off and simulation
    // 1 is not None, which frees the edge enhancement and simulation menus. Economy and grayscale
    // are not touched, so call this while both are still off.
    userSelect("menu_QuickColor", 3);
    userSelect("menu_EdgeStrength", 1);
    userSelect("menu_sSimulationProfile", 1);
    ASSERT_TRUE(disabledTargets().empty());
  }
};

// Comparing pointers proves that the record found by a rule's identifier holds the very control
// that the user clicks.
TEST_F(PanelRulesTest, EveryRuleIdentifierNamesItsOutletInTheCompoundTable) {
  PDEControlItem* table = panel().compoundTable();
  for (const auto& [id, name] : kTargetOutlets) {
    const PDEControlItem* record = findCstControl(table, id.c_str());
    ASSERT_NE(record, nullptr) << id;
    EXPECT_EQ(record->control, outlet(name)) << id;
  }
  // The rules read these three controls but never disable them here, so they are not in
  // kTargetOutlets and need their own list.
  for (const auto& [id, name] :
       std::vector<std::pair<std::string, std::string>>{{"QuickColorPopup", "menu_QuickColor"},
                                                        {"EconoModeCheckBox", "check_EconomyPrint"},
                                                        {"EdgeTypePopup", "menu_EdgeStrength"}}) {
    const PDEControlItem* record = findCstControl(table, id.c_str());
    ASSERT_NE(record, nullptr) << id;
    EXPECT_EQ(record->control, outlet(name)) << id;
  }
}

// Six of the twenty: Standard accounts for the advanced button, edge type Off for the three edge
// enhancement menus, simulation None for the other two. No click happens here, so the restore
// itself must have run the rules.
TEST_F(PanelRulesTest, RestoreWithPPDDefaultsAppliesTheRules) {
  // Defaults: Quick Color "Standard", edge type "Off", simulation "None".
  EXPECT_EQ(disabledTargets(),
            (std::set<std::string>{"button_AdvanceColorOptions", "menu_sMatchPaperColor",
                                   "menu_sCMYKGrayTreatment", "menu_iEdgeEnhancement",
                                   "menu_tEdgeEnhancement", "menu_gEdgeEnhancement"}));
}

class AdvancedButtonTest : public PanelRulesTest, public ::testing::WithParamInterface<int> {};

TEST_P(AdvancedButtonTest, EnabledOnlyUnderCustom) {
  const int index = GetParam();
  if (index >= 0) {
    userSelect("menu_QuickColor", index);
  } else {
    // A user's click cannot leave the menu without a selection, so it is cleared in code and the
    // constraints action is called by hand to apply the rules.
    popUp("menu_QuickColor")->selectItemAtIndex(-1);
    panel().constraints(nullptr);
  }
  EXPECT_EQ(enabled("button_AdvanceColorOptions"), index == 3);
  // The compound table gives the same answer as the action.
  vColorPresetConstraints(panel().compoundTable());
  EXPECT_EQ(enabled("button_AdvanceColorOptions"), index == 3);
}

INSTANTIATE_TEST_SUITE_P(QuickColor, AdvancedButtonTest, ::testing::Values(0, 1, 2, 3, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           if (info.param < 0) return std::string("nothing_selected");
                           if (info.param == 3) return std::string("custom");
                           return "preset_" + numberName(info.param);
                         });

// The check box is one of its own dependents: after the click it is disabled but still reads 1. A
// disabled Qt button ignores click(), so userCheck could not clear it again; the next test gets
// there through a restore.
TEST_F(PanelRulesTest, CheckingGrayscaleDisablesItsDependentsAndItselfAtOnce) {
  userNeutral();
  userCheck("check_ColorAsGrayscale", true);
  EXPECT_EQ(disabledTargets(), kGrayDisabled);
  EXPECT_EQ(checkBox("check_ColorAsGrayscale")->intValue(), 1);
}

TEST_F(PanelRulesTest, RestoringGrayscaleOffEnablesAllButWhatStillHolds) {
  userCheck("check_ColorAsGrayscale", true);
  // The final state equals the starting state, so without this check the test would pass even if
  // the click had done nothing.
  ASSERT_FALSE(enabled("menu_iRGBSource"));
  // Nothing saved: the restore brings back the PPD defaults, grayscale off.
  panel().restoreValuesAndReturnError(nullptr);
  EXPECT_EQ(checkBox("check_ColorAsGrayscale")->intValue(), 0);
  EXPECT_EQ(disabledTargets(),
            (std::set<std::string>{"button_AdvanceColorOptions", "menu_sMatchPaperColor",
                                   "menu_sCMYKGrayTreatment", "menu_iEdgeEnhancement",
                                   "menu_tEdgeEnhancement", "menu_gEdgeEnhancement"}));
}

// A user's pick in the advanced face and what it disables, with grayscale off.
struct PickCase {
  const char* name;
  const char* outlet;
  int index;
  // The complete set expected after the pick, not an addition to an earlier one; empty means that
  // the pick disables nothing.
  std::set<std::string> disabled;
};
void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.name;
}

// The cases sit on both sides of a rule: a source at 0 is None and disables its intent menu, while
// 3 disables nothing; a destination at 0 is Auto and disables nothing, while 1 or 2 disables its
// gray treatment menu.
const PickCase kPickCases[] = {
    {"ImageSourceNone", "menu_iRGBSource", 0, {"menu_iRGBIntent"}},
    {"TextSourceNone", "menu_tRGBSource", 0, {"menu_tRGBIntent"}},
    {"GraphicsSourceNone", "menu_gRGBSource", 0, {"menu_gRGBIntent"}},
    {"ImageSourceOther", "menu_iRGBSource", 3, {}},
    {"ImageDestinationNotAuto", "menu_iDestinationProfile", 1, {"menu_iRGBGrayTreatment"}},
    {"TextDestinationNotAuto", "menu_tDestinationProfile", 2, {"menu_tRGBGrayTreatment"}},
    {"GraphicsDestinationNotAuto", "menu_gDestinationProfile", 1, {"menu_gRGBGrayTreatment"}},
    {"ImageDestinationAuto", "menu_iDestinationProfile", 0, {}},
    {"SimulationNone",
     "menu_sSimulationProfile",
     0,
     {"menu_sMatchPaperColor", "menu_sCMYKGrayTreatment"}},
    {"EdgeTypeOff", "menu_EdgeStrength", 0, kEdgeEnhance},
    {"QuickColorPreset", "menu_QuickColor", 1, {"button_AdvanceColorOptions"}},
};

class PickTest : public PanelRulesTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, DisablesExactlyTheDependentControls) {
  userNeutral();
  userSelect(GetParam().outlet, GetParam().index);
  EXPECT_EQ(disabledTargets(), GetParam().disabled);
}

INSTANTIATE_TEST_SUITE_P(Panel, PickTest, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two rules overlap on the image and graphics menus. Economy alone disables those two, and edge
// type 0 adds the text menu. With economy off again, edge type 0 would still hold all three, so it
// has to move to 2 before the set is empty.
TEST_F(PanelRulesTest, EconomyDisablesImageAndGraphicsEdgeEnhanceOnly) {
  userNeutral();
  userCheck("check_EconomyPrint", true);
  EXPECT_EQ(disabledTargets(),
            (std::set<std::string>{"menu_iEdgeEnhancement", "menu_gEdgeEnhancement"}));
  userSelect("menu_EdgeStrength", 0);
  EXPECT_EQ(disabledTargets(), kEdgeEnhance);
  userCheck("check_EconomyPrint", false);
  userSelect("menu_EdgeStrength", 2);
  EXPECT_TRUE(disabledTargets().empty());
}

TEST_F(PanelRulesTest, ColorOptionsTableAloneActsOnlyThroughRulesZeroAndNineteen) {
  userNeutral();
  // Every advanced rule would hold now, but only the face's own targets move.
  checkBox("check_ColorAsGrayscale")->setIntValue(1);
  popUp("menu_QuickColor")->selectItemAtIndex(0);
  popUp("menu_EdgeStrength")->selectItemAtIndex(0);
  popUp("menu_iRGBSource")->selectItemAtIndex(0);
  // Disabled by hand as a marker that selectItem must not enable again. The image and graphics
  // menus are expected to stay enabled although edge type is Off, which shows that the edge rules
  // did not run.
  outlet("menu_tEdgeEnhancement")->setEnabled(false);

  panel().selectItem(nullptr);

  EXPECT_EQ(disabledTargets(),
            (std::set<std::string>{"button_AdvanceColorOptions", "check_ColorAsGrayscale",
                                   "menu_tEdgeEnhancement"}));
  // Applying the rules changes whether a control is enabled, not its value, so what was set above
  // must still be there.
  EXPECT_EQ(popUp("menu_iRGBSource")->indexOfSelectedItem(), 0);
  EXPECT_EQ(checkBox("check_ColorAsGrayscale")->intValue(), 1);
}

TEST_F(PanelRulesTest, ConstraintsActionRunsOverTheCompoundTable) {
  userNeutral();
  checkBox("check_ColorAsGrayscale")->setIntValue(1);
  panel().constraints(nullptr);
  EXPECT_EQ(disabledTargets(), kGrayDisabled);
}

// The scripted host, as a user runs it.
TEST(PanelRulesHost, GrayscaleCheckShowsTheDependentsDisabled) {
  const RunResult r = runProgram({pdeHostPath(), "--bundle", bundlePath(), "--ppd",
                                  sourcePath("examples/ZR450-9.ppd"), "run", "view", "restore",
                                  "check check_ColorAsGrayscale 1", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"menu_iRGBSource", "menu_sCMYKGrayTreatment", "check_ColorAsGrayscale",
                           "menu_gDestinationProfile"}) {
    // The name is searched with its quotes so that a longer name containing it cannot match. The
    // entry ends at the next closing brace, so a control's object must not hold a nested object
    // before its enabled field.
    const size_t at = r.out.find(std::string("\"") + name + "\"");
    ASSERT_NE(at, std::string::npos) << name;
    const size_t end = r.out.find('}', at);
    const std::string entry = r.out.substr(at, end - at);
    EXPECT_NE(entry.find("\"enabled\":false"), std::string::npos) << entry;
  }
}

// The order array of a summary report: its names, in order.
std::vector<std::string> summaryOrder(const std::string& json) {
  std::vector<std::string> names;
  const size_t start = json.find("\"order\":[");
  if (start == std::string::npos) return names;
  const size_t end = json.find(']', start);
  // start + 9 steps over the nine characters of the search text. With start at 0 and the array
  // ["A","B"], the first quote is at 9 and its partner at 11, giving A; the next search begins at
  // 12 and finds B. A name must not contain an escaped quote or a closing bracket.
  for (size_t at = json.find('"', start + 9); at < end; at = json.find('"', at + 1)) {
    const size_t close = json.find('"', at + 1);
    names.push_back(json.substr(at + 1, close - at - 1));
    at = close;
  }
  return names;
}

TEST(PanelRulesHost, PrintUnderPresetTwoWithEconomyWritesThePresetsKeywords) {
  const std::string settingsFile = makeTempDir("preset-print") + "/settings.plist";
  // Both runs share these arguments, which end in "run" so that steps can be appended. The
  // settings file links the two processes: the first writes it on print, the second reads it back.
  const std::vector<std::string> base = {
      pdeHostPath(), "--bundle",   bundlePath(), "--ppd", sourcePath("examples/ZR450-9.ppd"),
      "--settings",  settingsFile, "run"};
  std::vector<std::string> print = base;
  for (const char* step :
       {"view", "restore", "select menu_QuickColor 2", "check check_EconomyPrint 1", "print"}) {
    print.push_back(step);
  }
  const RunResult printed = runProgram(print);
  ASSERT_EQ(printed.status, 0) << printed.err;
  std::vector<std::string> show = base;
  show.push_back("settings");
  const RunResult shown = runProgram(show);
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Economy applies on top of the preset: image and graphics edge enhancement are Off while text
  // stays On, in line with the economy rule for the menus.
  for (const char* entry :
       {"\"VXImageHalftone\":\"Detail\"", "\"VXTextHalftone\":\"Detail\"",
        "\"VXImageRenderIntent\":\"Saturation\"", "\"VXImageEdgeEnhance\":\"Off\"",
        "\"VXGraphicsEdgeEnhance\":\"Off\"", "\"VXTextEdgeEnhance\":\"On\"",
        "\"VXImageRGBSource\":\"sRGB\"", "\"VXSimSource\":\"None\""}) {
    EXPECT_NE(shown.out.find(entry), std::string::npos) << entry << "\n" << shown.out;
  }
}

TEST(PanelRulesHost, SummaryUnderPresetZeroWithEconomyReportsTwentyTwoPresetNames) {
  const std::vector<std::string> steps = {"view", "restore", "select menu_QuickColor 0",
                                          "check check_EconomyPrint 1", "summary"};
  std::vector<std::string> argv = {
      pdeHostPath(), "--bundle", bundlePath(), "--ppd", sourcePath("examples/ZR450-9.ppd"), "run"};
  argv.insert(argv.end(), steps.begin(), steps.end());
  const RunResult r = runProgram(argv);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = summaryOrder(r.out);
  // Six names precede the 22 of the preset, so index 6 is the first preset name and index 27 the
  // last. Indexes 23 and 27 carry the same name, so the order array must keep the repeated entry.
  ASSERT_EQ(names.size(), 6u + 22u) << r.out;
  EXPECT_EQ(names.front(), "Quick Color");
  EXPECT_EQ(names[6], "Image RGB Source");
  EXPECT_EQ(names[23], "Graphics Edge Enhancement");
  EXPECT_EQ(names.back(), "Graphics Edge Enhancement");
}

}  // namespace
}  // namespace ZR_NS::test
