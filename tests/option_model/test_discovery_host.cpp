// The whole discovery through pde-host: "run view" on a printer reached by
// LPD, with a real agent serving the profile table on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

#include <thread>

#include "platform/os/property_list.h"
#include "support/small_tmpfs.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"
#include "support/udp_relay.h"

namespace ZR_NS::test {
namespace {

// Runs the pde-host program as a child process and judges it by its exit status, its output and
// the property lists it leaves in a temporary home. SetUp prepares that home, runView and runSteps
// hand it over through the environment, and entries reads the resulting file back. The agent
// answers after a test starts it, so the tests that leave it alone see a silent printer. A run
// that gets no answer, or gives up waiting, must still exit with status 0.
constexpr char kProfileFile[] = ZR_VENDOR_PREFIX ".printers.ZR450-9MonoPS.profile.plist";
constexpr char kTwinFile[] = ZR_VENDOR_PREFIX ".printers.ZR450-9MonoPS.profile.prev.plist";
// The offscreen platform's own notice; anything else on standard error is ours.
constexpr char kOffscreenNotice[] = "This plugin does not support propagateSizeHints()";

// One listed profile as entries returns it. The state is nonzero, because entries with state 0 are
// dropped there.
struct Entry {
  std::string fileName;
  int64_t state;
};

class HostDiscoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no directories are made and the test body does not run.
    if (access(pdeHostPath().c_str(), X_OK) != 0) GTEST_SKIP() << "pde-host is not built";
    SnmpAgent::port();
    home_ = makeTempDir("host-discovery");
    ::mkdir((home_ + "/Library").c_str(), 0755);
    prefs_ = home_ + "/Library/Preferences";
    ::mkdir(prefs_.c_str(), 0755);
    // Qt warns on standard error when the runtime directory is open to others, and expectQuiet
    // would then fail; hence mode 0700.
    runtime_ = makeTempDir("runtime");
    ::chmod(runtime_.c_str(), 0700);
  }

