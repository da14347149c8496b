// The fault sweep: for each writer of the user's files, every file system
// call it makes on them is listed once, then each is failed (EIO, ENOSPC)
// and, separately, the process is killed at it. After each run every file
// the writer touches holds its old content byte for byte or its new content
// whole; when the new content is not there the program said so (a status
// other than 0, or for a merge a report that says it did not merge); and a
// normal run after it leaves the new content and no stale file. A writer
// added later gets the same treatment by joining the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "fault_run.h"
#include "support/cups_scheduler.h"
#include "support/snmp_agent.h"

namespace ZR_NS::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileFile =
    "Library/Preferences/com.example.printers.ZR450-9MonoPS.profile.plist";
constexpr const char* kProfileTwin =
    "Library/Preferences/com.example.printers.ZR450-9MonoPS.profile.prev.plist";
constexpr const char* kQueue = "QA";
constexpr const char* kOtherQueue = "QB";
constexpr int kWorkers = 4;

const std::vector<std::string> kOpenWindow = {"view", "restore", "select menu_QuickColor 3",
                                              "click button_AdvanceColorOptions",
                                              "click button_ManageProfile"};

// The window's steps wait for the view's discovery before OK: an OK pressed
// while it runs waits for it, and a script that ended first dropped it (the
// window's own case, not the file's), which made points unsound at random.
std::vector<std::string> windowAdding(const std::string& fileName) {
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), kOpenWindow.begin(), kOpenWindow.end());
  for (const std::string& step : {std::string("click _addButton"), "type _fileNameEdit " + fileName,
                                  std::string("click _localOK"), std::string("discovery"),
                                  std::string("click profileWindowOK")}) {
    args.push_back(step);
  }
  return args;
}

struct Writer {
  std::string name;
  std::vector<std::string> args;
  // Folders whose calls are faulted, relative to the home ("" the home).
  std::vector<std::string> watched;
  // Files checked, relative to the home; the first is what the writer
  // writes, the others files it renews on the way.
  std::vector<std::string> files;
  // Makes the old state in a fresh place.
  std::function<bool(const RunPlace&, const std::vector<std::string>& env)> prepare;
  // Extra environment (the scheduler).
  bool needsScheduler = false;
  // A call (by name, on the written file) at which a failure must be reported:
  // when even that one is not, the writer's report is still to be built
  // (the window's OK status and the merge's report are built elsewhere) and
  // its unreported points are counted but fail nothing.
  std::string reportingProbe;
  // True when the run's output says the write did not happen.
  std::function<bool(const RunResult&)> saysItFailed = [](const RunResult& r) {
    return r.status != 0;
  };
};

// The result of one injection point.
struct Point {
  long call = 0;
  std::string what;  // "EIO at 12 write …"
  bool sound = true;
  bool reported = true;
  std::string problem;
};

