// The profile list file under faults the kernel is asked for (strace's
// injection) and under many dialogs at once on a fresh home.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fault_run.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/snmp_agent.h"

namespace ZR_NS::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kProfileFile =
    "/Library/Preferences/com.example.printers.ZR450-9MonoPS.profile.plist";

const std::vector<std::string> kOpenWindow = {"view", "restore", "select menu_QuickColor 3",
                                              "click button_AdvanceColorOptions",
                                              "click button_ManageProfile"};

std::vector<std::string> windowAdding(const std::string& fileName) {
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), kOpenWindow.begin(), kOpenWindow.end());
  args.push_back("click _addButton");
  args.push_back("type _fileNameEdit " + fileName);
  args.push_back("click _localOK");
  args.push_back("click profileWindowOK");
  return args;
}

// The file names of the RGB list in the home's profile list file.
std::set<std::string> storedNames(const std::string& home) {
  const char* previous = std::getenv("ZR450_HOME");
  const std::string saved = previous ? previous : "";
  setenv("ZR450_HOME", home.c_str(), 1);
  auto rgb = std::make_unique<ProfileList>(), sim = std::make_unique<ProfileList>(),
       dst = std::make_unique<ProfileList>();
  std::set<std::string> names;
  if (VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()) == 0) {
    for (int i = 0; i < rgb->iNum; ++i) names.insert(rgb->litem[i].FileName);
  }
  if (previous) {
    setenv("ZR450_HOME", saved.c_str(), 1);
  } else {
    unsetenv("ZR450_HOME");
  }
  return names;
}

class ProfileFileFaults : public testing::Test {
 protected:
  void SetUp() override {
    if (runProgram({kStrace, "-o", "/dev/null", "/bin/true"}, {}).status != 0) {
      GTEST_SKIP() << "strace cannot trace here";
    }
    place_ = RunPlace{makeTempDir("profile-faults")};
    fs::create_directories(place_.home());
    fs::create_directories(place_.temp());
  }
  std::vector<std::string> environment() const {
    return {"HOME=" + place_.home(),     "ZR450_HOME=" + place_.home(),
            "TMPDIR=" + place_.temp(),   "XDG_CACHE_HOME=" + place_.home() + "/.cache",
            "QT_QPA_PLATFORM=offscreen", "CUPS_SERVER=127.0.0.1:" + std::to_string(1)};
  }
  // pde-host under strace with these options.
  RunResult traced(const std::vector<std::string>& straceOptions,
                   const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {kStrace, "-f", "-qq"};
    argv.insert(argv.end(), straceOptions.begin(), straceOptions.end());
    argv.push_back(pdeHostPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, environment());
  }
  RunResult host(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {pdeHostPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, environment());
  }
  std::string file() const { return place_.home() + kProfileFile; }

  RunPlace place_;
};

