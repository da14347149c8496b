// The Quick Color presets over the real advanced face of the loaded panel:
// the selections, the summary lines and what printing writes.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "panel/pain_change_controller.h"
#include "panel/quick_color_presets.h"
#include "support/case_names.h"
#include "test_constraints_fixture.h"

namespace ZR_NS::test {
namespace {

// Holds the preset functions, the panel's summary and its print step to one table, with a Row for
// each advanced pop-up. expectedPositions takes a preset's column from it and lays the economy
// overrides on top; the tests then select, report or print and compare with that result. Selecting
// moves the pop-ups, while reporting must leave them where they were.
struct Row {
  const char* outlet;
  // The key in the strings table, not the text the user sees; localized turns it into the
  // displayed name.
  const char* summaryName;
  // Indexed by preset, 0 to 2. Custom, which is 3, has no column and must not be used as an index.
  int position[3];
};

// The positions each preset gives the 21 advanced pop-ups.
const Row kRows[] = {
    {"menu_iRGBSource", "Image RGB Source", {1, 1, 1}},
    {"menu_iRGBIntent", "Image RGB Intent", {0, 0, 1}},
    {"menu_iRGBGrayTreatment", "Image RGB Gray Treatment", {1, 0, 1}},
    {"menu_iDestinationProfile", "Image Destination Profile", {0, 0, 0}},
    {"menu_iHalftone", "Image Halftone", {1, 1, 2}},
    {"menu_iEdgeEnhancement", "Image EdgeEnhance", {0, 0, 1}},
    {"menu_tRGBSource", "Text RGB Source", {1, 1, 1}},
    {"menu_tRGBIntent", "Text RGB Intent", {1, 0, 1}},
    {"menu_tRGBGrayTreatment", "Text RGB Gray Treatment", {1, 0, 1}},
    {"menu_tDestinationProfile", "Text Destination Profile", {0, 0, 0}},
    {"menu_tHalftone", "Text Halftone", {2, 1, 2}},
    {"menu_tEdgeEnhancement", "Text EdgeEnhance", {1, 0, 1}},
    {"menu_gRGBSource", "Graphics RGB Source", {1, 1, 1}},
    {"menu_gRGBIntent", "Graphics RGB Intent", {1, 0, 1}},
    {"menu_gRGBGrayTreatment", "Graphics RGB Gray Treatment", {1, 0, 1}},
    {"menu_gDestinationProfile", "Graphics Destination Profile", {0, 0, 0}},
    {"menu_gHalftone", "Graphics Halftone", {1, 1, 2}},
    {"menu_gEdgeEnhancement", "Graphics EdgeEnhance", {1, 0, 1}},
    {"menu_sSimulationProfile", "Simulation Profile", {0, 0, 0}},
    {"menu_sMatchPaperColor", "Match Paper Color", {0, 0, 0}},
    {"menu_sCMYKGrayTreatment", "CMYK Gray Treatment", {0, 0, 0}},
};

struct PresetCase {
  // 0 to 2 only, as expectedPositions uses it to index a row's positions.
  int16_t preset;
  // The state of the economy check box: 0 off, 1 on, -1 mixed.
  int16_t eco;
  // Economy overrides: outlets that end on their first item, in report order.
  std::vector<std::string> overrides;
};

// GoogleTest allows no minus sign in a test name, so the mixed state is spelled out: preset 2 with
// -1 gives "Preset2EcoMixed".
std::string caseName(const PresetCase& c) {
  return "Preset" + std::to_string(c.preset) + "Eco" +
         (c.eco < 0 ? "Mixed" : std::to_string(c.eco));
}
// GoogleTest finds this through the namespace of PresetCase and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const PresetCase& c, std::ostream* os) {
  *os << caseName(c);
}

// An override is listed only where it changes the preset's position. Preset 1 has none because its
// edge enhancements are already on item 0; preset 0 has only the graphics one, since its image
// position is 0 too; preset 2 has both. Text edge enhancement is never overridden.
const PresetCase kPresetCases[] = {
    {0, 0, {}},
    {0, 1, {"menu_gEdgeEnhancement"}},
    {0, -1, {"menu_gEdgeEnhancement"}},  // a mixed check box counts as on
    {1, 0, {}},
    {1, 1, {}},
    {2, 0, {}},
    {2, 1, {"menu_iEdgeEnhancement", "menu_gEdgeEnhancement"}},
    {2, -1, {"menu_iEdgeEnhancement", "menu_gEdgeEnhancement"}},
};

class PresetTest : public LoadedPanelTest {
 protected:
  PDEControlItem* advancedTable() { return panel().advancedView()->getControlData(); }
  // Finds the record by its control's address, which ties an outlet name to its PPD key and
  // choices. Null if the advanced table has no record for that outlet.
  const PDEControlItem* record(const std::string& outletName) {
    for (const PDEControlItem* r = advancedTable(); r->control != nullptr; ++r) {
      if (r->control == outlet(outletName)) return r;
    }
    return nullptr;
  }
  std::string localized(const char* key) {
    return rulesBundle()->localizedStringForKey(key, "", nullptr);
  }
  // Every advanced pop-up on its last item, so no preset position is there already.
  void scramble() {
    for (const Row& row : kRows) {
      platform::PopUpButton* p = popUp(row.outlet);
      // A change by the program, so no rule runs and disables or moves anything between this and
      // the call under test.
      p->selectItemAtIndex(p->numberOfItems() - 1);
    }
  }
  // Where each pop-up must end for the case.
  std::map<std::string, int> expectedPositions(const PresetCase& c) {
    std::map<std::string, int> out;
    // The overrides have to come after this, so that they win. For preset 2 with economy on,
    // menu_iEdgeEnhancement is first put at 1 and then at 0.
    for (const Row& row : kRows) out[row.outlet] = row.position[c.preset];
    for (const auto& name : c.overrides) out[name] = 0;
    return out;
  }
};

class PresetCaseTest : public PresetTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetCaseTest, SelectsThePresetPositions) {
  scramble();
  // Called on the table itself, without the panel's rules, so the positions come from the preset
  // and the economy state alone.
  changeItemAccodingQuickColor(advancedTable(), GetParam().preset, GetParam().eco);
  for (const auto& [name, position] : expectedPositions(GetParam())) {
    EXPECT_EQ(popUp(name)->indexOfSelectedItem(), position) << name;
  }
}