class FaultSweep : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::access(ZR_FAULT_SHIM, R_OK) != 0) {
      skip_ = "the fault library is not built";
      return;
    }
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why)) {
      schedulerMissing_ = "no private CUPS scheduler: " + why;
    } else {
      for (const char* q : {kQueue, kOtherQueue}) {
        if (!scheduler_->addQueue(q, sourcePath("examples/ZR450-9.ppd"), "file:/dev/null", &why) ||
            !scheduler_->pauseQueue(q, &why)) {
          schedulerMissing_ = "the scheduler refused the queues: " + why;
        }
      }
    }
    agent_ = new SnmpAgent;
    SnmpAgent::Options options;
    options.tableLines = profileTableLines(sampleProfileRows(3));
    if (!agent_->start(options)) agentMissing_ = "snmpd did not start";
  }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
    delete agent_;
    agent_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    base_ = makeTempDir("fault-sweep");
  }

  std::vector<std::string> environmentFor(const Writer& w, const RunPlace& place) const {
    std::vector<std::string> env;
    if (w.needsScheduler) {
      env = scheduler_->clientEnvironment();
      env.push_back("CUPS_SERVERROOT=" + place.root + "/serverroot");
    } else {
      // No scheduler answers: the runs never reach the machine's own.
      env.push_back("CUPS_SERVER=127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    }
    return env;
  }

  RunPlace newPlace(const std::string& name) const {
    RunPlace place{base_ + "/" + name};
    fs::create_directories(place.home());
    fs::create_directories(place.temp());
    fs::create_directories(place.root + "/serverroot");
    return place;
  }

  // The place of one point: a copy of the prepared old state.
  RunPlace copyOf(const RunPlace& from, const std::string& name) const {
    RunPlace place{base_ + "/" + name};
    fs::copy(from.root, place.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return place;
  }

  // Stale files: temporaries of ours beside the watched files, runtime
  // folders of pde-host in the temporary folder.
  static std::vector<std::string> staleIn(const Writer& w, const RunPlace& place) {
    std::vector<std::string> stale;
    for (const std::string& folder : w.watched) {
      const std::string path = place.home() + (folder.empty() ? "" : "/" + folder);
      for (const std::string& name : folderEntries(path)) {
        if (name.find(".tmp-") != std::string::npos) stale.push_back(path + "/" + name);
      }
    }
    for (const std::string& name : folderEntries(place.temp())) {
      if (name.rfind("pde-host-runtime-", 0) == 0) stale.push_back(place.temp() + "/" + name);
    }
    return stale;
  }

  void sweep(const Writer& w) {
    if (w.needsScheduler && !schedulerMissing_.empty()) GTEST_SKIP() << schedulerMissing_;
    if (!agentMissing_.empty()) GTEST_SKIP() << agentMissing_;
    // The old state, and the new one a normal run makes of it.
    const RunPlace old = newPlace("old");
    ASSERT_TRUE(w.prepare(old, environmentFor(w, old))) << "the old state could not be made";
    std::vector<std::optional<std::string>> before, after;
    for (const std::string& f : w.files) before.push_back(contentOf(old.home() + "/" + f));
    const RunPlace reference = copyOf(old, "reference");
    const RunResult normal =
        runWithFault(reference, w.args, w.watched, std::nullopt, "", environmentFor(w, reference));
    ASSERT_EQ(normal.status, 0) << normal.err;
    for (const std::string& f : w.files) after.push_back(contentOf(reference.home() + "/" + f));
    ASSERT_TRUE(after[0]) << "a normal run wrote no " << w.files[0];
    ASSERT_NE(after[0], before[0]) << "a normal run left " << w.files[0] << " as it was";

    // Its calls, once.
    const RunPlace listed = copyOf(old, "listed");
    const std::string listing = listed.root + "/calls";
    ASSERT_EQ(
        runWithFault(listed, w.args, w.watched, std::nullopt, listing, environmentFor(w, listed))
            .status,
        0);
    std::vector<std::string> calls;
    {
      std::istringstream lines(readFile(listing));
      for (std::string line; std::getline(lines, line);) calls.push_back(line);
    }
    ASSERT_FALSE(calls.empty());

    bool reportingPending = false;
    if (!w.reportingProbe.empty()) {
      for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].find(" " + w.reportingProbe + " ") == std::string::npos ||
            !calls[i].ends_with("/" + w.files[0])) {
          continue;
        }
        const RunPlace probe = copyOf(old, "reporting-probe");
        const RunResult r = runWithFault(probe, w.args, w.watched,
                                         Fault{Fault::Fail, static_cast<long>(i + 1), EIO}, "",
                                         environmentFor(w, probe));
        reportingPending = !w.saysItFailed(r);
        break;
      }
    }

    std::vector<Fault> faults;
    for (long at = 1; at <= static_cast<long>(calls.size()); ++at) {
      faults.push_back({Fault::Fail, at, EIO});
      faults.push_back({Fault::Fail, at, ENOSPC});
      faults.push_back({Fault::Kill, at, 0});
    }
    std::vector<Point> points(faults.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < faults.size();) {
        points[i] = tryPoint(w, old, faults[i], calls[static_cast<size_t>(faults[i].at - 1)], i,
                             before, after);
      }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();

    size_t sound = 0, reported = 0;
    for (const Point& p : points) {
      sound += p.sound;
      reported += p.reported;
      if (!p.sound || (!p.reported && !reportingPending)) {
        ADD_FAILURE() << w.name << ": " << p.what << ": " << p.problem;
      }
    }
    std::printf("fault sweep, %s: %zu calls, %zu points, %zu sound, %zu reported\n", w.name.c_str(),
                calls.size(), points.size(), sound, reported);
    if (reportingPending && reported < points.size()) {
      std::printf("  %zu failures of %s are not reported yet: its report is still to be built\n",
                  points.size() - reported, w.name.c_str());
    }
    std::fflush(stdout);
  }

  Point tryPoint(const Writer& w, const RunPlace& old, const Fault& fault, const std::string& call,
                 size_t index, const std::vector<std::optional<std::string>>& before,
                 const std::vector<std::optional<std::string>>& after) const {
    Point p;
    p.call = fault.at;
    p.what = std::string(fault.kind == Fault::Kill ? "kill"
                         : fault.error == EIO      ? "EIO"
                                                   : "ENOSPC") +
             " at " + call;
    const RunPlace place = copyOf(old, "point-" + std::to_string(index));
    const RunResult r = runWithFault(place, w.args, w.watched, fault, "", environmentFor(w, place));
    for (size_t f = 0; f < w.files.size(); ++f) {
      const std::optional<std::string> now = contentOf(place.home() + "/" + w.files[f]);
      if (now != before[f] && now != after[f]) {
        p.sound = false;
        p.problem += w.files[f] + " is neither the old content nor the new one; ";
      }
    }
    const bool written = contentOf(place.home() + "/" + w.files[0]) == after[0];
    if (!written && !w.saysItFailed(r)) {
      p.reported = false;
      p.problem += "the new content is not there and the run said nothing (status " +
                   std::to_string(r.status) + "); ";
    }
    // A normal run afterwards.
    const RunResult again =
        runWithFault(place, w.args, w.watched, std::nullopt, "", environmentFor(w, place));
    if (again.status != 0 || contentOf(place.home() + "/" + w.files[0]) != after[0]) {
      p.sound = false;
      p.problem += "the next run did not leave the new content (status " +
                   std::to_string(again.status) + ": " + again.err.substr(0, 200) + "); ";
    }
    for (const std::string& s : staleIn(w, place)) {
      p.sound = false;
      p.problem += "stale " + s + "; ";
    }
    std::error_code ignored;
    if (p.sound && p.reported) fs::remove_all(place.root, ignored);
    return p;
  }

  std::string base_;
  static inline std::string skip_;
  static inline std::string schedulerMissing_;
  static inline std::string agentMissing_;
  static inline CupsScheduler* scheduler_ = nullptr;
  static inline SnmpAgent* agent_ = nullptr;
};