  RunResult runSteps(const std::vector<std::string>& steps,
                     const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argv = {
        pdeHostPath(), "--bundle", bundlePath(), "--device-uri", "lpd://127.0.0.1/queue", "run"};
    // The steps go to one process in the given order, so a later step sees what an earlier one set
    // going.
    argv.insert(argv.end(), steps.begin(), steps.end());
    std::vector<std::string> env = {"HOME=" + home_, "ZR450_HOME=" + home_,
                                    "XDG_RUNTIME_DIR=" + runtime_, "QT_QPA_PLATFORM=offscreen"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return runProgram(argv, env);
  }

  void writeMenuEntry() {
    writeFile(prefs_ + "/" + kProfileFile,
              readFile(sourcePath("tests/fixtures/snmp/menu_entry.plist")));
  }

  RunResult runView(double* seconds) {
    // The time covers process start and exit as well as the walk. A steady clock keeps clock
    // adjustments out of it.
    const auto start = std::chrono::steady_clock::now();
    RunResult r = runProgram({pdeHostPath(), "--bundle", bundlePath(), "--device-uri",
                              "lpd://127.0.0.1/queue", "run", "view"},
                             {"HOME=" + home_, "ZR450_HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_,
                              "QT_QPA_PLATFORM=offscreen"});
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
  }

  static void expectQuiet(const std::string& err) {
    std::istringstream lines(err);
    // Empty output passes, since the loop then has no lines; the platform's notice may come more
    // than once.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(kOffscreenNotice, line);
  }

  // Returns the entries of one class in file order. An absent or unreadable file and an absent
  // class both give an empty list, so a size check covers those cases too.
  std::vector<Entry> entries(const char* classKey) {
    std::vector<Entry> out;
    const platform::ValueRef root = platform::readPropertyListFile(prefs_ + "/" + kProfileFile);
    if (!root) return out;
    const platform::ValueRef c = root->get(classKey);
    if (!c) return out;
    const int64_t n = c->get("iNum") ? c->get("iNum")->integerValue() : 0;
    for (int64_t i = 0; i < n; ++i) {
      char suffix[8];
      // The keys carry a four-digit index from zero: entry 0 is read from "InMenu0000" and
      // "FileName0000".
      std::snprintf(suffix, sizeof suffix, "%04d", int(i));
      const int64_t state = c->get("InMenu")->get(std::string("InMenu") + suffix)->integerValue();
      // Skipped entries take no place in the result, so an index into it can be lower than the
      // index in the file.
      if (state == 0) continue;
      out.push_back(
          {c->get("FileName")->get(std::string("FileName") + suffix)->stringValue(), state});
    }
    return out;
  }

  std::string home_, prefs_, runtime_;
  SnmpAgent agent_;
};

TEST_F(HostDiscoveryTest, RunViewWalksMergesAndBacksUp) {
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
  ASSERT_TRUE(agent_.start(options));
  double seconds = 0;
  RunResult first = runView(&seconds);
  ASSERT_EQ(0, first.status) << first.err;
  expectQuiet(first.err);
  const std::vector<Entry> rgb = entries("RGB");
  ASSERT_EQ(2u, rgb.size());  // rows 1 and 3 are class 1
  EXPECT_EQ("PROF0001.ICC", rgb[0].fileName);
  EXPECT_EQ(2, rgb[0].state);
  ASSERT_EQ(1u, entries("SIM").size());
  ASSERT_EQ(1u, entries("DST").size());
  EXPECT_EQ("PROF0002.ICC", entries("DST")[0].fileName);
  EXPECT_EQ(2, entries("DST")[0].state);

  // The next view backs the file up before it walks again.
  const std::string merged = readFile(prefs_ + "/" + kProfileFile);
  RunResult second = runView(&seconds);
  ASSERT_EQ(0, second.status) << second.err;
  EXPECT_EQ(merged, readFile(prefs_ + "/" + kTwinFile));
}

TEST_F(HostDiscoveryTest, SilentPrinterKeepsMenuEntriesAsUnconfirmed) {
  // A menu entry (state 4) from an earlier walk.
  writeFile(prefs_ + "/" + kProfileFile,
            readFile(sourcePath("tests/fixtures/snmp/menu_entry.plist")));
  double seconds = 0;
  RunResult r = runView(&seconds);
  ASSERT_EQ(0, r.status) << r.err;
  expectQuiet(r.err);
  // The lower bound shows that the run waited for the printer instead of ending at once; the upper
  // one shows that the waiting ends, with room for slow machines.
  EXPECT_GT(seconds, 0.9);
  EXPECT_LT(seconds, 4.0 * timingAllowance());
  const std::vector<Entry> rgb = entries("RGB");
  ASSERT_EQ(1u, rgb.size());
  EXPECT_EQ("MENU.ICC", rgb[0].fileName);
  // The entry is kept, but its state goes from 4 to 6.
  EXPECT_EQ(6, rgb[0].state);
}

// The lines of a run's reports.
std::vector<std::string> reportLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool endsWith(const std::string& text, const std::string& end) {
  // The size is tested first because the subtraction is unsigned and would wrap for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(HostDiscoveryTest, ReportsTellOfTheDiscoveryWhileItRunsAndWhenItEnds) {
  // Nothing answers on the agent's port: the walk takes its four time-outs.
  writeMenuEntry();
  const RunResult r = runSteps({"state", "view", "state", "discovery", "state"});
  ASSERT_EQ(0, r.status) << r.err;
  expectQuiet(r.err);
  const std::vector<std::string> lines = reportLines(r.out);
  ASSERT_EQ(4u, lines.size()) << r.out;
  EXPECT_TRUE(endsWith(lines[0], ",\"discovery\":\"none\"}")) << lines[0];
  // The view request has answered; the printer is still being asked.
  EXPECT_TRUE(endsWith(lines[1], ",\"discovery\":\"running\"}")) << lines[1];
  EXPECT_EQ(0u, lines[2].find("{\"discovery\":{\"state\":\"done\",\"result\":1,\"variables\":0,"
                              "\"seconds\":"))
      << lines[2];
  // A printer that did not answer: the merge kept the entry as unconfirmed.
  EXPECT_NE(std::string::npos, lines[2].find(",\"merged\":true}")) << lines[2];
  EXPECT_TRUE(endsWith(lines[3], ",\"discovery\":\"done\"}")) << lines[3];
  const std::vector<Entry> rgb = entries("RGB");
  ASSERT_EQ(1u, rgb.size());
  EXPECT_EQ(6, rgb[0].state);
}

TEST_F(HostDiscoveryTest, ProcessGivesAWalkUpAfterItsWaitAndLeavesTheFileAsItWas) {
  writeMenuEntry();
  const std::string before = readFile(prefs_ + "/" + kProfileFile);
  // A tenth of a second is far less than the silent walk takes, so the process reaches its end
  // with the walk still going.
  const RunResult r = runSteps({"view", "state"}, {"ZR450_DISCOVERY_WAIT=0.1"});
  ASSERT_EQ(0, r.status) << r.err;
  expectQuiet(r.err);
  // The report was printed, the backup made, and the merge never happened.
  EXPECT_EQ(1u, reportLines(r.out).size());
  EXPECT_EQ(before, readFile(prefs_ + "/" + kProfileFile));
  EXPECT_EQ(before, readFile(prefs_ + "/" + kTwinFile));
}

TEST_F(HostDiscoveryTest, DiscoveryStepPastItsWaitReportsTheDiscoveryAbandoned) {
  writeMenuEntry();
  const std::string before = readFile(prefs_ + "/" + kProfileFile);
  const RunResult r = runSteps({"view", "discovery"}, {"ZR450_DISCOVERY_WAIT=0.1"});
  ASSERT_EQ(0, r.status) << r.err;
  // No answer came: there is no result to tell, and nothing was merged.
  EXPECT_EQ(0u, r.out.find("{\"discovery\":{\"state\":\"abandoned\",\"result\":null,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\"merged\":false,\"reason\":\"")) << r.out;
  EXPECT_EQ(before, readFile(prefs_ + "/" + kProfileFile));
}

// The report's count is the walk's own: every variable it received, column
// 6 and the closing GET included, as the library's walk tool counts them.
TEST_F(HostDiscoveryTest, DiscoveryReportCountsTheVariablesAsTheWalkDoes) {
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
  ASSERT_TRUE(agent_.start(options));
  const RunResult r = runSteps({"view", "discovery"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.out.find("{\"discovery\":{\"state\":\"done\",\"result\":0,\"variables\":21,"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find(",\"merged\":true}")) << r.out;
}

// Waits until the agent answers again: it answers in turn, so a slow
// answer it still works through is done with.
void waitUntilTheAgentAnswers() {
  const RunResult r = runProgram({"snmpget", "-v1", "-c", kAgentCommunity, "-t", "60", "-r", "0",
                                  SnmpAgent::address(), ".1.3.6.1.4.1.99999.9.0"});
  ASSERT_NE(-1, r.status);
}

// The printer takes 2 s to find what follows the first cell of column 6:
// the walk of the whole table times out there (1), having received 16
// variables, and the next walk, failing as well, drops the three rows the
// first one merged.
TEST_F(HostDiscoveryTest, PrinterSlowPastColumnSixsFirstCellFailsTheWalkTwice) {
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.tableLines = profileTableLines(sampleProfileRows(3));
  const std::string slow = profileCellOid(6, 1) + " ";
  for (size_t i = 0; i < options.tableLines.size(); ++i) {
    if (options.tableLines[i].rfind(slow, 0) == 0) {
      options.tableLines.insert(options.tableLines.begin() + long(i) + 1, "SLEEP 2");
      break;
    }
  }
  ASSERT_TRUE(agent_.start(options));
  const RunResult first = runSteps({"view", "discovery"});
  ASSERT_EQ(0, first.status) << first.err;
  EXPECT_EQ(0u, first.out.find("{\"discovery\":{\"state\":\"done\",\"result\":1,\"variables\":16,"))
      << first.out;
  ASSERT_EQ(2u, entries("RGB").size());
  EXPECT_EQ(2, entries("RGB")[0].state);

  waitUntilTheAgentAnswers();
  const RunResult second = runSteps({"view", "discovery"});
  ASSERT_EQ(0, second.status) << second.err;
  EXPECT_EQ(0u, second.out.find("{\"discovery\":{\"state\":\"done\",\"result\":1,")) << second.out;
  EXPECT_TRUE(entries("RGB").empty());
  EXPECT_TRUE(entries("SIM").empty());
  EXPECT_TRUE(entries("DST").empty());
}

// A discovery given up is reported so from then on, and the process does
// not wait for it a second time: one bound for the discovery.
TEST_F(HostDiscoveryTest, DiscoveryGivenUpStaysAbandonedAndIsWaitedForOnce) {
  constexpr double kWait = 3.0;
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(500)));
  ASSERT_TRUE(agent_.start(options));
  // Each answer 0.2 s late: the walk of 500 rows takes far longer than the wait.
  UdpRelay relay;
  ASSERT_TRUE(relay.start({SnmpAgent::port(), std::chrono::milliseconds(200), {}, 0}));
  const std::string config = makeTempDir("slow-printer");
  writeFile(config + "/snmp.conf", "defaultPort " + std::to_string(relay.port()) + "\n");
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = runSteps({"view", "discovery", "state"},
                               {"SNMPCONFPATH=" + config, "ZR450_DISCOVERY_WAIT=3"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(0, r.status) << r.err;
  const std::vector<std::string> lines = reportLines(r.out);
  ASSERT_EQ(2u, lines.size()) << r.out;
  EXPECT_EQ(0u, lines[0].find("{\"discovery\":{\"state\":\"abandoned\"")) << lines[0];
  EXPECT_TRUE(endsWith(lines[1], ",\"discovery\":\"abandoned\"}")) << lines[1];
  // Waiting twice would take two bounds.
  EXPECT_LT(seconds, 2 * kWait - 0.5);
}

// The runtime folder the process made for itself goes also when the
// process ends past a discovery it gave up.
TEST_F(HostDiscoveryTest, RuntimeFolderIsRemovedWhenTheDiscoveryIsGivenUp) {
  writeMenuEntry();
  const std::string temp = makeTempDir("runtime-parent");
  const RunResult r =
      runProgram({pdeHostPath(), "--bundle", bundlePath(), "--device-uri", "lpd://127.0.0.1/queue",
                  "run", "view"},
                 {"HOME=" + home_, "ZR450_HOME=" + home_, "XDG_RUNTIME_DIR=", "TMPDIR=" + temp,
                  "ZR450_DISCOVERY_WAIT=0.2", "QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(0, r.status) << r.err;
  std::vector<std::string> left;
  if (DIR* d = ::opendir(temp.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind("pde-host-runtime-", 0) == 0) left.push_back(name);
    }
    ::closedir(d);
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// The profile window's OK pressed while the printer is asked, as the last
// step of a script: the script's end waits for the merge and then writes.
TEST_F(HostDiscoveryTest, OKPressedWhileThePrinterIsAskedIsWrittenWhenTheScriptEnds) {
  writeMenuEntry();
  const RunResult r =
      runSteps({"view", "restore", "select menu_QuickColor 3", "click button_AdvanceColorOptions",
                "click button_ManageProfile", "click _addButton", "type _fileNameEdit NEW1.ICC",
                "click _localOK", "click profileWindowOK"});
  ASSERT_EQ(0, r.status) << r.err;
  bool found = false;
  for (const Entry& e : entries("RGB")) found = found || e.fileName == "NEW1.ICC";
  EXPECT_TRUE(found) << readFile(prefs_ + "/" + kProfileFile);
}

// A preferences folder with no room left: neither the merge nor the OK that
// waited for it can write. The script fails and says why; the report says
// nothing was merged.
TEST_F(HostDiscoveryTest, MergeAndWaitingOKThatCannotBeWrittenFailTheScript) {
  SmallTmpfs tmpfs;
  std::string why;
  if (!tmpfs.mount("size=64k,nr_inodes=64", &why)) GTEST_SKIP() << why;
  home_ = tmpfs.path();
  prefs_ = home_ + "/Library/Preferences";
  ::mkdir((home_ + "/Library").c_str(), 0755);
  ::mkdir(prefs_.c_str(), 0755);
  writeMenuEntry();
  const std::string before = readFile(prefs_ + "/" + kProfileFile);
  tmpfs.exhaustBlocks();
  tmpfs.exhaustInodes();
  // The printer does not answer yet: OK waits for the merge.
  const RunResult r =
      runSteps({"view", "restore", "select menu_QuickColor 3", "click button_AdvanceColorOptions",
                "click button_ManageProfile", "click _addButton", "type _fileNameEdit NEW1.ICC",
                "click _localOK", "click profileWindowOK", "discovery"});
  EXPECT_EQ(1, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("could not be saved in")) << r.err;
  EXPECT_EQ(before, readFile(prefs_ + "/" + kProfileFile));

  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
  ASSERT_TRUE(agent_.start(options));
  const RunResult merge = runSteps({"view", "discovery"});
  EXPECT_EQ(1, merge.status) << merge.err;
  EXPECT_NE(std::string::npos, merge.err.find("could not be merged")) << merge.err;
  EXPECT_NE(std::string::npos, merge.out.find(",\"merged\":false,\"reason\":\"")) << merge.out;
  EXPECT_EQ(before, readFile(prefs_ + "/" + kProfileFile));
}

}  // namespace
}  // namespace ZR_NS::test