// Every look at the file (stat) failing with EIO once made the view's
// backup take the user's file for none, create it, and remove it again: the
// list was gone, exit 0. Only "no such file" means none.
TEST_F(ProfileFileFaults, FailedLookAtTheFileLeavesItAsItIs) {
  ASSERT_EQ(host(windowAdding("OLD1.ICC")).status, 0);
  const std::string before = readFile(file());
  const RunResult r = traced({"-o", "/dev/null", "-P", file(), "-e", "trace=newfstatat,statx", "-e",
                              "inject=newfstatat:error=EIO", "-e", "inject=statx:error=EIO"},
                             {"run", "view"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(contentOf(file())) << "the profile list file is gone";
  EXPECT_EQ(readFile(file()), before);
  ASSERT_EQ(host(windowAdding("NEW1.ICC")).status, 0);
  EXPECT_EQ(storedNames(place_.home()), (std::set<std::string>{"OLD1.ICC", "NEW1.ICC"}));
}

// Every read of the file failing with EIO: the merge after the walk took
// the file for an empty one and replaced the user's profiles with the
// printer's. It gives up, and the file stays byte for byte.
TEST_F(ProfileFileFaults, MergeAfterAReadErrorLeavesTheFileByteForByte) {
  SnmpAgent agent;
  SnmpAgent::Options options;
  options.tableLines = profileTableLines(sampleProfileRows(3));
  if (!agent.start(options)) GTEST_SKIP() << "snmpd did not start";
  ASSERT_EQ(host(windowAdding("OLD1.ICC")).status, 0);
  const std::string before = readFile(file());
  const RunResult r =
      traced({"-o", "/dev/null", "-P", file(), "-e", "trace=read", "-e", "inject=read:error=EIO"},
             {"--device-uri", "lpd://127.0.0.1/q", "run", "view", "discovery"});
  ASSERT_NE(r.out.find("\"discovery\""), std::string::npos) << r.out << r.err;
  EXPECT_EQ(readFile(file()), before);
  // Without the fault the same walk merges the printer's profiles in.
  ASSERT_EQ(host({"--device-uri", "lpd://127.0.0.1/q", "run", "view", "discovery"}).status, 0);
  const std::set<std::string> names = storedNames(place_.home());
  EXPECT_TRUE(names.count("OLD1.ICC"));
  EXPECT_GT(names.size(), 1u);
}

// First use: a dialog whose probe found no file created one and removed it
// again, while a second dialog had meanwhile stored its first profile
// there: the profile was gone, both exited 0. The first dialog's call on
// the file is held 2 s (strace's delay) while the second adds Y1.ICC.
TEST_F(ProfileFileFaults, FirstUseProbeNeverRemovesAnotherDialogsFile) {
  const std::string log = place_.root + "/first.trace";
  std::vector<std::string> argv = {kStrace,
                                   "-f",
                                   "-qq",
                                   "-o",
                                   log,
                                   "-P",
                                   file(),
                                   "-e",
                                   "trace=openat,newfstatat",
                                   "-e",
                                   "inject=openat:delay_enter=2000000:when=1",
                                   pdeHostPath(),
                                   "run",
                                   "view",
                                   "sleep 2500"};
  std::vector<std::string> env = environment();
  std::thread first([&] { runProgram(argv, env); });
  // Both threads of the first dialog that look at the file (the panel's
  // reading, then the discovery's probe) have looked (their stats are in
  // the log, one thread id each): the probe is about to open the file, held
  // there for 2 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::set<std::string> threads;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" newfstatat(") != std::string::npos)
        threads.insert(line.substr(0, line.find(' ')));
    }
    if (threads.size() >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const RunResult second = host(windowAdding("Y1.ICC"));
  first.join();
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(storedNames(place_.home()), std::set<std::string>{"Y1.ICC"});
}

// Sixteen dialogs at once on a fresh home, each adding one profile: one add
// in 50 rounds was lost (two with eight dialogs). ZR_RACE_ROUNDS sets the
// rounds (3 here, 50 for a longer run). Each waits for its discovery before
// OK: an OK pressed while the discovery runs waits for it, and a script
// that ended first dropped it (the window's own case, not the file's).
TEST_F(ProfileFileFaults, SixteenDialogsAtOnceOnAFreshHomeLoseNoAdd) {
  constexpr int kDialogs = 16;
  const char* rounds = std::getenv("ZR_RACE_ROUNDS");
  const int total = rounds ? std::atoi(rounds) : 3;
  for (int round = 0; round < total; ++round) {
    place_ = RunPlace{makeTempDir("race")};
    fs::create_directories(place_.home());
    fs::create_directories(place_.temp());
    std::vector<std::thread> dialogs;
    std::vector<int> status(kDialogs, -1);
    std::vector<std::string> said(kDialogs);
    for (int d = 0; d < kDialogs; ++d) {
      const std::string name = "ADD" + std::to_string(d) + ".ICC";
      dialogs.emplace_back([this, d, name, &status, &said] {
        std::vector<std::string> args = windowAdding(name);
        args.insert(args.end() - 1, "discovery");
        args.push_back("state");
        const RunResult r = host(args);
        status[d] = r.status;
        // What the window said, should its add be missing.
        const size_t note = r.out.find("\"_saveProblemText\"");
        said[d] = note == std::string::npos ? r.err : r.out.substr(note, 300);
      });
    }
    for (std::thread& t : dialogs) t.join();
    // An OK that waited its second for the others in vain keeps its window
    // open, says so and fails the run (on a machine too busy for sixteen at
    // once); no add is ever lost without that.
    const std::set<std::string> stored = storedNames(place_.home());
    for (int d = 0; d < kDialogs; ++d) {
      if (stored.count("ADD" + std::to_string(d) + ".ICC")) {
        EXPECT_EQ(status[d], 0) << "dialog " << d << ": " << said[d];
        continue;
      }
      EXPECT_TRUE(status[d] != 0 || said[d].find("\"visible\":true") != std::string::npos)
          << "round " << round << ": the add of dialog " << d << " was lost silently: " << said[d];
    }
  }
}

}  // namespace
}  // namespace ZR_NS::test