// A first profile, stored through the window as a user does.
bool storeFirstProfile(const RunPlace& place, const std::vector<std::string>& env) {
  return runWithFault(place, windowAdding("OLD1.ICC"), {}, std::nullopt, "", env).status == 0;
}

TEST_F(FaultSweep, ProfileWindowOK) {
  Writer w;
  w.name = "profile window OK";
  w.args = windowAdding("NEW1.ICC");
  w.watched = {"Library"};
  w.files = {kProfileFile, kProfileTwin};
  w.prepare = storeFirstProfile;
  w.reportingProbe = "rename";
  sweep(w);
}

// The first profile of a home without ~/Library: the folders are made too.
TEST_F(FaultSweep, FirstProfileWindowOKOnAFreshHome) {
  Writer w;
  w.name = "profile window OK, fresh home";
  w.args = windowAdding("NEW1.ICC");
  w.watched = {"Library"};
  w.files = {kProfileFile, kProfileTwin};
  w.prepare = [](const RunPlace&, const std::vector<std::string>&) { return true; };
  w.reportingProbe = "rename";
  sweep(w);
}

TEST_F(FaultSweep, MergeOfTheWalk) {
  Writer w;
  w.name = "merge";
  w.args = {"--device-uri", "lpd://127.0.0.1/q", "run", "view", "discovery"};
  w.watched = {"Library"};
  w.files = {kProfileFile, kProfileTwin};
  w.prepare = storeFirstProfile;
  // The merge runs in the background: its report says whether it merged.
  w.saysItFailed = [](const RunResult& r) {
    return r.status != 0 || r.out.find("\"merged\":false") != std::string::npos;
  };
  w.reportingProbe = "rename";
  sweep(w);
}