// The report has to describe the items a selection would give while the pop-ups still stand on
// their last items.
TEST_P(PresetCaseTest, ReportsTheItemsItWouldSelect) {
  scramble();
  auto dict = platform::Value::dictionary();
  auto order = platform::Value::array();
  getSummaryItemAccodingQuickColor(advancedTable(), GetParam().preset, GetParam().eco, dict, order);

  std::vector<std::string> expectedOrder;
  // An economy override does not replace its line in the order but adds the same name again at the
  // end. Preset 2 with economy on therefore gives 21 + 2 = 23 names.
  for (const Row& row : kRows) expectedOrder.push_back(localized(row.summaryName));
  for (const auto& name : GetParam().overrides) {
    for (const Row& row : kRows) {
      if (name == row.outlet) expectedOrder.push_back(localized(row.summaryName));
    }
  }
  std::vector<std::string> names;
  for (const auto& item : order->items()) names.push_back(item->stringValue());
  EXPECT_EQ(names, expectedOrder);

  for (const Row& row : kRows) {
    // The dictionary has one entry per name, so for a repeated name it must hold the later text,
    // that of the override.
    const int position = expectedPositions(GetParam())[row.outlet];
    const platform::ValueRef text = dict->get(localized(row.summaryName));
    ASSERT_NE(text, nullptr) << row.summaryName;
    EXPECT_EQ(text->stringValue(), popUp(row.outlet)->itemTitleAtIndex(position))
        << row.summaryName;
  }
  // Reporting touches no pop-up.
  for (const Row& row : kRows) {
    EXPECT_EQ(popUp(row.outlet)->indexOfSelectedItem(), popUp(row.outlet)->numberOfItems() - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetCaseTest, ::testing::ValuesIn(kPresetCases),
                         [](const auto& info) { return caseName(info.param); });

// Spells out the repeated lines with fixed numbers and texts, apart from the table: 21 + 1 names
// for preset 0 and 21 + 2 for preset 2.
TEST_F(PresetTest, SummaryCountsAndTextsOfTheEconomyPresets) {
  struct {
    int16_t preset;
    size_t names;
    // The keys expected twice in the order; a null fills the unused place and is skipped below.
    const char* twice[2];
  } cases[] = {{0, 22, {"Graphics EdgeEnhance", nullptr}},
               {2, 23, {"Image EdgeEnhance", "Graphics EdgeEnhance"}}};
  for (const auto& c : cases) {
    auto dict = platform::Value::dictionary();
    auto order = platform::Value::array();
    getSummaryItemAccodingQuickColor(advancedTable(), c.preset, 1, dict, order);
    EXPECT_EQ(order->items().size(), c.names) << c.preset;
    for (const char* key : c.twice) {
      if (key == nullptr) continue;
      int seen = 0;
      for (const auto& item : order->items()) seen += item->stringValue() == localized(key);
      EXPECT_EQ(seen, 2) << key;
      // Both lines of a repeated name lead to the same dictionary entry, and it must show the
      // economy value.
      EXPECT_EQ(dict->get(localized(key))->stringValue(), "Off") << key;
    }
    // Both presets turn text edge enhancement on, and economy printing leaves it so.
    EXPECT_EQ(dict->get(localized("Text EdgeEnhance"))->stringValue(), "On");
  }
}

// Covers every kind of value outside the presets 0 to 2: Custom, no selection, and numbers too
// high or too low.
class NoPresetTest : public PresetTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(NoPresetTest, ChangesAndReportsNothing) {
  scramble();
  // Economy is on here on purpose: its overrides belong to a preset and must not take effect by
  // themselves.
  changeItemAccodingQuickColor(advancedTable(), GetParam(), 1);
  auto dict = platform::Value::dictionary();
  auto order = platform::Value::array();
  getSummaryItemAccodingQuickColor(advancedTable(), GetParam(), 1, dict, order);
  EXPECT_TRUE(order->items().empty());
  EXPECT_EQ(dict->count(), 0u);
  for (const Row& row : kRows) {
    EXPECT_EQ(popUp(row.outlet)->indexOfSelectedItem(), popUp(row.outlet)->numberOfItems() - 1);
  }
}

// 3 is Custom, -1 an empty selection and -32768 the lowest value an int16_t can hold.
INSTANTIATE_TEST_SUITE_P(Presets, NoPresetTest, ::testing::Values(3, -1, 4, 100, -32768),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           // The sign of a negative number cannot stand in a test name, so the
                           // number is turned into a name first.
                           return "preset_" + numberName(info.param);
                         });

TEST_F(PresetTest, APopUpWithTooFewItemsIsLeftOutOfBoth) {
  // Selecting beyond the items must neither move the pop-up nor report a line.
  platform::PopUpButton* halftone = popUp("menu_iHalftone");
  // Leaves two items, positions 0 and 1, while preset 2 asks for position 2.
  halftone->removeAllItems();
  halftone->addItemWithTitle("Auto");
  halftone->addItemWithTitle("Smooth");
  halftone->selectItemAtIndex(0);

  changeItemAccodingQuickColor(advancedTable(), 2, 0);
  EXPECT_EQ(halftone->indexOfSelectedItem(), 0);
  // One pop-up that cannot follow the preset does not stop the others.
  EXPECT_EQ(popUp("menu_tHalftone")->indexOfSelectedItem(), 2);

  auto dict = platform::Value::dictionary();
  auto order = platform::Value::array();
  getSummaryItemAccodingQuickColor(advancedTable(), 2, 0, dict, order);
  // One line fewer than the 21 pop-ups; economy is off, so no name is repeated.
  EXPECT_EQ(order->items().size(), 20u);
  EXPECT_FALSE(dict->contains(localized("Image Halftone")));
  EXPECT_TRUE(dict->contains(localized("Text Halftone")));
}

class PrintUnderPresetTest : public PresetTest, public ::testing::WithParamInterface<PresetCase> {};

// Follows a preset all the way to the settings: printing selects the preset's items and saves the
// advanced face, so each option must end up with the keyword of its expected position.
TEST_P(PrintUnderPresetTest, WritesThePresetsChoicesToThePrintSettings) {
  scramble();
  userSelect("menu_QuickColor", GetParam().preset);
  // Set directly so that the mixed state, -1, can be tested as well as on and off.
  checkBox("check_EconomyPrint")->setIntValue(GetParam().eco);
  ASSERT_TRUE(panel().shouldPrint());
  for (const auto& [name, position] : expectedPositions(GetParam())) {
    const PDEControlItem* r = record(name);
    ASSERT_NE(r, nullptr) << name;
    ASSERT_NE(r->choices, nullptr) << name;
    const platform::ValueRef plain = settings().getValue(r->ppdKey);
    ASSERT_NE(plain, nullptr) << r->ppdKey;
    // The setting holds the PPD keyword and not the item's title. For preset 2 the image halftone
    // at position 2 is saved as "Detail".
    EXPECT_EQ(plain->stringValue(), (*r->choices)[position][kChoiceKeyword]) << r->ppdKey;
  }
}

INSTANTIATE_TEST_SUITE_P(Presets, PrintUnderPresetTest, ::testing::ValuesIn(kPresetCases),
                         [](const auto& info) { return caseName(info.param); });

TEST_F(PresetTest, PrintUnderCustomKeepsTheUsersChoices) {
  userSelect("menu_QuickColor", 3);
  // Differs from every preset's position for the image halftone, so a preset applied by mistake
  // would show up in the setting.
  userSelect("menu_iHalftone", 0);
  userSelect("menu_tEdgeEnhancement", 0);
  ASSERT_TRUE(panel().shouldPrint());
  EXPECT_EQ(settings().getValue("VXImageHalftone")->stringValue(), "Auto");
  EXPECT_EQ(settings().getValue("VXTextEdgeEnhance")->stringValue(), "Off");
}

// Custom reads the advanced pop-ups and so never repeats a name: 21 lines even with economy on,
// where presets 0 and 2 give 22 and 23.
TEST_F(PresetTest, PanelSummaryTakesThePresetLinesUnlessCustom) {
  struct {
    int quick;
    int eco;
    size_t advancedNames;
  } cases[] = {{0, 1, 22}, {0, 0, 21}, {2, 1, 23}, {3, 1, 21}};
  for (const auto& c : cases) {
    // No user event is sent, so the summary has to take Quick Color and economy from the controls
    // when it is called.
    popUp("menu_QuickColor")->selectItemAtIndex(c.quick);
    checkBox("check_EconomyPrint")->setIntValue(c.eco);
    popUp("menu_iHalftone")->selectItemAtIndex(0);  // "Auto", no preset's choice
    const platform::ValueRef summary = panel().summaryInfo();
    const platform::ValueRef order = summary->get(platform::kSummaryDisplayOrderKey);
    ASSERT_NE(order, nullptr);
    // The color options face adds its 6 lines to the advanced ones: preset 2 with economy on gives
    // 6 + 23 = 29.
    EXPECT_EQ(order->items().size(), 6 + c.advancedNames) << c.quick << " " << c.eco;
    const std::string halftone = summary->get(localized("Image Halftone"))->stringValue();
    // Custom shows the pop-up's own "Auto"; preset 2 reports item 2, "Detail", and preset 0 item
    // 1, "Smooth", although the pop-up stands on item 0 each time.
    EXPECT_EQ(halftone, c.quick == 3 ? "Auto" : c.quick == 2 ? "Detail" : "Smooth");
  }
}

}  // namespace
}  // namespace ZR_NS::test
