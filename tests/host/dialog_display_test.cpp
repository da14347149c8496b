// The print dialog on a real X display (Xvfb) against a private scheduler
// with a paused ZR450-9 queue and another model's queue as the default:
// what the window shows of each printer, read with the window step, and the
// open printer list in a screenshot.
#include <gtest/gtest.h>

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

  static XvfbDisplay* display_;
};

XvfbDisplay* DialogOnDisplay::display_ = nullptr;

TEST_F(DialogOnDisplay, ShowsEachQueuesStateAndThePausedQueuesNotice) {
  const QJsonArray kQueues{"Plain — Front desk laser, Room 2 (default, idle)", "ZR450 (stopped)"};
  {
    SCOPED_TRACE("the default queue, of another model");
    const QJsonObject shown = windowShown({}, scheduler_->server());
    EXPECT_EQ(shown.value("printers").toArray(), kQueues);
    EXPECT_EQ(shown.value("printer").toInt(), 0);
    EXPECT_EQ(shown.value("panels").toArray(), QJsonArray());
    EXPECT_FALSE(shown.value("summary").toBool());
    EXPECT_NE(shown.value("notice").toString().indexOf("without the Color Options panel"), -1);
  }
  SCOPED_TRACE("the paused ZR450-9 queue");
  const QJsonObject shown = windowShown({"--printer", kQueue}, scheduler_->server());
  EXPECT_EQ(shown.value("printers").toArray(), kQueues);
  EXPECT_EQ(shown.value("printer").toInt(), 1);
  EXPECT_EQ(shown.value("panels").toArray(), QJsonArray({"Color Options"}));
  EXPECT_TRUE(shown.value("summary").toBool());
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
  EXPECT_EQ(shown.value("panels").toArray(), QJsonArray({"Color Options"}));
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
