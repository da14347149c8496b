// The print dialog on a real X display (Xvfb) against a private scheduler
// with a paused ZR450-9 queue and another model's queue as the default:
// what the window shows of each printer, read with the window step, and the
// open printer list in a screenshot; Enter and Escape as the window system
// delivers them, and what a screen reader finds through the AT-SPI bus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"
#include "support/xvfb_display.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = kDialogQueue;

class DialogOnDisplay : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    display_ = new XvfbDisplay;
    if (!display_->start(&why)) {
      skipSuite("no X server for the test: " + why);
      return;
    }
    startScheduler([](CupsScheduler& s, std::string* why) { return addDialogQueues(&s, why); });
  }
  static void TearDownTestSuite() {
    PrivateSchedulerSuite::TearDownTestSuite();
    delete display_;
    display_ = nullptr;
  }

  // The dialog on the display with those options, ended after the window
  // step; its report.
  static QJsonObject windowShown(const std::vector<std::string>& options,
                                 const std::string& server) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"dialog", "window"});
    RunResult r = runHost(
        args, {"DISPLAY=" + display_->display(), "QT_QPA_PLATFORM=xcb", "CUPS_SERVER=" + server});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = outputLines(r.out);
    EXPECT_EQ(lines.size(), 1u) << r.out;
    return lines.empty() ? QJsonObject() : parseReport(lines[0]).object();
  }

  // The display, the scheduler and a home of the test's own.
  static std::vector<std::string> environment() {
    const std::string home = makeTempDir("keys-home");
    return {"DISPLAY=" + display_->display(), "QT_QPA_PLATFORM=xcb",
            "CUPS_SERVER=" + scheduler_->server(), "HOME=" + home, "ZR450_HOME=" + home};
  }

  static XvfbDisplay* display_;
};

XvfbDisplay* DialogOnDisplay::display_ = nullptr;

TEST_F(DialogOnDisplay, ShowsEachQueuesStateAndThePausedQueuesNotice) {
  const QJsonArray kQueues{"Plain — Front desk laser, Room 2 (default, idle)",
                           "ZR450 (stopped: Paused)"};
  {
    SCOPED_TRACE("the default queue, of another model");
    const QJsonObject shown = windowShown({}, scheduler_->server());
    EXPECT_EQ(shown.value("printers").toArray(), kQueues);
    EXPECT_EQ(shown.value("printer").toInt(), 0);
    EXPECT_EQ(shown.value("panels").toArray(),
              QJsonArray({"Layout", "Paper Handling", "Printer Features", "Summary"}));
    EXPECT_EQ(shown.value("panel").toInt(), 0);
    EXPECT_EQ(shown.value("title").toString(), "Print");
    EXPECT_NE(shown.value("notice").toString().indexOf("without the Color Options panel"), -1);
  }
  SCOPED_TRACE("the paused ZR450-9 queue");
  const QJsonObject shown = windowShown({"--printer", kQueue}, scheduler_->server());
  EXPECT_EQ(shown.value("printers").toArray(), kQueues);
  EXPECT_EQ(shown.value("printer").toInt(), 1);
  EXPECT_EQ(
      shown.value("panels").toArray(),
      QJsonArray({"Layout", "Paper Handling", "Color Options", "Printer Features", "Summary"}));
  EXPECT_EQ(shown.value("panel").toInt(), 2);
  EXPECT_TRUE(shown.value("summary").toBool());
  EXPECT_EQ(shown.value("title").toString(), "Print");
  EXPECT_EQ(shown.value("notice").toString(),
            "ZR450 is stopped: a job printed now waits in the queue until the printer is resumed.");
}

