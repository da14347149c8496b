// The print dialog by keyboard and for screen readers, on real widgets:
// mnemonics on every label and button, Tab in reading order through every
// pane, Enter prints and Escape cancels; the window is a dialog named
// Print, every control is related to its label and the lists and conflict
// marks have names (QAccessible, as Qt hands them to AT-SPI).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <map>
#include <set>

#include "host/dialog_window_fixture.h"
#include "host/host_texts.h"
#include "host/script/user_input.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Panes of the ZR450-9: Layout, Paper Handling, Color Options, Printer Features and Summary. The
// other model has no Color Options pane, so loops over it run to kPaneCount - 1, panes 0 to 3.
constexpr int kPaneCount = 5;

QString otherModelPPD() {
  return QString::fromStdString(sourcePath("tests/fixtures/host/other_model.ppd"));
}

// The mnemonic letter of a text ("&Copies:", "部数(&C):"), or none.
QChar mnemonic(const QString& text) {
  // The group takes the one character after the mark, so "部数(&C):" gives 'c' below. Lower case
  // makes "&C" and "&c" count as the same key; a text without a mark gives a null QChar.
  static const QRegularExpression kMark(QStringLiteral("&([^&])"));
  const QRegularExpressionMatch m = kMark.match(text);
  return m.hasMatch() ? m.captured(1).at(0).toLower() : QChar();
}

// The labels and buttons a user sees now: the main part and the pane shown.
std::vector<QWidget*> shownTextControls(QWidget* window) {
  std::vector<QWidget*> out;
  // The search is recursive and includes the panes not shown; isVisible() drops those. A label
  // counts only with a buddy, since without one its mnemonic has no control to focus. No widget is
  // both a label and a button, so none is listed twice.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) out.push_back(w);
    if (qobject_cast<QAbstractButton*>(w) && !w->objectName().isEmpty()) out.push_back(w);
  }
  return out;
}

// Takes only what shownTextControls() returns: whatever is not a QLabel is cast to a button
// unchecked.
QString textOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  return static_cast<QAbstractButton*>(w)->text();
}

// A fixture of its own so that only the mnemonic test runs once per language; the TEST_F cases on
// DialogWindowTest run once.
class DialogKeyboard : public DialogWindowTest,
                       public ::testing::WithParamInterface<const char*> {};

