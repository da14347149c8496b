// The rule engine over control tables built from real widgets that carry
// the rules' identifiers, joined as the panel joins its two faces.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "constraints/constraint_engine.h"
#include "panel_tables/rule_tables.h"
#include "option_model/pde_common.h"
#include "platform/ui/widgets.h"

namespace ZR_NS {
namespace {

using platform::CheckBox;
using platform::PopUpButton;
using platform::PushButton;

constexpr int kItems = 3;  // items of every advanced pop-up

// Every control a rule targets, in rule order.
const std::vector<std::string> kTargets = {
    "GoToAdvancedOptionsButton",       "ImageRGBSourcePopup",
    "ImageRenderIntentPopup",          "ImageGrayTreatmentPopup",
    "ImageDestinationProfilePopup",    "TextRGBSourcePopup",
    "TextRenderIntentPopup",           "TextGrayTreatmentPopup",
    "TextDestinationProfilePopup",     "GraphicsRGBSourcePopup",
    "GraphicsRenderIntentPopup",       "GraphicsGrayTreatmentPopup",
    "GraphicsDestinationProfilePopup", "SimulationSourcePopup",
    "SimulationRenderIntentPopup",     "SimulationGrayTreatmentPopup",
    "ImageEdgeEnhancePopup",           "TextEdgeEnhancePopup",
    "GraphicsEdgeEnhancePopup",        "ColorAsGrayCheckBox",
};

// What grayscale disables: the colour-management pop-ups and the check box.
const std::set<std::string> kGrayDisabled = {
    "ImageRGBSourcePopup",          "ImageRenderIntentPopup",
    "ImageGrayTreatmentPopup",      "ImageDestinationProfilePopup",
    "TextRGBSourcePopup",           "TextRenderIntentPopup",
    "TextGrayTreatmentPopup",       "TextDestinationProfilePopup",
    "GraphicsRGBSourcePopup",       "GraphicsRenderIntentPopup",
    "GraphicsGrayTreatmentPopup",   "GraphicsDestinationProfilePopup",
    "SimulationSourcePopup",        "SimulationRenderIntentPopup",
    "SimulationGrayTreatmentPopup", "ColorAsGrayCheckBox",
};

// Two faces of real widgets with the rules' identifiers, and their compound.
// The starting state makes no rule hold: Quick Color "Custom", edge type
// "Light", sources on their second item, destinations on "Auto".
class RuleTables {
 public:
  RuleTables() {
    // The two numbers are the item count and the selected index: four items with the last one,
    // index 3, selected as "Custom". Any other index, or none, makes the Quick Color rule hold.
    addPopUp(color_, "QuickColorPopup", 4, 3);
    addPopUp(color_, "", 5, 2);  // brightness: no rule reads it
    addCheckBox(color_, "ColorAsGrayCheckBox");
    addCheckBox(color_, "EconoModeCheckBox");
    addPopUp(color_, "EdgeTypePopup", 4, 1);
    addCheckBox(color_, "GlossyModeCheckBox");
    auto button = PushButton::create();
    color_.push_back(record(button.get(), kKindPushButton, "GoToAdvancedOptionsButton"));
    views_.push_back(std::move(button));
    color_.push_back(kEndRecord);

    for (const char* group : {"Image", "Text", "Graphics"}) {
      const std::string g = group;
      addPopUp(advanced_, g + "RGBSourcePopup", kItems, 1);
      addPopUp(advanced_, g + "RenderIntentPopup", kItems, 1);
      addPopUp(advanced_, g + "GrayTreatmentPopup", kItems, 1);
      addPopUp(advanced_, g + "DestinationProfilePopup", kItems, 0);
      addPopUp(advanced_, "", kItems, 1);  // halftone: no identifier
      addPopUp(advanced_, g + "EdgeEnhancePopup", kItems, 1);
    }
    addPopUp(advanced_, "SimulationSourcePopup", kItems, 1);
    addPopUp(advanced_, "SimulationRenderIntentPopup", kItems, 0);
    addPopUp(advanced_, "SimulationGrayTreatmentPopup", kItems, 0);
    advanced_.push_back(kEndRecord);

    // The table pointers are taken after the last push_back, as a growing vector may move its
    // records and leave earlier pointers dangling.
    PDEControlItem* tables[] = {color_.data(), advanced_.data()};
    compound_.reset(PDECommon::commonControlTableCompound(tables, 2));
  }

