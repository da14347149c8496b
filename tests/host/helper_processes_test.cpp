// The agents and schedulers the tests start: they listen on loopback only,
// and they end with the test process, also with one killed at its time-out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/cups_scheduler.h"
#include "support/helper_processes.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Where the killed test process below writes what it started.
constexpr const char* kStartedFileVariable = "ZR_TEST_STARTED_FILE";
constexpr const char* kKilledCase = "HelperProcesses.DISABLED_StartAnAgentAndWaitToBeKilled";
// Bounds of a wait, far above what the steps take.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kEndLimit = std::chrono::seconds(20);

void expectOnlyLoopback(pid_t pid, const char* what) {
  std::string why;
  const std::vector<std::string> addresses = listeningAddresses(pid, &why);
  ASSERT_TRUE(why.empty()) << why;
  // The one it serves on, at least: else ss saw none of its sockets.
  EXPECT_FALSE(addresses.empty()) << what << " has no socket that ss shows";
  for (const std::string& address : addresses) {
    EXPECT_TRUE(isLoopbackAddress(address)) << what << " listens on " << address;
  }
}

bool waitUntilEnded(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!processEnded(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

SnmpAgent::Options agentWithTable() {
  SnmpAgent::Options options;
  options.tableLines = profileTableLines(sampleProfileRows(2));
  return options;
}

TEST(HelperProcesses, TheSnmpAgentListensOnLoopbackOnly) {
  SnmpAgent agent;
  ASSERT_TRUE(agent.start(agentWithTable()));
  expectOnlyLoopback(agent.pid(), "snmpd");
}

TEST(HelperProcesses, TheSchedulerListensOnLoopbackOnly) {
  CupsScheduler scheduler;
  std::string why;
  if (!scheduler.start(&why)) GTEST_SKIP() << "cupsd cannot run here: " << why;
  expectOnlyLoopback(scheduler.pid(), "cupsd");
}

// Not a test of its own: the test process that the next test starts and
// kills. It writes its home and the pids of the agent, of a program it
// waits for and of the agent's table helper into the file named by
// ZR_TEST_STARTED_FILE.
TEST(HelperProcesses, DISABLED_StartAnAgentAndWaitToBeKilled) {
  const char* started = std::getenv(kStartedFileVariable);
  if (!started) GTEST_SKIP() << "started only by AnAgentAndAProgramRunEndWithAKilledTest";
  SnmpAgent agent;
  ASSERT_TRUE(agent.start(agentWithTable()));
  // And a program that it runs and waits for, as it runs pde-host.
  std::thread([] { runProgram({"/bin/sleep", "120"}); }).detach();
  pid_t waitedFor = -1;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (waitedFor < 0 && std::chrono::steady_clock::now() < until) {
    for (pid_t child : childProcesses(getpid())) {
      if (child != agent.pid()) waitedFor = child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ostringstream pids;
  pids << agent.pid() << " " << waitedFor;
  for (pid_t helper : childProcesses(agent.pid())) pids << " " << helper;
  writeFile(std::string(started) + ".part", useThrowawayHome() + "\n" + pids.str() + "\n");
  std::filesystem::rename(std::string(started) + ".part", started);
  std::this_thread::sleep_for(kStartLimit);
}

TEST(HelperProcesses, AnAgentAndAProgramRunEndWithAKilledTest) {
  const std::string started = makeTempDir("killed-test") + "/started";
  // Everything the child needs is made before the fork.
  std::vector<std::string> args = {"/proc/self/exe", std::string("--gtest_filter=") + kKilledCase,
                                   "--gtest_also_run_disabled_tests"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(std::string(kStartedFileVariable) + "=" + started);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t test = fork();
  if (test == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ASSERT_GT(test, 0);
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < until &&
         waitpid(test, nullptr, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  std::istringstream what(readFile(started));
  std::string home;
  std::getline(what, home);
  std::vector<pid_t> helpers;
  for (pid_t pid; what >> pid;) helpers.push_back(pid);
  ASSERT_EQ(helpers.size(), 3u) << "the agent, the program run, the agent's table helper, from "
                                << started;
  for (pid_t pid : helpers) {
    const bool ended = waitUntilEnded(pid, kEndLimit);
    EXPECT_TRUE(ended) << "process " << pid << " still runs after its test was killed";
    if (!ended) kill(pid, SIGKILL);
  }
  std::error_code ignored;
  if (!home.empty()) std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace ZR_NS::test
