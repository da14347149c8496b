// A pde-host that a signal ends, as a user's Ctrl-C, a session's hang-up or
// kill do: its private runtime folder goes with it, and whoever started it
// still sees the signal in its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/dialog_queues.h"
#include "host/folder_entries.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kRuntimePrefix = "pde-host-runtime-";
constexpr const char* kNullDevice = "/dev/null";
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Longest wait for the host, allowing for the sanitizer build.
std::chrono::milliseconds allowed(double seconds) {
  return std::chrono::milliseconds(static_cast<long>(seconds * 1000 * timingAllowance()));
}

// pde-host running beside the test without a runtime folder of the session,
// its temporary folder the test's own, its output thrown away.
class StartedHost {
 public:
  StartedHost(const std::vector<std::string>& steps, const std::string& temp, bool ignoreHangUp,
              const std::vector<std::string>& options = {},
              const std::vector<std::string>& variables = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0) {
        environment.push_back(entry);
      }
    }
    environment.push_back("TMPDIR=" + temp);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<std::string> argv{pdeHostPath()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("run");
    argv.insert(argv.end(), steps.begin(), steps.end());
    // Everything the child needs is made before the fork.
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // The signals as a shell hands them to a program it starts, whatever
      // the test runner was given; nohup ignores the hang-up.
      for (int number : kEndingSignals) ::signal(number, SIG_DFL);
      if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const int null = open(kNullDevice, O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~StartedHost() {
    if (pid_ > 0 && !ended_) endChildProcess(pid_, allowed(5));
  }
  StartedHost(const StartedHost&) = delete;
  StartedHost& operator=(const StartedHost&) = delete;

  bool running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    status_ = status;
    return false;
  }
  bool signal(int number) const { return kill(pid_, number) == 0; }
  // The wait status once it ended within the time; nothing otherwise.
  std::optional<int> waitForEnd(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (running()) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

class TerminationSignal : public testing::Test {
 protected:
  void SetUp() override {
    temp_ = makeTempDir("temp");
    marker_ = makeTempDir("marker") + "/shown.png";
  }

  // The steps up to the panel shown (a screenshot marks the moment), then a
  // wait of that long.
  std::vector<std::string> stepsWaiting(int waitMs) const {
    return {"view", "restore", "screenshot " + marker_, "sleep " + std::to_string(waitMs)};
  }

  // Waits for the marker; then the host's runtime folder, which gets a file
  // as a library would put there. "" when the host never got there.
  std::string runtimeFolderOnceShown(StartedHost* host) const {
    const auto deadline = std::chrono::steady_clock::now() + allowed(30);
    while (access(marker_.c_str(), F_OK) != 0) {
      if (!host->running() || std::chrono::steady_clock::now() > deadline) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto entries = folderEntries(temp_);
    if (entries.size() != 1 || entries[0].rfind(kRuntimePrefix, 0) != 0) return "";
    const std::string folder = temp_ + "/" + entries[0];
    writeFile(folder + "/socket-of-a-library", "");
    return folder;
  }

  std::string temp_, marker_;
};

struct SignalCase {
  const char* name;
  int number;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class EndingSignal : public TerminationSignal, public testing::WithParamInterface<SignalCase> {};

// The folder stayed behind in the temporary folder after every such end.
TEST_P(EndingSignal, RemovesTheRuntimeFolderAndEndsByTheSignal) {
  StartedHost host(stepsWaiting(static_cast<int>(allowed(60).count())), temp_, false);
  ASSERT_FALSE(runtimeFolderOnceShown(&host).empty()) << "the host never showed its panel";
  ASSERT_TRUE(host.signal(GetParam().number));
  const std::optional<int> status = host.waitForEnd(allowed(10));
  ASSERT_TRUE(status) << "the host went on after the signal";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), GetParam().number);
  EXPECT_TRUE(folderEntries(temp_).empty()) << "the private runtime folder stayed behind";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TerminationSignal, AHangUpIgnoredByTheCallerLeavesTheSessionRunning) {
  StartedHost host(stepsWaiting(static_cast<int>(allowed(0.5).count())), temp_, true);
  ASSERT_FALSE(runtimeFolderOnceShown(&host).empty()) << "the host never showed its panel";
  ASSERT_TRUE(host.signal(SIGHUP));
  const std::optional<int> status = host.waitForEnd(allowed(10));
  ASSERT_TRUE(status) << "the host did not end";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(folderEntries(temp_).empty()) << "the private runtime folder stayed behind";
}

// A session on a queue fetches the queue's PPD into the temporary folder
// (a file named by 13 hex digits): a signal left it there.
class EndingSignalOnAQueue : public EndingSignal {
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
    EndingSignal::SetUp();
  }
  static inline CupsScheduler* scheduler_ = nullptr;
  static inline std::string skip_;
};

TEST_P(EndingSignalOnAQueue, LeavesNoFetchedPPDBehind) {
  StartedHost host(stepsWaiting(static_cast<int>(allowed(60).count())), temp_, false,
                   {"--printer", kDialogQueue}, scheduler_->clientEnvironment());
  ASSERT_FALSE(runtimeFolderOnceShown(&host).empty())
      << "the host never showed its panel, or left more than its runtime folder: "
      << testing::PrintToString(folderEntries(temp_));
  ASSERT_TRUE(host.signal(GetParam().number));
  ASSERT_TRUE(host.waitForEnd(allowed(10))) << "the host went on after the signal";
  EXPECT_TRUE(folderEntries(temp_).empty()) << testing::PrintToString(folderEntries(temp_));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalOnAQueue,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });
