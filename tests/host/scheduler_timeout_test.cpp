// A scheduler that accepts connections and never answers once hung
// pde-host for ever. Here a listener of the test's own on loopback accepts
// and stays silent, and a real private cupsd is stopped (SIGSTOP) while a
// dialog sleeps before its submit: every command ends within the
// time-outs, in the state without a scheduler. The time-outs are set
// shorter than the 3 s of a user's run, so that the waits stay short; the
// runs still wait the whole time-out set.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "support/answer_relay.h"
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

// The scheduler time-out the runs get: short against a listener that never
// answers, longer where a real scheduler must answer first on a loaded
// machine.
constexpr double kSilentTimeoutSeconds = 0.5;
double stoppedTimeoutSeconds() {
  return 1.0 * timingAllowance();
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct BoundedRun {
  RunResult result;
  double seconds = 0;
};

// pde-host under `timeout`, pointed at the server, with that scheduler
// time-out.
BoundedRun runBounded(const std::vector<std::string>& args, const std::string& server,
                      double timeoutSeconds) {
  std::vector<std::string> argv{kTimeoutPath, kHangLimit, pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto start = Clock::now();
  BoundedRun run;
  run.result = runProgram(
      argv, {"CUPS_SERVER=" + server, "DISPLAY=", "WAYLAND_DISPLAY=",
             std::string(host::kSchedulerTimeoutVariable) + "=" + std::to_string(timeoutSeconds)});
  run.seconds = secondsSince(start);
  return run;
}

struct TimeoutCase {
  const char* what;
  std::optional<std::string> value;  // of the variable; nullopt: unset
  int expectedMs;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << c.what;
}

class SchedulerTimeoutVariable : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(SchedulerTimeoutVariable, SetsBothTimeOutsOrLeavesTheDefaults) {
  const TimeoutCase& c = GetParam();
  ScopedEnvironment env({{host::kSchedulerTimeoutVariable, c.value}});
  const host::SchedulerTimeouts timeouts = host::schedulerTimeouts();
  EXPECT_EQ(timeouts.connectMs, c.expectedMs);
  EXPECT_EQ(timeouts.answerMs, c.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SchedulerTimeoutVariable,
    ::testing::Values(
        TimeoutCase{"unset", std::nullopt, 3000}, TimeoutCase{"empty", "", 3000},
        TimeoutCase{"half a second", "0.5", 500}, TimeoutCase{"ten seconds", "10", 10000},
        TimeoutCase{"zero", "0", 3000}, TimeoutCase{"negative", "-1", 3000},
        TimeoutCase{"not a number", "soon", 3000}, TimeoutCase{"a number and more", "1s", 3000},
        TimeoutCase{"infinite", "inf", 3000}, TimeoutCase{"over an hour", "3601", 3000},
        TimeoutCase{"a blank before", " 1", 3000}, TimeoutCase{"a blank after", "1 ", 3000},
        TimeoutCase{"hexadecimal", "0x1", 3000}, TimeoutCase{"an exponent", "1e0", 3000},
        TimeoutCase{"a plus sign", "+1", 3000}),
    [](const auto& info) { return caseName(info.param.what); });

// The request waits the whole silence set, and no more than the time-out
// it replaced.
TEST(SchedulerConnectionToASilentListener, GivesUpAtTheTimeOutSet) {
  SilentListener silent;
  ASSERT_TRUE(silent.listening());
  ScopedEnvironment env({{host::kSchedulerTimeoutVariable, std::to_string(kSilentTimeoutSeconds)}});
  host::SchedulerConnection scheduler(host::SchedulerAddress{"127.0.0.1", silent.port(), 0});
  ASSERT_TRUE(scheduler.isOpen());
  std::vector<host::Destination> dests;
  const auto start = Clock::now();
  EXPECT_FALSE(host::listDestinations(scheduler, &dests));
  const double seconds = secondsSince(start);
  EXPECT_EQ(scheduler.state(), host::SchedulerConnection::State::NoAnswer);
  EXPECT_GE(seconds, kSilentTimeoutSeconds);
  EXPECT_LT(seconds, host::kSchedulerAnswerTimeoutMs / 1000.0 * timingAllowance());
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
  const BoundedRun run = runBounded(args, silent.server(), kSilentTimeoutSeconds);
  const RunResult& r = run.result;
  ASSERT_NE(r.status, kTimedOut) << "pde-host waited for the silent scheduler";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(silent.server() + c.message), std::string::npos) << r.err;
  EXPECT_GE(run.seconds, kSilentTimeoutSeconds) << "ended before the time-out";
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
  const BoundedRun run = runBounded({"dialog", "window"}, silent.server(), kSilentTimeoutSeconds);
  const RunResult& r = run.result;
  ASSERT_NE(r.status, kTimedOut) << "the dialog waited for the silent scheduler";
  EXPECT_GE(run.seconds, kSilentTimeoutSeconds) << "ended before the time-out";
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
  // The dialog opens on the queue, has its list and marks the moment with a
  // screenshot, then sleeps; the scheduler stops during the sleep, and the
  // submit finds it silent.
  const std::string marker = makeTempDir("marker") + "/opened.png";
  const auto sleepMs = std::chrono::milliseconds(int(300 * timingAllowance()));
  const double timeoutSeconds = stoppedTimeoutSeconds();
  BoundedRun run;
  std::thread dialog([&] {
    run = runBounded(
        {"--printer", kDialogQueue, "dialog", "window", "screenshot " + marker,
         "sleep " + std::to_string(sleepMs.count()), "submit " + sourcePath("examples/test.pdf")},
        scheduler.server(), timeoutSeconds);
  });
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (access(marker.c_str(), F_OK) != 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool opened = access(marker.c_str(), F_OK) == 0;
  const auto stopped = Clock::now();
  kill(scheduler.pid(), SIGSTOP);
  dialog.join();
  const double sinceStop = secondsSince(stopped);
  kill(scheduler.pid(), SIGCONT);
  const RunResult& r = run.result;
  ASSERT_TRUE(opened) << "the dialog never opened: " << r.err;
  ASSERT_NE(r.status, kTimedOut) << "the submit waited for the stopped scheduler";
  EXPECT_GE(sinceStop, timeoutSeconds) << "ended before the time-out";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the print scheduler at " + scheduler.server() + " did not answer"),
            std::string::npos)
      << r.err;
}

// The silence bound is the time-out set: libcups's own first wait of a
// second once came on top of it.
TEST(SchedulerConnectionToASilentListener, GivesUpAtTheSilenceBoundAsDocumented) {
  SilentListener silent;
  ASSERT_TRUE(silent.listening());
  constexpr double kBoundSeconds = 2;
  ScopedEnvironment env({{host::kSchedulerTimeoutVariable, std::to_string(kBoundSeconds)}});
  host::SchedulerConnection scheduler(host::SchedulerAddress{"127.0.0.1", silent.port(), 0});
  ASSERT_TRUE(scheduler.isOpen());
  std::vector<host::Destination> dests;
  const auto start = Clock::now();
  EXPECT_FALSE(host::listDestinations(scheduler, &dests));
  const double seconds = secondsSince(start);
  EXPECT_GE(seconds, kBoundSeconds);
  EXPECT_LT(seconds, kBoundSeconds + 0.5 * timingAllowance()) << "a second more than set";
}

// A scheduler whose answers trickle in (a relay in front of a real cupsd
// that passes one byte every 10 ms) kept `printers` running for minutes
// and the dialog from showing: every byte reset the silence bound. Now the
// whole of one request's answer is bounded too.
struct TrickleCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* message;  // on standard error, before the address
};

void PrintTo(const TrickleCase& c, std::ostream* os) {
  *os << c.what;
}

class TricklingScheduler : public ::testing::TestWithParam<TrickleCase> {
 protected:
  static void SetUpTestSuite() {
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why) || !addDialogQueues(scheduler_, &why)) {
      skip_ = "no private CUPS scheduler can run here: " + why;
    }
  }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }
  static int schedulerPort() {
    const std::string server = scheduler_->server();
    return std::stoi(server.substr(server.rfind(':') + 1));
  }
  static inline CupsScheduler* scheduler_ = nullptr;
  static inline std::string skip_;
};

TEST_P(TricklingScheduler, EndsWithinTheWholeAnswerBound) {
  const TrickleCase& c = GetParam();
  AnswerRelay relay(schedulerPort(), AnswerSpoiling{1, std::chrono::milliseconds(10), "", 0});
  ASSERT_TRUE(relay.listening());
  const BoundedRun run = runBounded(c.args, relay.server(), kSilentTimeoutSeconds);
  const RunResult& r = run.result;
  ASSERT_NE(r.status, kTimedOut) << "pde-host waited for the trickle";
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE((r.err + r.out).find(std::string(c.message) + relay.server()), std::string::npos)
      << r.err << r.out;
  // The bound is three silences a request; a few requests, and a wide margin.
  EXPECT_LT(run.seconds, 20 * kSilentTimeoutSeconds * timingAllowance());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TricklingScheduler,
    ::testing::Values(TrickleCase{"printers", {"printers"}, 1, "no print scheduler at "},
                      // The window opens on the file-only printer and says why.
                      TrickleCase{"a dialog", {"dialog", "window"}, 0, "no print scheduler at "}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace ZR_NS::test
