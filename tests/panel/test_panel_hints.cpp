// What the panel's controls tell the user beyond their values, on real
// widgets over the example PPD: conflicting choices (its UIConstraints keep
// economy printing and glossy mode apart) and why a rule disabled a control.
#include <QLabel>
#include <QStringList>
#include <QVariant>

#include "constraints/constraint_engine.h"
#include "panel_tables/rule_tables.h"
#include "option_model/control_names.h"
#include "platform/ui/control_hints.h"
#include "test_constraints_fixture.h"

namespace ZR_NS::test {
namespace {

class PanelHintsTest : public LoadedPanelTest {
 protected:
  QStringList conflicts(const std::string& name) {
    return outlet(name)->widget()->property(platform::kConflictsProperty).toStringList();
  }
  std::string toolTip(const std::string& name) {
    return outlet(name)->widget()->toolTip().toStdString();
  }
  // The visible warning icon beside the control, or null.
  QLabel* shownIcon(const std::string& name) {
    QWidget* control = outlet(name)->widget();
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>()) {
      const QRect g = label->geometry();
      if (label->isVisibleTo(control->parentWidget()) && !label->pixmap().isNull() &&
          g.left() > control->geometry().right() && g.top() >= control->geometry().top() &&
          g.bottom() <= control->geometry().bottom()) {
        return label;
      }
    }
    return nullptr;
  }
  QStringList conflictPairs() {
    return panel().panelView()->widget()->property(platform::kConflictPairsProperty).toStringList();
  }
  // Every marked choice as "Option=Choice".
  std::vector<std::string> marks() {
    std::vector<std::string> out;
    ppd_file_t* ppd = callback_.ppdFile();
    for (auto* c = static_cast<ppd_choice_t*>(cupsArrayFirst(ppd->marked)); c;
         c = static_cast<ppd_choice_t*>(cupsArrayNext(ppd->marked))) {
      out.push_back(std::string(c->option->keyword) + "=" + c->choice);
    }
    return out;
  }
};

TEST_F(PanelHintsTest, ConflictingChoicesNameEachOtherAndShowAWarningIcon) {
  userCheck("check_EconomyPrint", true);
  EXPECT_TRUE(conflicts("check_EconomyPrint").isEmpty()) << "one choice alone conflicts";
  userCheck("check_GlossyMode", true);
  EXPECT_EQ(conflicts("check_EconomyPrint"), QStringList{"VXGlossyMode"});
  EXPECT_EQ(conflicts("check_GlossyMode"), QStringList{"VXEconoMode"});
  // The other option's name and choice, from the strings table and the PPD.
  EXPECT_EQ(toolTip("check_EconomyPrint"), "Conflicts with Glossy Mode: On");
  EXPECT_EQ(toolTip("check_GlossyMode"), "Conflicts with Economy Mode: On");
  ASSERT_NE(shownIcon("check_GlossyMode"), nullptr);
  EXPECT_EQ(shownIcon("check_GlossyMode")->toolTip().toStdString(),
            "Conflicts with Economy Mode: On");
  // One pair for the host, however many controls show it.
  EXPECT_EQ(conflictPairs(), QStringList{"Economy Mode: On and Glossy Mode: On"});

  userCheck("check_GlossyMode", false);
  EXPECT_TRUE(conflicts("check_EconomyPrint").isEmpty());
  EXPECT_EQ(toolTip("check_EconomyPrint"), "");
  EXPECT_EQ(shownIcon("check_EconomyPrint"), nullptr);
  EXPECT_TRUE(conflictPairs().isEmpty());
}

TEST_F(PanelHintsTest, RestoredConflictingSettingsAreShown) {
  platform::ValueRef printer = platform::Value::dictionary();
  printer->set("VXEconoMode", platform::Value::string("True"));
  printer->set("VXGlossyMode", platform::Value::string("True"));
  settings().setValue(kModelKey, platform::Value::dictionary({{kPanelPrinterId, printer}}));
  panel().restoreValuesAndReturnError(nullptr);
  EXPECT_EQ(conflicts("check_GlossyMode"), QStringList{"VXEconoMode"});
  EXPECT_NE(shownIcon("check_EconomyPrint"), nullptr);
}

TEST_F(PanelHintsTest, UnderAPresetTheItemsAPrintSelectsAreWhatConflict) {
  // Grayscale excludes the SWOP simulation; the presets simulate nothing.
  userSelect("menu_QuickColor", 3);
  userSelect("menu_sSimulationProfile", 1);
  userCheck("check_ColorAsGrayscale", true);
  EXPECT_EQ(conflicts("check_ColorAsGrayscale"), QStringList{"VXSimSource"});

  userSelect("menu_QuickColor", 0);
  EXPECT_TRUE(conflicts("check_ColorAsGrayscale").isEmpty())
      << "warned of a simulation the print does not use";
  EXPECT_TRUE(conflicts("menu_sSimulationProfile").isEmpty());
  EXPECT_TRUE(conflictPairs().isEmpty());

  userSelect("menu_QuickColor", 3);
  EXPECT_EQ(conflicts("menu_sSimulationProfile"), QStringList{"VXColorAsGray"});
}

TEST_F(PanelHintsTest, FindingConflictsLeavesThePPDsMarksAsTheyWere) {
  // Marking a PageRegion clears the PageSize marks; a query that put back
  // only its own options' marks would leave PageSize marked afterwards.
  ppd_file_t* ppd = callback_.ppdFile();
  ppdMarkOption(ppd, "PageRegion", "Letter");
  ppdMarkOption(ppd, "VXGlossyMode", "True");
  const std::vector<std::string> before = marks();
  userCheck("check_EconomyPrint", true);
  userCheck("check_GlossyMode", false);
  EXPECT_EQ(marks(), before);
  EXPECT_TRUE(ppdIsMarked(ppd, "PageRegion", "Letter"));
}

TEST_F(PanelHintsTest, AControlDisabledByARuleSaysWhichValueDisablesIt) {
  userCheck("check_ColorAsGrayscale", true);
  ASSERT_FALSE(enabled("menu_iRGBSource"));
  EXPECT_EQ(toolTip("menu_iRGBSource"), "Unavailable while Color as Grayscale is on");
  // Its own rule disables the check box too, and says so and the way back.
  EXPECT_EQ(toolTip("check_ColorAsGrayscale"),
            "Unavailable while Color as Grayscale is on. Reset turns it back.");

  // The same rule's conditions when they both hold.
  userSelect("menu_EdgeStrength", 0);
  userCheck("check_EconomyPrint", true);
  EXPECT_EQ(toolTip("menu_iEdgeEnhancement"),
            "Unavailable while Economy Mode is on and Edge Type is Off");
  EXPECT_EQ(toolTip("menu_tEdgeEnhancement"), "Unavailable while Edge Type is Off");

  userSelect("menu_EdgeStrength", 1);
  ASSERT_TRUE(enabled("menu_tEdgeEnhancement"));
  EXPECT_EQ(toolTip("menu_tEdgeEnhancement"), "") << "the reason goes with the rule";
  EXPECT_EQ(toolTip("menu_iEdgeEnhancement"), "Unavailable while Economy Mode is on");
}

TEST_F(PanelHintsTest, EveryDisabledTargetNamesTheControlsOfItsHoldingConditions) {
  // Grayscale on makes most rules hold; the texts come from the rule table
  // and the controls' names alone.
  userCheck("check_ColorAsGrayscale", true);
  const PDEControlItem* table = panel().compoundTable();
  for (int rule = 0; rule < kCstRuleCount; ++rule) {
    const CstRule& r = cstColorOption[rule];
    const PDEControlItem* target = findCstControl(table, r.target.identifier);
    ASSERT_NE(target, nullptr) << r.target.identifier;
    const std::string tip = target->control->widget()->toolTip().toStdString();
    if (target->control->isEnabled()) {
      EXPECT_EQ(tip, "") << r.target.identifier;
      continue;
    }
    for (int i = 0; i < r.conditionCount; ++i) {
      const PDEControlItem* source = findCstControl(table, r.conditions[i].identifier);
      if (!bConditionHolds(r.conditions[i], table)) continue;
      EXPECT_NE(tip.find(controlName(source)), std::string::npos)
          << r.target.identifier << ": " << tip;
    }
  }
}

}  // namespace
}  // namespace ZR_NS::test