// Runs for both models in each language, because a translation can bring in a clash that the
// English texts do not have. The language is set before the translation is made and outlives it,
// as locals are destroyed in reverse order.
TEST_P(DialogKeyboard, EveryLabelAndButtonOfEachPaneHasItsOwnMnemonic) {
  const ScopedLanguage language(GetParam());
  const host::HostTranslation translation(plugin_->bundle());
  for (const bool otherModel : {false, true}) {
    SCOPED_TRACE(otherModel ? "another model" : "the ZR450-9");
    if (otherModel) {
      window_.reset();
      openWindow({"--ppd", otherModelPPD().toStdString()}, {});
    } else {
      openWindow({}, {});
    }
    const int panes = child<QComboBox>(window_.get(), "pdehost_panelPopup")->count();
    for (int pane = 0; pane < panes; ++pane) {
      window_->showPane(pane);
      // Started afresh for each pane: two panes may share a letter, as they are not shown
      // together. The main part is visible with each of them, so its letters are compared with
      // those of every pane in turn.
      std::map<QChar, QString> taken;
      for (QWidget* w : shownTextControls(window_.get())) {
        // The panel's own controls are the plug-in's layout.
        if (!w->objectName().startsWith("pdehost_") && !w->objectName().startsWith("dialog_")) {
          continue;
        }
        const QString text = textOf(w);
        const QChar letter = mnemonic(text);
        EXPECT_FALSE(letter.isNull()) << pane << ": " << text.toStdString();
        // Texts without a mnemonic have failed already; entered in the map, they would also be
        // reported as clashing with each other under the null key.
        if (letter.isNull()) continue;
        // emplace() leaves an existing entry alone, so on a clash fresh is false and at still
        // points to the first text with that letter; the message can then name both.
        auto [at, fresh] = taken.emplace(letter, text);
        EXPECT_TRUE(fresh) << pane << ": " << text.toStdString() << " and "
                           << at->second.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogKeyboard,
                         ::testing::Values("C", "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8"));

// The named controls Tab reaches from the printer pop-up, in order, until
// it comes back.
std::vector<std::string> tabOrder(QWidget* window) {
  QWidget* start = window->findChild<QWidget*>("pdehost_printerPopup");
  start->setFocus(Qt::TabFocusReason);
  std::vector<std::string> order;
  std::string error;
  // The limit ends the walk if the focus never comes back to the start, for instance when Tab is
  // caught between two controls. The printer pop-up itself is not in the result, and stops without
  // an object name are left out.
  for (int i = 0; i < 80; ++i) {
    EXPECT_TRUE(host::userPressKey(window, "Tab", &error)) << error;
    QWidget* now = QApplication::focusWidget();
    if (!now || now == start) break;
    if (!now->objectName().isEmpty()) order.push_back(now->objectName().toStdString());
  }
  return order;
}

TEST_F(DialogWindowTest, TabFollowsReadingOrderInEveryPane) {
  openWindow({"--ppd", otherModelPPD().toStdString()}, {});
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  const std::vector<std::string> head{"dialog_copies", "dialog_pages", "pdehost_panelPopup"};
  // The preview's sheet arrows follow the pane, where enabled.
  const std::vector<std::string> tail{"preview_previous",   "preview_next",         "pdehost_file",
                                      "pdehost_chooseFile", "pdehost_saveDefaults", "pdehost_reset",
                                      "pdehost_cancel",     "pdehost_print"};
  const std::vector<std::vector<std::string>> panes{
      {"dialog_numberUp", "dialog_duplex", "dialog_orientation"},  // the order waits for 2-up
      {"dialog_collate", "dialog_reverse", "dialog_pageSet", "dialog_fitToPage", "dialog_paperSize",
       "dialog_feature_InputSlot", "dialog_jobPriority", "dialog_holdUntil"},
      {"dialog_feature_TonerSave"},
      {"pdehost_jobSummary"},
  };
  for (size_t pane = 0; pane < panes.size(); ++pane) {
    SCOPED_TRACE(pane);
    window_->showPane(int(pane));
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), panes[pane].begin(), panes[pane].end());
    for (const std::string& name : tail) {
      // Without a queue there are no defaults to save.
      if (child<QWidget>(window_.get(), name.c_str())->isEnabled()) expected.push_back(name);
    }
    std::vector<std::string> order = tabOrder(window_.get());
    // Qt's own parts of a control (a spin box's field) carry its names.
    order.erase(std::remove_if(order.begin(), order.end(),
                               [](const std::string& n) { return n.starts_with("qt_"); }),
                order.end());
    EXPECT_EQ(order, expected);
  }
}

TEST_F(DialogWindowTest, EscapeClosesTheWindowAsCancelDoes) {
  openWindow({}, {});
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  // The focus starts on a control of the Color Options pane, so Escape has to get from there to
  // the window.
  child<QComboBox>(window_.get(), "menu_Brightness")->setFocus();
  std::string error;
  ASSERT_TRUE(host::userPressKey(window_.get(), "Escape", &error)) << error;
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->printedJob(), 0);
}

TEST_F(DialogWindowTest, AMnemonicFocusesItsControlAndOpensItsPane) {
  openWindow({}, {});
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  std::string error;
  ASSERT_TRUE(host::userPressKey(window_.get(), "Alt+C", &error)) << error;
  EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_.get(), "dialog_copies"));
  // Pressed with the focus still in the copies field, so the mnemonic has to work from inside an
  // input control too.
  ASSERT_TRUE(host::userPressKey(window_.get(), "Alt+N", &error)) << error;
  EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_.get(), "pdehost_panelPopup"));
}

TEST_F(DialogWindowTest, TheWindowIsADialogNamedPrintForEveryPrinterAndPane) {
  for (const bool otherModel : {false, true}) {
    window_.reset();
    if (otherModel) {
      openWindow({"--ppd", otherModelPPD().toStdString()}, {});
    } else {
      openWindow({}, {});
    }
    for (int pane = 0; pane < child<QComboBox>(window_.get(), "pdehost_panelPopup")->count();
         ++pane) {
      // The name is read again after each switch, so a pane that changed the window's title or
      // role would be noticed.
      window_->showPane(pane);
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window_.get());
      ASSERT_TRUE(face);
      EXPECT_EQ(face->role(), QAccessible::Dialog);
      EXPECT_EQ(face->text(QAccessible::Name), "Print") << pane;
    }
  }
}

