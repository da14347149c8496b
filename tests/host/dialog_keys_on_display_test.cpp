// The print dialog on a real X display (Xvfb): Enter prints and Escape
// cancels in the window as the window system delivers the keys, against a
// private scheduler; and what a screen reader finds through the real AT-SPI
// bus: a dialog named Print whose pop-ups and fields are labelled by their
// labels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>

#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"
#include "support/xvfb_display.h"

namespace ZR_NS::test {
namespace {

// Drives the host's `dialog` command from outside: each test passes it a list of script steps such
// as "key Return" and judges it by its exit status and the lines it prints. The suite starts one X
// display and then one CUPS scheduler, which its tests share, and environment() points a run at
// both through environment variables. If either cannot start, the reason is kept in skipReason_
// and SetUp() skips each test, so environment() is not reached with a null pointer. The screen
// reader test runs a Python script on a D-Bus session of its own and checks the JSON report it
// prints.
class DialogKeysOnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    display_ = new XvfbDisplay;
    if (!display_->start(&why)) {
      skipReason_ = "no X server for the test: " + why;
      return;
    }
    scheduler_ = new CupsScheduler;
    if (!scheduler_->start(&why) || !addDialogQueues(scheduler_, &why)) {
      skipReason_ = "no private CUPS scheduler can run here: " + why;
    }
  }
  static void TearDownTestSuite() {
    // The scheduler goes before the display, the reverse of the start. After a failed display
    // start scheduler_ is still null, and deleting null does nothing. The pointers are cleared
    // because they are static and outlive the suite.
    delete scheduler_;
    scheduler_ = nullptr;
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
  }
  static std::vector<std::string> environment() {
    // HOME and ZR450_HOME name the same temporary directory, so a run does not work with the
    // settings in the user's own home.
    const std::string home = makeTempDir("keys-home");
    return {"DISPLAY=" + display_->display(), "QT_QPA_PLATFORM=xcb",
            "CUPS_SERVER=" + scheduler_->server(), "HOME=" + home, "ZR450_HOME=" + home};
  }

  static inline XvfbDisplay* display_ = nullptr;
  static inline CupsScheduler* scheduler_ = nullptr;
  static inline std::string skipReason_;
};

TEST_F(DialogKeysOnDisplay, EnterPrintsWhereverTheFocusIs) {
  // The first queue is paused and the second is not. Printing must succeed on both, since a paused
  // queue still takes a job and lets it wait.
  for (const char* queue : {kDialogQueue, kDialogOtherQueue}) {
    SCOPED_TRACE(queue);
    // The focus on a pop-up of the pane, then on the copies.
    const RunResult r = runHost({"--printer", queue, "--file", sourcePath("examples/test.pdf"),
                                 "dialog", "pane 0", "type dialog_copies 2", "key Return"},
                                environment());
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected text stops before the job number, because the scheduler hands that out and it
    // differs from run to run.
    EXPECT_NE(r.out.find(std::string("printed ") + sourcePath("examples/test.pdf") + " on " +
                         queue + " as job "),
              std::string::npos)
        << r.out;
  }
}

TEST_F(DialogKeysOnDisplay, EscapeCancelsWithoutPrinting) {
  const RunResult r =
      runHost({"--printer", kDialogOtherQueue, "--file", sourcePath("examples/test.pdf"), "dialog",
               "window", "key Escape", "window"},
              environment());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("printed "), std::string::npos) << r.out;
  const auto lines = outputLines(r.out);
  ASSERT_GE(lines.size(), 1u) << r.out;
  EXPECT_TRUE(parseReport(lines[0]).object().value("shown").toBool()) << lines[0];
  // Closed: the dialog's run ends, or the window says it is gone.
  if (lines.size() > 1) {
    EXPECT_FALSE(parseReport(lines[1]).object().value("shown").toBool()) << lines[1];
  }
}

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDbusRunSession = "/usr/bin/dbus-run-session";
constexpr const char* kAtSpiBusLauncher = "/usr/libexec/at-spi-bus-launcher";

TEST_F(DialogKeysOnDisplay, AScreenReaderFindsADialogNamedPrintAndEveryControlByItsLabel) {
  for (const char* needed : {kPython, kDbusRunSession, kAtSpiBusLauncher}) {
    // A machine without these programs skips the test instead of failing it; the message names the
    // first one that is missing.
    if (access(needed, X_OK) != 0) {
      GTEST_SKIP() << "no accessibility bus here: " << needed << " is missing";
    }
  }
  // The module can be missing although Python is there, so a short child run tries the import and
  // its exit status decides.
  if (runProgram({kPython, "-c", "import pyatspi"}).status != 0) {
    GTEST_SKIP() << "no accessibility bus client here: python3-pyatspi is not installed";
  }
  const RunResult r =
      runProgram({kDbusRunSession, "--", kPython, sourcePath("tests/host/atspi_names.py"),
                  pdeHostPath(), "--printer", kDialogQueue},
                 environment());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  QJsonObject shown;
  // The output may hold other lines, so those that start with a brace are parsed and the last one
  // wins. With no such line `shown` stays empty and the role check below fails with the whole
  // output.
  for (const std::string& line : outputLines(r.out)) {
    if (line.starts_with('{')) shown = parseReport(line).object();
  }
  EXPECT_EQ(shown.value("role").toString(), "dialog") << r.out;
  EXPECT_EQ(shown.value("name").toString(), "Print") << r.out;
  // Each control: its role, the label it is labelled by.
  struct Expected {
    const char* role;
    const char* label;
  };
  const Expected kExpected[] = {
      {"combo box", "Printer:"},  {"combo box", "Panel:"}, {"text", "File:"},
      {"spin button", "Copies:"}, {"text", "Pages:"},
  };
  const QJsonArray controls = shown.value("controls").toArray();
  for (const Expected& e : kExpected) {
    bool found = false;
    for (const auto& c : controls) {
      const QJsonObject o = c.toObject();
      // Qt marks a label's shortcut letter with an ampersand. It is removed before comparing, so
      // "&Printer:" would match "Printer:".
      found = found || (o.value("role").toString() == e.role &&
                        o.value("labelledBy").toString().remove('&') == e.label);
    }
    EXPECT_TRUE(found) << e.role << " labelled by " << e.label << " in " << r.out;
  }
  bool summaryNamed = false;
  for (const auto& c : controls) {
    const QJsonObject o = c.toObject();
    if (o.value("name").toString() == "Summary of the print settings") summaryNamed = true;
    if (o.value("role").toString() == "push button") {
      // Here the ampersand is not removed: a button's accessible name has to come without the
      // shortcut mark, or a screen reader would be given it as part of the name.
      EXPECT_FALSE(o.value("name").toString().contains('&'))
          << o.value("name").toString().toStdString();
    }
  }
  EXPECT_TRUE(summaryNamed) << r.out;
}

}  // namespace
}  // namespace ZR_NS::test
