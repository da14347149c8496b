// Two print dialogs of the same user at once, as two real pde-host
// processes over one profile list file. Dialog A opens the profile window,
// makes its changes and waits (the sleep step) with the window open; the
// test stops it there, runs dialog B to its end, lets A go on and press OK.
// Both windows once wrote the lists as they were when they opened, so A's
// OK dropped what B (or B's walk) had just stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "profile_store/user_changes.h"
#include "support/case_names.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

const std::vector<std::string> kOpenWindow = {"view", "restore", "select menu_QuickColor 3",
                                              "click button_AdvanceColorOptions",
                                              "click button_ManageProfile"};

std::vector<std::string> hostArgs(const std::string& uri, const std::vector<std::string>& steps) {
  std::vector<std::string> args = {"--bundle", bundlePath(), "--device-uri", uri, "run"};
  args.insert(args.end(), steps.begin(), steps.end());
  return args;
}

std::vector<std::string> windowSteps(const std::vector<std::string>& changes,
                                     const std::vector<std::string>& then) {
  std::vector<std::string> steps = kOpenWindow;
  steps.insert(steps.end(), changes.begin(), changes.end());
  steps.insert(steps.end(), then.begin(), then.end());
  return steps;
}

std::vector<std::string> addSteps(const std::string& fileName) {
  return {"click _addButton", "type _fileNameEdit " + fileName, "click _localOK"};
}

// Longest wait for a process, allowing for the sanitizer build.
int waitMs(double seconds) {
  return static_cast<int>(seconds * 1000 * timingAllowance());
}

// Dialog A: runs beside the test until its window waits, and is held there.
class HeldDialog {
 public:
  // The steps make the window's changes, then mark the moment with a
  // screenshot, wait in the open window and press its OK.
  HeldDialog(const std::string& uri, const std::vector<std::string>& changes)
      : marker_(makeTempDir("held") + "/waiting.png") {
    const std::vector<std::string> steps =
        windowSteps(changes, {"screenshot " + marker_, "sleep " + std::to_string(waitMs(1.0)),
                              "click profileWindowOK", "state"});
    QStringList args;
    for (const auto& a : hostArgs(uri, steps)) args << QString::fromStdString(a);
    process_.start(QString::fromStdString(pdeHostPath()), args);
  }
  ~HeldDialog() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  // Waits for the window to wait, then stops the process there.
  bool holdInTheWindow() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs(30));
    while (access(marker_.c_str(), F_OK) != 0) {
      if (process_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP) == 0;
  }
  // Lets it press OK; its exit status, or -1.
  int goOn() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    if (!process_.waitForFinished(waitMs(20))) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  std::string output() { return process_.readAllStandardOutput().toStdString(); }
  std::string errors() { return process_.readAllStandardError().toStdString(); }

 private:
  std::string marker_;
  QProcess process_;
};

// File names of the used entries of the file's RGB list.
std::vector<std::string> rgbFileNames() {
  auto rgb = std::make_unique<ProfileList>(), sim = std::make_unique<ProfileList>(),
       dst = std::make_unique<ProfileList>();
  std::vector<std::string> names;
  if (VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()) != 0) return names;
  for (int i = 0; i < rgb->iNum; ++i) names.emplace_back(rgb->litem[i].FileName);
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names) {
    if (n == name) return true;
  }
  return false;
}

void prepareHome() {
  useThrowawayHome();
  std::remove(profileListPath().c_str());
  std::remove(profileTwinPath().c_str());
}

struct TwoDialogsCase {
  const char* name;
  const char* uri;
  std::vector<std::string> initial;   // the file's RGB list at the start
  std::vector<std::string> changesA;  // made in A's window before it waits
  std::vector<std::string> stepsB;    // B's whole run
  std::vector<std::string> expected;  // the file's RGB list at the end
};

void PrintTo(const TwoDialogsCase& c, std::ostream* os) {
  *os << c.name;
}

class TwoDialogsTest : public testing::TestWithParam<TwoDialogsCase> {
 protected:
  void SetUp() override {
    if (access(pdeHostPath().c_str(), X_OK) != 0) GTEST_SKIP() << "pde-host is not built";
    prepareHome();
  }
};