  PDEControlItem* compound() { return compound_.get(); }
  PDEControlItem* colorTable() { return color_.data(); }

  // Gives null for an identifier that was never recorded. The helpers below use the cast's result
  // directly, so they need the identifier of an existing widget of the matching type.
  platform::View* view(const std::string& identifier) {
    auto it = byId_.find(identifier);
    return it == byId_.end() ? nullptr : it->second;
  }
  // The cases without a selection pass -1 here.
  void select(const std::string& id, int index) {
    dynamic_cast<PopUpButton*>(view(id))->selectItemAtIndex(index);
  }
  int selected(const std::string& id) {
    return dynamic_cast<PopUpButton*>(view(id))->indexOfSelectedItem();
  }
  void check(const std::string& id, int state) {
    dynamic_cast<CheckBox*>(view(id))->setIntValue(state);
  }
  int state(const std::string& id) { return dynamic_cast<CheckBox*>(view(id))->intValue(); }

  // The rule targets that are disabled.
  std::set<std::string> disabledTargets() {
    std::set<std::string> out;
    for (const auto& id : kTargets) {
      if (!view(id)->isEnabled()) out.insert(id);
    }
    return out;
  }

 private:
  PDEControlItem record(platform::View* v, ControlKind kind, const std::string& id) {
    // Each string has its own allocation, so the c_str() stored in the record stays valid while
    // ids_ grows. Strings held directly in the vector could move, and short ones would take their
    // characters with them.
    ids_.push_back(std::make_unique<std::string>(id));
    // Controls with an empty identifier still get a record in the table, but cannot be reached
    // through view().
    if (!id.empty()) byId_[id] = v;
    return PDEControlItem{v, kind, "", nullptr, nullptr, ids_.back()->c_str(), kFlagNone, nullptr};
  }
  void addPopUp(std::vector<PDEControlItem>& table, const std::string& id, int items,
                int selected) {
    auto popUp = PopUpButton::create();
    for (int i = 0; i < items; ++i) popUp->addItemWithTitle("Item " + std::to_string(i));
    popUp->selectItemAtIndex(selected);
    table.push_back(record(popUp.get(), kKindPopUp, id));
    // Moving the unique_ptr leaves the widget where it is, so the raw pointer already stored in
    // the record stays good.
    views_.push_back(std::move(popUp));
  }
  void addCheckBox(std::vector<PDEControlItem>& table, const std::string& id) {
    auto box = CheckBox::create();
    table.push_back(record(box.get(), kKindCheckBox, id));
    views_.push_back(std::move(box));
  }

