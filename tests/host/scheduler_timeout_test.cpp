// A scheduler that accepts connections and never answers once hung
// pde-host for ever. Here a listener of the test's own on loopback accepts
// and stays silent, and a real private cupsd is stopped (SIGSTOP) while a
// dialog sleeps before its submit: every command ends within the
// time-outs, in the state without a scheduler.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/silent_listener.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Far beyond the host's time-outs (a few seconds), so that only a hang
// reaches it; `timeout` then ends the host with 124.
constexpr const char* kTimeoutPath = "/usr/bin/timeout";
constexpr const char* kHangLimit = "60";
constexpr int kTimedOut = 124;

// pde-host under `timeout`, pointed at the server.
RunResult runBounded(const std::vector<std::string>& args, const std::string& server) {
  std::vector<std::string> argv{kTimeoutPath, kHangLimit, pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, {"CUPS_SERVER=" + server, "DISPLAY=", "WAYLAND_DISPLAY="});
}

struct SilentCase {
  const char* what;
  std::vector<std::string> args;
  const char* message;  // on standard error, after the address
};

void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << c.what;
}

class SilentSchedulerCommand : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentSchedulerCommand, EndsWithTheNoSchedulerMessage) {
  const SilentCase& c = GetParam();
  SilentListener silent;
  ASSERT_TRUE(silent.listening());
  std::vector<std::string> args;
  // Fixture files named in a case: @ppd, @pdf.
  for (std::string a : c.args) {
    for (const auto& [mark, file] :
         {std::pair{"@ppd", "examples/ZR450-9.ppd"}, std::pair{"@pdf", "examples/test.pdf"}}) {
      if (const size_t at = a.find(mark); at != std::string::npos) {
        a.replace(at, 4, sourcePath(file));
      }
    }
    args.push_back(a);
  }
  RunResult r = runBounded(args, silent.server());
  ASSERT_NE(r.status, kTimedOut) << "pde-host waited for the silent scheduler";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(silent.server() + c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentSchedulerCommand,
    ::testing::Values(
        SilentCase{"printers", {"printers"}, ""},
        SilentCase{"a queue's script", {"--printer", "Q", "run", "view"}, ", so the CUPS queue Q"},
        SilentCase{
            "a queue's dialog", {"--printer", "Q", "dialog", "window"}, ", so the CUPS queue"},
        SilentCase{"a submit", {"--ppd", "@ppd", "run", "submit @pdf"}, " did not answer"}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(SilentSchedulerDialog, OpensOnTheFileOnlyPrinter) {
  SilentListener silent;
  ASSERT_TRUE(silent.listening());
  RunResult r = runBounded({"dialog", "window"}, silent.server());
  ASSERT_NE(r.status, kTimedOut) << "the dialog waited for the silent scheduler";
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject shown = parseReport(outputLines(r.out).at(0)).object();
  const QJsonArray printers = shown.value("printers").toArray();
  ASSERT_EQ(printers.size(), 1) << r.out;
  EXPECT_NE(
      printers.at(0).toString().toStdString().find("no print scheduler at " + silent.server()),
      std::string::npos)
      << r.out;
}

TEST(StoppedScheduler, ASubmitAfterTheSchedulerStoppedSaysItDidNotAnswer) {
  CupsScheduler scheduler;
  std::string why;
  if (!scheduler.start(&why) || !addDialogQueues(&scheduler, &why)) {
    GTEST_SKIP() << "no private CUPS scheduler can run here: " << why;
  }
  // The dialog opens on the queue, then sleeps; the scheduler stops during
  // the sleep, and the submit finds it silent.
  const auto sleepMs = std::chrono::milliseconds(int(4000 * timingAllowance()));
  RunResult r;
  std::thread dialog([&] {
    r = runBounded({"--printer", kDialogQueue, "dialog", "sleep " + std::to_string(sleepMs.count()),
                    "submit " + sourcePath("examples/test.pdf")},
                   scheduler.server());
  });
  std::this_thread::sleep_for(sleepMs / 2);
  kill(scheduler.pid(), SIGSTOP);
  dialog.join();
  kill(scheduler.pid(), SIGCONT);
  ASSERT_NE(r.status, kTimedOut) << "the submit waited for the stopped scheduler";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the print scheduler at " + scheduler.server() + " did not answer"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