// The label Qt relates the control to, as AT-SPI's labelled-by.
QString relatedLabel(QWidget* w) {
  // With the Label flag, the interfaces returned are those that label this control. The first
  // valid one wins; with no interface or no relation the result is empty, which matches no
  // expected label.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  if (!face) return {};
  for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
    if (other) return other->text(QAccessible::Name);
  }
  return {};
}

TEST_F(DialogWindowTest, EveryPopupFieldAndNumberIsRelatedToItsLabelAndNamed) {
  openWindow({"--ppd", otherModelPPD().toStdString()}, {});
  const std::map<std::string, QString> kLabels{
      {"pdehost_printerPopup", "Printer:"},
      {"pdehost_panelPopup", "Panel:"},
      {"pdehost_file", "File:"},
      {"dialog_copies", "Copies:"},
      {"dialog_pages", "Pages:"},
      {"dialog_numberUp", "Pages per sheet:"},
      {"dialog_numberUpLayout", "Page order:"},
      {"dialog_duplex", "Two-sided:"},
      {"dialog_orientation", "Orientation:"},
      {"dialog_pageSet", "Pages to print:"},
      {"dialog_paperSize", "Paper size:"},
      {"dialog_feature_InputSlot", "Paper source:"},
      {"dialog_jobPriority", "Job priority:"},
      {"dialog_holdUntil", "Hold job:"},
      {"dialog_feature_TonerSave", "Toner Saving"},
  };
  for (int pane = 0; pane < kPaneCount - 1; ++pane) {
    window_->showPane(pane);
    for (const auto& [name, label] : kLabels) {
      auto* w = child<QWidget>(window_.get(), name.c_str());
      ASSERT_TRUE(w) << name;
      if (!w->isVisible()) continue;
      EXPECT_EQ(relatedLabel(w).remove(QLatin1Char('&')), label) << name;
      // Named by the label without its colon, not by the value shown ("4").
      QString spoken = label;
      if (spoken.endsWith(QLatin1Char(':'))) spoken.chop(1);
      EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), spoken) << name;
    }
  }
  for (const char* check : {"dialog_collate", "dialog_reverse", "dialog_fitToPage"}) {
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(child<QWidget>(window_.get(), check));
    EXPECT_EQ(face->role(), QAccessible::CheckBox) << check;
    EXPECT_FALSE(face->text(QAccessible::Name).contains(QLatin1Char('&'))) << check;
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << check;
  }
  for (const char* list : {"pdehost_jobSummary", "pdehost_summary"}) {
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(child<QWidget>(window_.get(), list));
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << list;
  }
}

TEST_F(DialogWindowTest, AConflictIconIsNamedForWhatItWarnsOf) {
  openWindow({"--ppd", otherModelPPD().toStdString()}, {});
  window_->showPane(0);
  auto* duplex = child<QComboBox>(window_.get(), "dialog_duplex");
  duplex->setCurrentIndex(1);
  window_->showPane(1);  // Paper Handling, where the paper source is
  auto* slot = child<QComboBox>(window_.get(), "dialog_feature_InputSlot");
  slot->setCurrentIndex(2);
  QStringList names;
  ASSERT_FALSE(slot->property("conflicts").toStringList().isEmpty()) << "no conflict marked";
  // The icon: the unnamed label beside the control that carries the warning.
  auto isIcon = [](QLabel* label) {
    return label->objectName().isEmpty() && !label->toolTip().isEmpty() && label->isVisible();
  };
  for (QLabel* label : slot->parentWidget()->findChildren<QLabel*>()) {
    if (isIcon(label)) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
      names << face->text(QAccessible::Name);
    }
  }
  // The warning's own words, once: no "Conflict: Conflicts with …".
  EXPECT_EQ(names, QStringList{"Conflicts with Two-Sided: Long Edge"});
  // Back to one-sided: no conflict, no icon.
  duplex->setCurrentIndex(0);
  for (QLabel* label : slot->parentWidget()->findChildren<QLabel*>()) EXPECT_FALSE(isIcon(label));
}

}  // namespace
}  // namespace ZR_NS::test