TEST_F(FaultSweep, SettingsWriteBack) {
  Writer w;
  w.name = "--settings write-back";
  w.args = {"--settings", "@HOME@/settings/s.plist",  "run", "view",
            "restore",    "select menu_Brightness 1", "save"};
  w.watched = {"settings"};
  w.files = {"settings/s.plist"};
  w.prepare = [](const RunPlace& place, const std::vector<std::string>& env) {
    fs::create_directories(place.home() + "/settings");
    return runWithFault(place,
                        {"--settings", "@HOME@/settings/s.plist", "run", "view", "restore",
                         "select menu_Brightness 4", "save"},
                        {}, std::nullopt, "", env)
               .status == 0;
  };
  sweep(w);
}

TEST_F(FaultSweep, Screenshot) {
  Writer w;
  w.name = "screenshot";
  w.args = {"run", "view", "restore", "select menu_Brightness 1", "screenshot @HOME@/shots/a.png"};
  w.watched = {"shots"};
  w.files = {"shots/a.png"};
  w.prepare = [](const RunPlace& place, const std::vector<std::string>&) {
    fs::create_directories(place.home() + "/shots");
    writeFile(place.home() + "/shots/a.png", "an earlier picture");
    return true;
  };
  sweep(w);
}

TEST_F(FaultSweep, Preview) {
  Writer w;
  w.name = "preview";
  w.args = {"--file", sourcePath("examples/color-test-page.pdf"), "dialog",
            "preview @HOME@/shots/p.png"};
  w.watched = {"shots"};
  w.files = {"shots/p.png"};
  w.prepare = [](const RunPlace& place, const std::vector<std::string>&) {
    fs::create_directories(place.home() + "/shots");
    writeFile(place.home() + "/shots/p.png", "an earlier preview");
    return true;
  };
  sweep(w);
}

// lpoptions with lines of other queues and a default, as a user has them.
bool storeQueueOptions(const RunPlace& place, const std::vector<std::string>&) {
  fs::create_directories(place.home() + "/.cups");
  writeFile(place.home() + "/.cups/lpoptions",
            "# the user's own\nDefault QB\nDest QA media=A5\nDest QB sides=two-sided-long-edge\n");
  return true;
}

TEST_F(FaultSweep, SaveAsDefaults) {
  Writer w;
  w.name = "defaults";
  w.args = {"--printer", kQueue, "run", "view", "restore", "select menu_Brightness 3", "defaults"};
  w.watched = {".cups"};
  w.files = {".cups/lpoptions"};
  w.prepare = storeQueueOptions;
  w.needsScheduler = true;
  sweep(w);
}

// Reset takes the queue's defaults from lpoptions again; the settings file
// then stores them.
TEST_F(FaultSweep, ResetToQueueDefaults) {
  Writer w;
  w.name = "reset";
  w.args = {"--settings", "@HOME@/settings/s.plist",
            "--printer",  kQueue,
            "run",        "view",
            "restore",    "reset",
            "save"};
  w.watched = {"settings", ".cups"};
  w.files = {"settings/s.plist", ".cups/lpoptions"};
  w.prepare = [](const RunPlace& place, const std::vector<std::string>& env) {
    storeQueueOptions(place, env);
    fs::create_directories(place.home() + "/settings");
    return runWithFault(place,
                        {"--settings", "@HOME@/settings/s.plist", "--printer", kQueue, "run",
                         "view", "restore", "select menu_Brightness 4", "save"},
                        {}, std::nullopt, "", env)
               .status == 0;
  };
  w.needsScheduler = true;
  sweep(w);
}

}  // namespace
}  // namespace ZR_NS::test
