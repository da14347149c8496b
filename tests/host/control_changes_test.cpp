// Changes of the panel's controls that come without a click (an assistive
// tool's action, a script's check and select) in the dialog window, on real
// widgets: the panel's rules, its conflict check and the dialog's summary
// follow them as they follow a click.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "host/dialog_window_fixture.h"
#include "host/host_run.h"
#include "host/script/user_input.h"
#include "platform/ui/control_hints.h"
#include "support/case_names.h"
#include "support/xvfb_display.h"

namespace ZR_NS::test {
namespace {

void doAccessibleAction(QWidget* widget, const QString& action) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  ASSERT_TRUE(face && face->actionInterface());
  ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
      << face->actionInterface()->actionNames().join(u',').toStdString();
  face->actionInterface()->doAction(action);
}

// The summary's value for the setting, "" when it has no such line.
std::string summaryValue(QWidget* window, const char* setting) {
  auto* summary = child<QTreeWidget>(window, "pdehost_summary");
  if (!summary || summary->topLevelItemCount() == 0) return {};
  QTreeWidgetItem* top = summary->topLevelItem(0);
  for (int i = 0; i < top->childCount(); ++i) {
    if (top->child(i)->text(0) == QLatin1String(setting)) {
      return top->child(i)->text(1).toStdString();
    }
  }
  return {};
}

// The example printer's dialog, as `pde-host dialog` opens it.
class ControlChangesTest : public DialogWindowTest {};

// One change made without a mouse or key, and what the window shows after.
struct ChangeCase {
  const char* what;
  const char* outlet;
  void (*change)(QWidget* control);
  bool enabledAfter;    // the panel's rules disable some controls
  const char* setting;  // the summary's line
  const char* shown;    // its value
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.what;
}

void toggleByAssistiveTool(QWidget* control) {
  doAccessibleAction(control, QAccessibleActionInterface::toggleAction());
}
void checkByScript(QWidget* control) {
  std::string error;
  EXPECT_TRUE(host::userSetCheck(control, 1, &error)) << error;
}
void selectFifthByScript(QWidget* control) {
  std::string error;
  EXPECT_TRUE(host::userSelectItem(control, 4, &error)) << error;
}

const ChangeCase kChangeCases[] = {
    {"grayscale toggled by an assistive tool", "check_ColorAsGrayscale", toggleByAssistiveTool,
     false, "Color as Grayscale", "On"},
    {"economy toggled by an assistive tool", "check_EconomyPrint", toggleByAssistiveTool, true,
     "Economy Mode", "On"},
    {"grayscale checked by a script", "check_ColorAsGrayscale", checkByScript, false,
     "Color as Grayscale", "On"},
    {"brightness selected by a script", "menu_Brightness", selectFifthByScript, true, "Brightness",
     "+2"},
};

class ChangesWithoutAClick : public ControlChangesTest,
                             public ::testing::WithParamInterface<ChangeCase> {};

// They used to leave the rules unapplied and the summary showing the old
// value (in a screenshot too) until the next click anywhere.
TEST_P(ChangesWithoutAClick, RunTheRulesAndRefreshTheSummaryAtOnce) {
  const ChangeCase& c = GetParam();
  openWindow({}, {});
  QWidget* control = child<QWidget>(window_.get(), c.outlet);
  ASSERT_TRUE(control);
  ASSERT_NE(summaryValue(window_.get(), c.setting), c.shown);
  c.change(control);
  EXPECT_EQ(control->isEnabled(), c.enabledAfter);
  EXPECT_EQ(summaryValue(window_.get(), c.setting), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Dialog, ChangesWithoutAClick, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return caseName(info.param.what); });

class ControlChangesCupsTest : public DialogWindowCupsTest {};

// Presses the button by its accessible action (a delayed click) and answers
// the question it asks with No; answers the question's text, "" for none.
QString pressAndRefuse(QPushButton* button) {
  QString asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked = box->text();
    box->button(QMessageBox::No)->click();
  });
  answer.start(10);
  bool pressed = false;
  QObject::connect(button, &QPushButton::clicked, &answer, [&pressed] { pressed = true; });
  doAccessibleAction(button, QAccessibleActionInterface::pressAction());
  QElapsedTimer waited;
  waited.start();
  while (!pressed && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return asked;
}

// Economy toggled by an assistive tool with glossy on used to show no
// warning, ask nothing and print both.
TEST_F(ControlChangesCupsTest, AConflictMadeByAnAssistiveToolIsShownAndAskedAboutOnPrint) {
  openWindow({"--printer", kDialogQueue, "--file", sourcePath("examples/test.pdf")},
             host::cupsDestinations());
  auto* economy = child<QCheckBox>(window_.get(), "check_EconomyPrint");
  auto* print = child<QPushButton>(window_.get(), "pdehost_print");
  ASSERT_TRUE(economy && print);
  child<QCheckBox>(window_.get(), "check_GlossyMode")->click();
  toggleByAssistiveTool(economy);
  ASSERT_TRUE(economy->isChecked());
  EXPECT_FALSE(economy->property(platform::kConflictsProperty).toStringList().isEmpty())
      << "no warning beside the control";
  EXPECT_EQ(pressAndRefuse(print).toStdString(),
            "These options conflict: Economy Mode: On and Glossy Mode: On. Print anyway?");
  EXPECT_EQ(window_->printedJob(), 0) << "printed although the user said no";
}

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDbusRunSession = "/usr/bin/dbus-run-session";
constexpr const char* kAtSpiBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// The same through the real accessibility bus, as a screen reader drives the
// window: its toggles used to leave grayscale enabled and summed up as Off,
// and economy with glossy printed without a question.
TEST(AccessibilityBus, TogglesAndPressesRunTheRulesTheSummaryAndTheQuestion) {
  for (const char* needed : {kPython, kDbusRunSession, kAtSpiBusLauncher}) {
    if (access(needed, X_OK) != 0)
      GTEST_SKIP() << "no accessibility bus here: " << needed << " is missing";
  }
  if (runProgram({kPython, "-c", "import pyatspi"}).status != 0) {
    GTEST_SKIP() << "no accessibility bus client here: python3-pyatspi is not installed";
  }
  XvfbDisplay display;
  std::string why;
  if (!display.start(&why)) GTEST_SKIP() << "no X server for the test: " << why;
  const RunResult r =
      runProgram({kDbusRunSession, "--", kPython, sourcePath("tests/host/atspi_changes.py"),
                  pdeHostPath(), sourcePath("examples/test.pdf")},
                 {"DISPLAY=" + display.display(),
                  // The window offers the file's printer only, never the machine's queues.
                  "CUPS_SERVER=127.0.0.1:" + std::to_string(unusedLoopbackPort())});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The bus's own daemons write to the same output.
  std::vector<std::string> lines;
  for (const std::string& line : outputLines(r.out)) {
    if (line.starts_with('{')) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 3u) << r.out;
  const QJsonObject gray = parseReport(lines[0]).object();
  EXPECT_TRUE(gray.value("state").toObject().value("checked").toBool()) << lines[0];
  EXPECT_FALSE(gray.value("state").toObject().value("enabled").toBool()) << lines[0];
  EXPECT_EQ(gray.value("summary").toString(), "On") << lines[0];
  EXPECT_EQ(parseReport(lines[1]).object().value("asked").toString().toStdString(),
            "These options conflict: Economy Mode: On and Glossy Mode: On. Print anyway?");
  EXPECT_EQ(parseReport(lines[2]).object().value("exit").toInt(-1), 0) << lines[2];
}

}  // namespace
}  // namespace ZR_NS::test
