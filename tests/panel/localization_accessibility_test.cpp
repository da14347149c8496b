// Both faces through Qt's accessibility interface, in every language: every
// control has a name and the role of its kind, a pop-up is named by and
// related to its label; keyboard focus moves in reading order; the buttons
// work from the keyboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "panel/localization_access.h"
#include "panel/panel_fixture.h"
#include "platform/ui/accessibility.h"
#include "support/mnemonic_checks.h"

namespace ZR_NS::test {
namespace {

// Checks the panel's two faces the way assistive tools and the keyboard meet them: roles,
// accessible names and label relations read through QAccessible, mnemonics, focus order and Space
// on the buttons. One fixture repeats its tests for each row of a language table and compares the
// texts with that row. The other selects Custom first, so that the switch between the faces is
// enabled. Both show the panel's view and process events before a test body runs, since the focus
// walk counts only visible, enabled controls.
struct AccessLanguage {
  const char* name;
  const char* locale;
  // The accessible names of a pop-up and of a check box of each face.
  const char* quickColor;  // menu_QuickColor, from its label
  const char* economy;     // check_EconomyPrint, its title
  const char* halftone;    // menu_iHalftone, from its label
  const char* firstTab;    // the first tab of tab_SwitchVew
};

// The names are compared whole, so a changed translation of one of these texts must be changed
// here too.
constexpr AccessLanguage kAccessLanguages[] = {
    {"English", "C", "Quick Color", "Economy Mode", "Halftone", "Image"},
    {"German", "de_DE.UTF-8", "Schnellfarbe", "Sparmodus", "Rasterung", "Bild"},
    {"French", "fr_FR.UTF-8", "Couleur rapide", "Mode économique", "Tramage", "Image"},
    {"Japanese", "ja_JP.UTF-8", "クイックカラー", "エコノミーモード", "ハーフトーン", "イメージ"}};

class FacesAccessible : public PanelTest, public testing::WithParamInterface<AccessLanguage> {
 protected:
  void SetUp() override {
    // The language comes first, so that the base fixture and the panel are set up under it;
    // TearDown ends it last, after the base fixture is gone.
    language_.emplace(GetParam().locale);
    PanelTest::SetUp();
    loadedPanel();
    view_ = panel().panelView()->widget();
    view_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Null if SetUp ended early: gtest calls TearDown even then.
    if (view_) view_->hide();
    PanelTest::TearDown();
    language_.reset();
  }
  // Optional because its scope starts in SetUp, from the test's parameter, and ends at reset().
  std::optional<ScopedLanguage> language_;
  QWidget* view_ = nullptr;
};

TEST_P(FacesAccessible, EveryControlHasANameAndTheRoleOfItsKind) {
  const AccessLanguage& language = GetParam();
  for (QWidget* face : {colorFace().widget(), advancedFace().widget()}) {
    for (QWidget* w : face->findChildren<QWidget*>()) {
      const QAccessible::Role role = expectedRole(w);
      // Layout containers and other kinds without an expected role are passed over; the search is
      // recursive, so controls on tab pages that are not showing are checked too.
      if (role == QAccessible::NoRole) continue;
      QAccessibleInterface* access = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(access, nullptr) << nameOf(w);
      EXPECT_EQ(access->role(), role) << nameOf(w);
      EXPECT_FALSE(platform::accessibleName(w).isEmpty()) << language.name << ": " << nameOf(w);
    }
  }
  // A pop-up is named by its label and related to it, which is how a screen
  // reader on Linux finds the label.
  for (const char* popUp : {"menu_QuickColor", "menu_iHalftone"}) {
    QWidget* box = outlet(popUp)->widget();
    const std::string expected =
        std::string(popUp) == "menu_QuickColor" ? language.quickColor : language.halftone;
    EXPECT_EQ(platform::accessibleName(box).toStdString(), expected) << popUp;
    const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
    // Exactly one label: a second relation fails as well as a missing one, and the assertion
    // guards front() below.
    ASSERT_EQ(labels.size(), 1) << popUp;
    EXPECT_TRUE(qobject_cast<QLabel*>(labels.front().first->object())) << popUp;
  }
  EXPECT_EQ(platform::accessibleName(outlet("check_EconomyPrint")->widget()).toStdString(),
            language.economy);
  QTabBar* bar = advancedFace().tab_SwitchVew()->widget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
  // Its tabs (the bar's scroll arrows are children too).
  std::vector<std::string> tabNames;
  for (int i = 0; i < tabs->childCount(); ++i) {
    if (tabs->child(i)->role() == QAccessible::PageTab) {
      tabNames.push_back(tabs->child(i)->text(QAccessible::Name).toStdString());
    }
  }
  ASSERT_EQ(tabNames.size(), 4u);
  EXPECT_EQ(tabNames.front(), language.firstTab);
}

TEST_P(FacesAccessible, EveryLabelAndButtonHasAKeyOfItsOwnInTheFormOfTheLanguage) {
  const AccessLanguage& language = GetParam();
  // Tied to the row's name: renaming the Japanese row would make this test ask for the other form.
  const bool appended = std::string(language.name) == "Japanese";
  // Puts each problem on an indented line of its own: "a" and "b" become "\n  a\n  b".
  auto report = [](const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += "\n  " + p;
    return text;
  };
  colorFace().widget()->show();
  QApplication::processEvents();
  const auto color = mnemonicProblems(colorFace().widget(), appended);
  EXPECT_TRUE(color.empty()) << language.name << ", Color Options:" << report(color);
  // The advanced face shows one tab at a time.
  QWidget* advanced = advancedFace().widget();
  advanced->show();
  for (QTabWidget* tabs : advanced->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      // The whole face is examined again for each tab, so the controls outside the tabs are
      // checked together with each page in turn.
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      const auto problems = mnemonicProblems(advanced, appended);
      EXPECT_TRUE(problems.empty()) << language.name << ", tab " << i << ":" << report(problems);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, FacesAccessible, testing::ValuesIn(kAccessLanguages),
                         [](const testing::TestParamInfo<AccessLanguage>& info) {
                           // The name becomes the test's suffix, so it must be unique and hold
                           // only letters, digits and underscores, as gtest demands.
                           return std::string(info.param.name);
                         });

class FacesByKeyboard : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    loadedPanel();
    panel().willShow();
    view_ = panel().panelView()->widget();
    view_->show();
    // While disabled, the switch would be missing from focusOrder() and would ignore Space.
    userSelect("menu_QuickColor", 3);  // Custom: the rules enable the face switch
    QApplication::processEvents();
  }
  void TearDown() override {
    if (view_) view_->hide();
    PanelTest::TearDown();
  }
  QWidget* view_ = nullptr;
};

TEST_F(FacesByKeyboard, FocusMovesThroughEachFaceInReadingOrder) {
  QWidget* color = colorFace().widget();
  const std::vector<QWidget*> colorOrder = focusOrder(color);
  EXPECT_EQ(names(colorOrder), (std::vector<std::string>{
                                   "menu_QuickColor", "menu_Brightness", "check_ColorAsGrayscale",
                                   "check_EconomyPrint", "menu_EdgeStrength", "check_GlossyMode",
                                   "button_AdvanceColorOptions"}));

  // Without this switch the advanced controls would be invisible and focusOrder() would return
  // none of them.
  pane().ColorToAdvancedView(nullptr);
  QApplication::processEvents();
  QWidget* advanced = advancedFace().widget();
  for (int tab = 0; tab < 4; ++tab) {
    advancedFace().tab_SwitchVew()->selectTabViewItemAtIndex(tab);
    // Lets the new page be laid out, since readingOrder() sorts by the controls' positions.
    QApplication::processEvents();
    const std::vector<QWidget*> order = focusOrder(advanced);
    // Guards front() and back(), and keeps an empty order from passing by equalling its own empty
    // sorting.
    ASSERT_GE(order.size(), 4u) << "tab " << tab;
    // The same controls sorted by position: middles at heights 100 and 103 share a row and go left
    // to right, while 100 and 105 are two rows.
    EXPECT_EQ(names(order), names(readingOrder(advanced, order))) << "tab " << tab;
    EXPECT_TRUE(qobject_cast<QTabBar*>(order.front())) << "the tabs come first";
    EXPECT_EQ(nameOf(order.back()), "button_HideAdvancedOptions");
  }
}

TEST_F(FacesByKeyboard, SpaceOnTheFaceSwitchShowsTheOtherFace) {
  QWidget* advance = outlet("button_AdvanceColorOptions")->widget();
  // pressSpace() sends its events straight to the widget, focused or not, so whether Tab can reach
  // the button is asserted separately.
  ASSERT_TRUE(advance->focusPolicy() & Qt::TabFocus);
  pressSpace(advance);
  EXPECT_TRUE(advancedFace().widget()->isVisible());
  EXPECT_FALSE(colorFace().widget()->isVisible());

  QWidget* hide = outlet("button_HideAdvancedOptions")->widget();
  ASSERT_TRUE(hide->focusPolicy() & Qt::TabFocus);
  // The way back relies on the first half having shown the advanced face.
  pressSpace(hide);
  EXPECT_TRUE(colorFace().widget()->isVisible());
  EXPECT_FALSE(advancedFace().widget()->isVisible());
}

TEST_F(FacesByKeyboard, EveryButtonAndCheckBoxTakesTheKeyboardFocus) {
  for (QWidget* face : {colorFace().widget(), advancedFace().widget()}) {
    for (QAbstractButton* button : face->findChildren<QAbstractButton*>()) {
      if (button->objectName().startsWith(QLatin1String("qt_"))) continue;  // Qt's own parts
      // Reads the policy alone, so buttons on hidden pages or disabled ones count too, unlike in
      // focusOrder(). The bit test accepts TabFocus and StrongFocus and rejects ClickFocus and
      // NoFocus.
      EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << nameOf(button);
    }
  }
}

}  // namespace
}  // namespace ZR_NS::test