TEST_P(TwoDialogsTest, LaterOKKeepsTheEarlierOnesChanges) {
  const TwoDialogsCase& c = GetParam();
  if (!c.initial.empty()) {
    auto rgb = std::make_unique<ProfileList>(), none = std::make_unique<ProfileList>();
    for (const auto& name : c.initial) {
      ProfileItem& item = rgb->litem[rgb->iNum];
      item.iIndexOnDevice = kAddedIndexBase + rgb->iNum++;
      item.iInMenu = kStateUnconfirmedShown;
      item.iLocation = kLocationDisk;
      std::snprintf(item.FileName, sizeof item.FileName, "%s", name.c_str());
    }
    ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), none.get(), none.get()), 0);
  }
  HeldDialog a(c.uri, c.changesA);
  ASSERT_TRUE(a.holdInTheWindow()) << a.errors();
  ASSERT_FALSE(contains(rgbFileNames(), "X.ICC")) << "A pressed OK before it was held";

  const RunResult b = runProgram([&] {
    std::vector<std::string> argv = {pdeHostPath()};
    for (const auto& arg : hostArgs(c.uri, c.stepsB)) argv.push_back(arg);
    return argv;
  }());
  ASSERT_EQ(b.status, 0) << b.err;

  ASSERT_EQ(a.goOn(), 0) << a.errors();
  EXPECT_EQ(rgbFileNames(), c.expected);
  // A rebuilt its menus from the file as its OK left it.
  const std::string menus = a.output();
  for (const auto& name : c.expected) {
    EXPECT_NE(menus.find("\"" + name + "()Disk\""), std::string::npos) << name << " in " << menus;
  }
}

const std::vector<std::string> kAddY = windowSteps(addSteps("Y.ICC"), {"click profileWindowOK"});

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoDialogsTest,
    testing::Values(TwoDialogsCase{"both windows add, over the network",
                                   "ipp://127.0.0.1/queue",
                                   {},
                                   addSteps("X.ICC"),
                                   kAddY,
                                   {"Y.ICC", "X.ICC"}},
                    TwoDialogsCase{"both windows add, directly attached",
                                   "usb://Vendor/ZR450-9",
                                   {},
                                   addSteps("X.ICC"),
                                   kAddY,
                                   {"Y.ICC", "X.ICC"}},
                    // A deletes Z and adds X while B deletes Y.
                    TwoDialogsCase{
                        "deletes on both sides",
                        "ipp://127.0.0.1/queue",
                        {"Y.ICC", "Z.ICC", "W.ICC"},
                        {"select-row _profileTableView 1", "click _deleteButton",
                         "click _addButton", "type _fileNameEdit X.ICC", "click _localOK"},
                        windowSteps({"select-row _profileTableView 0", "click _deleteButton"},
                                    {"click profileWindowOK"}),
                        {"W.ICC", "X.ICC"}}),
    caseNameOf(&TwoDialogsCase::name));

// Another dialog's view walks the printer and merges its profiles into the
// file while the window is open; the window's OK keeps them.
TEST(TwoDialogsMergeTest, WindowOKKeepsWhatAWalkMergedMeanwhile) {
  if (access(pdeHostPath().c_str(), X_OK) != 0) GTEST_SKIP() << "pde-host is not built";
  prepareHome();
  SnmpAgent::port();
  SnmpAgent agent;
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
  ASSERT_TRUE(agent.start(options));

  HeldDialog window("ipp://127.0.0.1/queue", addSteps("X.ICC"));
  ASSERT_TRUE(window.holdInTheWindow()) << window.errors();
  const RunResult walk = runProgram({pdeHostPath(), "--bundle", bundlePath(), "--device-uri",
                                     "lpd://127.0.0.1/queue", "run", "view"});
  ASSERT_EQ(walk.status, 0) << walk.err;
  const std::vector<std::string> walked = rgbFileNames();
  ASSERT_TRUE(contains(walked, "PROF0001.ICC"));
  ASSERT_FALSE(contains(walked, "X.ICC"));

  ASSERT_EQ(window.goOn(), 0) << window.errors();
  const std::vector<std::string> names = rgbFileNames();
  EXPECT_TRUE(contains(names, "PROF0001.ICC"));
  EXPECT_TRUE(contains(names, "PROF0003.ICC"));
  EXPECT_TRUE(contains(names, "X.ICC"));
}

}  // namespace
}  // namespace ZR_NS::test