// SIGKILL (or an end without destructors) left pde-host-runtime-XXXXXX in
// the temporary folder for ever. The next start removes the folders whose
// process is gone, and only those: a session still running keeps its own.
TEST_F(TerminationSignal, NextStartRemovesTheFolderOfAKilledSessionAndKeepsALiveOne) {
  StartedHost killed(stepsWaiting(static_cast<int>(allowed(60).count())), temp_, false);
  const std::string left = runtimeFolderOnceShown(&killed);
  ASSERT_FALSE(left.empty()) << "the host never showed its panel";
  ASSERT_TRUE(killed.signal(SIGKILL));
  ASSERT_TRUE(killed.waitForEnd(allowed(10)));
  ASSERT_EQ(access(left.c_str(), F_OK), 0);

  std::remove(marker_.c_str());
  StartedHost live(stepsWaiting(static_cast<int>(allowed(60).count())), temp_, false);
  const auto deadline = std::chrono::steady_clock::now() + allowed(30);
  while (access(marker_.c_str(), F_OK) != 0 && live.running() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::vector<std::string> entries = folderEntries(temp_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(temp_ + "/" + entries[0], left) << "the killed session's folder stayed";

  // A third start while the second runs leaves the second's folder alone.
  StartedHost third({"view"}, temp_, false);
  const std::optional<int> status = third.waitForEnd(allowed(30));
  ASSERT_TRUE(status);
  EXPECT_EQ(folderEntries(temp_), entries);
  EXPECT_TRUE(live.running());
}

// The watcher waited for a stop byte; when its write failed the process
// never ended at exit (and swallowed later SIGTERMs). Every write failing
// (strace) must still let the host end.
TEST_F(TerminationSignal, HostEndsWhenEveryWriteFails) {
  if (runProgram({"/usr/bin/strace", "-o", "/dev/null", "/bin/true"}).status != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  const RunResult r = runProgram({"/usr/bin/timeout",
                                  "-s",
                                  "KILL",
                                  std::to_string(allowed(30).count() / 1000),
                                  "/usr/bin/strace",
                                  "-f",
                                  "-qq",
                                  "-o",
                                  "/dev/null",
                                  "-e",
                                  "trace=write",
                                  "-e",
                                  "inject=write:error=EIO",
                                  "/usr/bin/env",
                                  "-u",
                                  "XDG_RUNTIME_DIR",
                                  "TMPDIR=" + temp_,
                                  pdeHostPath(),
                                  "run",
                                  "view"});
  EXPECT_NE(r.status, 137) << "the host did not end";
  EXPECT_TRUE(folderEntries(temp_).empty());
}

}  // namespace
}  // namespace ZR_NS::test