  // Members are destroyed in reverse order, so the widgets and identifier strings, declared first,
  // outlive the tables that point to them.
  std::vector<std::unique_ptr<platform::View>> views_;
  std::vector<std::unique_ptr<std::string>> ids_;
  std::map<std::string, platform::View*> byId_;
  std::vector<PDEControlItem> color_, advanced_;
  struct Free {
    // The compound table is an array that this class owns, hence delete[].
    void operator()(PDEControlItem* p) const { delete[] p; }
  };
  std::unique_ptr<PDEControlItem[], Free> compound_;
};

// One case: values given to controls, then the targets expected disabled.
struct RuleCase {
  const char* name;
  std::vector<std::pair<std::string, int>> popUps;  // identifier, index
  std::vector<std::pair<std::string, int>> checks;  // identifier, state
  std::set<std::string> disabled;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes a by value, so kGrayDisabled itself stays unchanged when a case extends it.
std::set<std::string> plus(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Each case lists just its differences from the starting state of RuleTables, and disabled is the
// complete expected set. Sources start on index 1 and destinations on 0, so a source case selects
// 0 ("None") and a destination case selects something other than 0. The array must stay below
// kGrayDisabled, which has to be constructed before it is copied here.
const RuleCase kRuleCases[] = {
    {"NothingHolds", {}, {}, {}},
    {"QuickColorFirstPreset", {{"QuickColorPopup", 0}}, {}, {"GoToAdvancedOptionsButton"}},
    {"QuickColorThirdPreset", {{"QuickColorPopup", 2}}, {}, {"GoToAdvancedOptionsButton"}},
    {"QuickColorNoSelection", {{"QuickColorPopup", -1}}, {}, {"GoToAdvancedOptionsButton"}},
    {"Grayscale", {}, {{"ColorAsGrayCheckBox", 1}}, kGrayDisabled},
    {"GrayscaleWithPreset",
     {{"QuickColorPopup", 1}},
     {{"ColorAsGrayCheckBox", 1}},
     plus(kGrayDisabled, {"GoToAdvancedOptionsButton"})},
    {"ImageSourceNone", {{"ImageRGBSourcePopup", 0}}, {}, {"ImageRenderIntentPopup"}},
    {"TextSourceNone", {{"TextRGBSourcePopup", 0}}, {}, {"TextRenderIntentPopup"}},
    {"GraphicsSourceNone", {{"GraphicsRGBSourcePopup", 0}}, {}, {"GraphicsRenderIntentPopup"}},
    // An empty source pop-up is constraint value 0, not "None".
    {"ImageSourceNoSelection", {{"ImageRGBSourcePopup", -1}}, {}, {}},
    {"ImageDestinationSecond",
     {{"ImageDestinationProfilePopup", 1}},
     {},
     {"ImageGrayTreatmentPopup"}},
    {"TextDestinationThird", {{"TextDestinationProfilePopup", 2}}, {}, {"TextGrayTreatmentPopup"}},
    {"GraphicsDestinationSecond",
     {{"GraphicsDestinationProfilePopup", 1}},
     {},
     {"GraphicsGrayTreatmentPopup"}},
    // An empty destination pop-up is not "Auto".
    {"ImageDestinationNoSelection",
     {{"ImageDestinationProfilePopup", -1}},
     {},
     {"ImageGrayTreatmentPopup"}},
    {"SimulationNone",
     {{"SimulationSourcePopup", 0}},
     {},
     {"SimulationRenderIntentPopup", "SimulationGrayTreatmentPopup"}},
    {"EdgeTypeOff",
     {{"EdgeTypePopup", 0}},
     {},
     {"ImageEdgeEnhancePopup", "TextEdgeEnhancePopup", "GraphicsEdgeEnhancePopup"}},
    {"EconomyWithEdgeType",
     {},
     {{"EconoModeCheckBox", 1}},
     {"ImageEdgeEnhancePopup", "GraphicsEdgeEnhancePopup"}},
    {"EconomyWithEdgeTypeOff",
     {{"EdgeTypePopup", 0}},
     {{"EconoModeCheckBox", 1}},
     {"ImageEdgeEnhancePopup", "TextEdgeEnhancePopup", "GraphicsEdgeEnhancePopup"}},
    // A mixed check box is not "Checked".
    {"GrayscaleMixed", {}, {{"ColorAsGrayCheckBox", -1}}, {}},
};

class RuleCaseTest : public ::testing::TestWithParam<RuleCase> {};

// Whole sets are compared, so a target left disabled fails the case just as one left enabled does.
// Several targets are also conditions, such as the source pop-ups and the grayscale check box;
// they are disabled when the engine reads them.
TEST_P(RuleCaseTest, CompoundTableDisablesExactlyTheDependentControls) {
  RuleTables t;
  // Start from the opposite: every target disabled, so enabling is seen too.
  for (const auto& id : kTargets) t.view(id)->setEnabled(false);
  for (const auto& [id, index] : GetParam().popUps) t.select(id, index);
  for (const auto& [id, state] : GetParam().checks) t.check(id, state);

  vColorPresetConstraints(t.compound());

  EXPECT_EQ(t.disabledTargets(), GetParam().disabled);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rules, RuleCaseTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The grayscale check box is a target of the rule that reads it. Disabling it must leave its state
// at 1, or the next pass would find grayscale off and enable everything again.
TEST(RuleEngine, GrayscaleStaysCheckedWhileItsCheckBoxIsDisabled) {
  RuleTables t;
  t.check("ColorAsGrayCheckBox", 1);
  vColorPresetConstraints(t.compound());
  EXPECT_EQ(t.state("ColorAsGrayCheckBox"), 1);
  EXPECT_FALSE(t.view("ColorAsGrayCheckBox")->isEnabled());
}

TEST(RuleEngine, UncheckingGrayscaleEnablesAllButWhatAnotherConditionHolds) {
  RuleTables t;
  t.check("ColorAsGrayCheckBox", 1);
  t.select("ImageRGBSourcePopup", 0);
  vColorPresetConstraints(t.compound());
  // ImageRenderIntentPopup is held by two conditions here, grayscale and the source "None", but
  // appears once in the set. The assertion stops the test because the second half proves nothing
  // unless everything was disabled first.
  ASSERT_EQ(t.disabledTargets(), kGrayDisabled);

  t.check("ColorAsGrayCheckBox", 0);
  vColorPresetConstraints(t.compound());
  // With grayscale gone the source condition still holds, so a target may be enabled only when
  // none of its conditions hold.
  EXPECT_EQ(t.disabledTargets(), std::set<std::string>{"ImageRenderIntentPopup"});
  EXPECT_EQ(t.state("ColorAsGrayCheckBox"), 0);
}

TEST(RuleEngine, ConditionsReadDisabledControls) {
  RuleTables t;
  t.select("EdgeTypePopup", 0);
  // No rule targets EdgeTypePopup, so the pass does not enable it again and its "Off" is read from
  // a disabled control.
  t.view("EdgeTypePopup")->setEnabled(false);
  vColorPresetConstraints(t.compound());
  EXPECT_FALSE(t.view("TextEdgeEnhancePopup")->isEnabled());
}

TEST(RuleEngine, ColorOptionsTableAloneActsOnlyThroughItsOwnTargets) {
  RuleTables t;
  t.check("ColorAsGrayCheckBox", 1);
  t.select("QuickColorPopup", 0);
  t.select("EdgeTypePopup", 0);
  // Disabled by hand. The engine cannot find this pop-up in the colour table, so it must neither
  // enable nor disable it.
  t.view("TextEdgeEnhancePopup")->setEnabled(false);
  t.select("ImageRGBSourcePopup", 2);

  vColorPresetConstraints(t.colorTable());

  // Through the compound, grayscale and edge type "Off" would disable many advanced controls. Here
  // those stay enabled, and the one disabled by hand is the sole advanced control in the set.
  EXPECT_EQ(t.disabledTargets(),
            (std::set<std::string>{"GoToAdvancedOptionsButton", "ColorAsGrayCheckBox",
                                   "TextEdgeEnhancePopup"}));
  EXPECT_EQ(t.selected("ImageRGBSourcePopup"), 2);
  EXPECT_EQ(t.state("ColorAsGrayCheckBox"), 1);
}

TEST(RuleEngine, TablesWithoutRuleControlsChangeNothing) {
  RuleTables t;
  // No rule holds for this pop-up, so a pass over the compound would enable it. That it stays
  // disabled shows the calls below touched nothing.
  t.view("ImageRGBSourcePopup")->setEnabled(false);
  PDEControlItem endOnly[] = {kEndRecord};
  vColorPresetConstraints(endOnly);
  vColorPresetConstraints(nullptr);
  EXPECT_EQ(t.disabledTargets(), std::set<std::string>{"ImageRGBSourcePopup"});
  // A control missing from the table makes its condition false. This matters for rules that hold
  // on a mismatch, such as Quick Color not being "Custom", which would otherwise hold on an empty
  // table.
  for (int rule = 0; rule < kCstRuleCount; ++rule) EXPECT_EQ(bMatchCondition(rule, endOnly), 0);
}

TEST(RuleEngine, RuleIndexesOutsideTheTableNeverHold) {
  RuleTables t;
  t.check("ColorAsGrayCheckBox", 1);
  // kCstRuleCount is the index of the rule table's end entry, so it must be refused like the
  // indexes before and behind the table.
  for (int32_t rule : {-1, kCstRuleCount, kCstRuleCount + 1, 1000}) {
    EXPECT_EQ(bMatchCondition(rule, t.compound()), 0) << rule;
    vActOption(rule, t.compound());
    vValueChange(rule, t.compound());
  }
  EXPECT_TRUE(t.disabledTargets().empty());
}

TEST(RuleEngine, TextEdgeRuleIgnoresEconomy) {
  // Rule 17 has one condition under an OR list: the unused second slot must read false.
  RuleTables t;
  t.check("EconoModeCheckBox", 1);
  EXPECT_EQ(bMatchCondition(17, t.compound()), 0);
  // Rule 16 holds in the same state, which shows that economy mode was really on when rule 17 read
  // false.
  EXPECT_EQ(bMatchCondition(16, t.compound()), 1);
}

TEST(RuleEngine, ValueChangeSetsOnlyTheGrayscaleRule) {
  RuleTables t;
  t.select("ImageRGBSourcePopup", 2);
  // Stops before the last rule, 19, the one that carries a value to set. The calls before it must
  // leave both the selection and the check box alone.
  for (int rule = 0; rule < kCstRuleCount - 1; ++rule) vValueChange(rule, t.compound());
  EXPECT_EQ(t.selected("ImageRGBSourcePopup"), 2);
  EXPECT_EQ(t.state("ColorAsGrayCheckBox"), 0);
  vValueChange(19, t.compound());
  EXPECT_EQ(t.state("ColorAsGrayCheckBox"), 1);
  // Setting the value does not enable or disable anything; that is left to the act functions.
  EXPECT_TRUE(t.disabledTargets().empty());
}

TEST(RuleEngine, ActAndReverseToggleOnlyTheTarget) {
  RuleTables t;
  // Rule 0 does not hold in the starting state, yet its target is disabled: the act functions do
  // not test the condition, so the caller has to.
  vActOption(0, t.compound());
  EXPECT_EQ(t.disabledTargets(), std::set<std::string>{"GoToAdvancedOptionsButton"});
  vActReverseOption(0, t.compound());
  EXPECT_TRUE(t.disabledTargets().empty());
}

TEST(RuleLookup, IdentifiersMatchExactly) {
  RuleTables t;
  EXPECT_EQ(findCstControl(t.compound(), "QuickColorPopup")->control, t.view("QuickColorPopup"));
  // This pop-up comes from the second table, so finding it shows that the lookup goes on past the
  // place where the two faces are joined.
  EXPECT_EQ(findCstControl(t.compound(), "GraphicsDestinationProfilePopup")->control,
            t.view("GraphicsDestinationProfilePopup"));
  // A change of case, a longer name, a mere prefix and the empty string must all miss.
  for (const char* id : {"quickcolorpopup", "QuickColorPopupX", "QuickColor", ""}) {
    EXPECT_EQ(findCstControl(t.compound(), id), nullptr) << id;
  }
  // The halftone pop-ups carry "" and must not answer the empty identifier.
  EXPECT_EQ(findCstControl(t.compound(), nullptr), nullptr);
}

// Logic lists: tokens, condition results, the answer.
struct LogicCase {
  const char* name;
  std::vector<int32_t> tokens;
  std::vector<int> trueResults;
  uint8_t expected;
};
void PrintTo(const LogicCase& c, std::ostream* os) {
  *os << c.name;
}

// In ChainLeftToRight only condition 2 is true: 0 and 1 give false, and that or 2 gives 1. An
// empty list, or a connective without operands, answers with result 0. The case with index 25 sets
// condition 19 true, so an index cut down to the last slot would answer 1 instead of the expected
// 0.
const LogicCase kLogicCases[] = {
    {"EmptyListIsResultZero", {kCstEnd}, {0}, 1},
    {"EmptyListFalse", {kCstEnd}, {1}, 0},
    {"OrFirst", {0, 1, kCstOr, kCstEnd}, {0}, 1},
    {"OrSecond", {0, 1, kCstOr, kCstEnd}, {1}, 1},
    {"OrNeither", {0, 1, kCstOr, kCstEnd}, {2}, 0},
    {"AndBoth", {0, 1, kCstAnd, kCstEnd}, {0, 1}, 1},
    {"AndOne", {0, 1, kCstAnd, kCstEnd}, {0}, 0},
    {"ParenthesesSkipped", {kCstOpenParen, 0, 1, kCstOr, kCstCloseParen, kCstEnd}, {1}, 1},
    {"ComparisonTokensSkipped", {0, kCstEqual, 1, kCstOr, kCstEnd}, {1}, 1},
    {"IndexBeyondTwentyReadsFalse", {0, 25, kCstOr, kCstEnd}, {19}, 0},
    {"IndexNineteen", {0, 19, kCstOr, kCstEnd}, {19}, 1},
    {"ChainLeftToRight", {0, 1, kCstAnd, 2, kCstOr, kCstEnd}, {2}, 1},
    {"ConnectiveWithoutOperandKeepsAccumulator", {kCstOr, kCstEnd}, {0}, 1},
};

class LogicCaseTest : public ::testing::TestWithParam<LogicCase> {};

TEST_P(LogicCaseTest, Evaluates) {
  // All results start false, and the indexes in trueResults must stay below kCstMaxConditions. An
  // index beyond that belongs in tokens alone, where the evaluator has to deal with it.
  bool results[kCstMaxConditions] = {};
  for (int i : GetParam().trueResults) results[i] = true;
  EXPECT_EQ(bEvaluateLogicList(GetParam().tokens.data(), results), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Logic, LogicCaseTest, ::testing::ValuesIn(kLogicCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogicList, StopsAfterFortyTokensWithoutEndToken) {
  // A list missing its end token must not be read past 40 tokens.
  std::vector<int32_t> tokens(40, kCstOpenParen);
  // The operand is token 41 and the connective token 42, both past the limit. results[0] is false,
  // so a list whose tokens are all skipped answers 0.
  tokens.push_back(1);
  tokens.push_back(kCstOr);
  tokens.push_back(kCstEnd);
  bool results[kCstMaxConditions] = {};
  results[1] = true;
  EXPECT_EQ(bEvaluateLogicList(tokens.data(), results), 0);
  tokens.erase(tokens.begin());
  // The operand is now token 40 and is read, but without its connective it does not change the
  // answer.
  EXPECT_EQ(bEvaluateLogicList(tokens.data(), results), 0);  // "|" is token 41
  tokens.erase(tokens.begin());
  // With 38 parentheses left, the connective is token 40, the last one read, so true condition 1
  // reaches the answer.
  EXPECT_EQ(bEvaluateLogicList(tokens.data(), results), 1);
}

TEST(RuleTable, EveryRuleGraysOutAndEndsWithTheEndRecord) {
  for (int rule = 0; rule < kCstRuleCount; ++rule) {
    const CstRule& r = cstColorOption[rule];
    EXPECT_EQ(r.kind, kCstValueChange) << rule;
    // A rule's value change names the same control as its target, so setting and graying out act
    // on one control.
    EXPECT_STREQ(r.change.identifier, r.target.identifier) << rule;
    EXPECT_EQ(r.change.code, rule == 19 ? kCstSetTo : kCstEnd) << rule;
    // An assertion rather than an expectation, as the count is used as an index right below.
    ASSERT_LE(r.conditionCount, kCstMaxConditions);
    // The count never reaches past the table's end entry.
    for (int i = 0; i < r.conditionCount; ++i) EXPECT_NE(r.conditions[i].code, kCstEnd) << rule;
    EXPECT_EQ(r.conditions[r.conditionCount].code, kCstEnd) << rule;
  }
  // The table has one entry more than kCstRuleCount, and that entry marks its end.
  EXPECT_EQ(cstColorOption[kCstRuleCount].kind, kCstRuleTableEnd);
}

}  // namespace
}  // namespace ZR_NS