TEST_F(DialogOnDisplay, WithoutASchedulerOffersOnlyTheLabelledFile) {
  const std::string server = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  const QJsonObject shown = windowShown({"--ppd", sourcePath("examples/ZR450-9.ppd")}, server);
  EXPECT_EQ(shown.value("printers").toArray(),
            QJsonArray({QString::fromStdString("ZR450-9 (ZR450-9.ppd) — file only: no print "
                                               "scheduler at " +
                                               server)}));
  EXPECT_NE(shown.value("notice").toString().indexOf("printing needs the scheduler"), -1)
      << shown.value("notice").toString().toStdString();
  EXPECT_EQ(
      shown.value("panels").toArray(),
      QJsonArray({"Layout", "Paper Handling", "Color Options", "Printer Features", "Summary"}));
}

TEST_F(DialogOnDisplay, PrinterListOpensAndIsPictured) {
  // What the list looks like in the picture is checked in process; here the
  // steps work on a real display.
  const std::string shot = makeTempDir("list") + "/open.png";
  RunResult r = runHost({"--printer", kQueue, "dialog", "printer-list", "screenshot " + shot},
                        {"DISPLAY=" + display_->display(), "QT_QPA_PLATFORM=xcb",
                         "CUPS_SERVER=" + scheduler_->server()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_FALSE(QImage(QString::fromStdString(shot)).isNull());
}

TEST_F(DialogOnDisplay, EnterPrintsWhereverTheFocusIs) {
  for (const char* queue : {kDialogQueue, kDialogOtherQueue}) {
    SCOPED_TRACE(queue);
    // The focus on a pop-up of the pane, then on the copies.
    const RunResult r = runHost({"--printer", queue, "--file", sourcePath("examples/test.pdf"),
                                 "dialog", "pane 0", "type dialog_copies 2", "key Return"},
                                environment());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("printed ") + sourcePath("examples/test.pdf") + " on " +
                         queue + " as job "),
              std::string::npos)
        << r.out;
  }
}

TEST_F(DialogOnDisplay, EscapeCancelsWithoutPrinting) {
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

// Enter, Escape and a screen reader on the real display: the first and the
// last once did nothing, the window was an unnamed filler.

TEST_F(DialogOnDisplay, AScreenReaderFindsADialogNamedPrintAndEveryControlByItsLabel) {
  for (const char* needed : {kPython, kDbusRunSession, kAtSpiBusLauncher}) {
    if (access(needed, X_OK) != 0) {
      GTEST_SKIP() << "no accessibility bus here: " << needed << " is missing";
    }
  }
  if (runProgram({kPython, "-c", "import pyatspi"}).status != 0) {
    GTEST_SKIP() << "no accessibility bus client here: python3-pyatspi is not installed";
  }
  const RunResult r =
      runProgram({kDbusRunSession, "--", kPython, sourcePath("tests/host/atspi_names.py"),
                  pdeHostPath(), "--printer", kDialogQueue},
                 environment());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  QJsonObject shown;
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
      // Named by the label without its colon, not by its value.
      QString name = QString::fromLatin1(e.label);
      name.chop(1);
      found = found || (o.value("role").toString() == e.role &&
                        o.value("labelledBy").toString().remove('&') == e.label &&
                        o.value("name").toString() == name);
    }
    EXPECT_TRUE(found) << e.role << " labelled by " << e.label << " in " << r.out;
  }
  bool summaryNamed = false;
  for (const auto& c : controls) {
    const QJsonObject o = c.toObject();
    if (o.value("name").toString() == "Summary of the print settings") summaryNamed = true;
    if (o.value("role").toString() == "push button") {
      EXPECT_FALSE(o.value("name").toString().contains('&'))
          << o.value("name").toString().toStdString();
    }
  }
  EXPECT_TRUE(summaryNamed) << r.out;
}

TEST(DialogOnlySteps, OutsideTheDialogAreRefused) {
  for (const char* step : {"window", "printer-list"}) {
    RunResult r = runHost({"run", step});
    EXPECT_NE(r.status, 0) << step;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(std::string("the ") + step + " step is for pde-host dialog"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace ZR_NS::test
