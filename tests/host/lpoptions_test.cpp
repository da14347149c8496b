// Save as Defaults against lpoptions files that libcups reads in its own
// way (line ends, comments, quotes, several lines of one queue, instances),
// files that cannot be read or written, and two dialogs saving at once;
// what libcups reads afterwards (as lp and lpstat do) is the judge.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "host/cups/cups_printers.h"
#include "host/cups/printer_choices.h"
#include "host/host_run.h"
#include "host/libcups_reading.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Neighbour";
constexpr const char* kKeepingDevice = "file:/dev/null";
constexpr const char* kStracePath = "/usr/bin/strace";
constexpr const char* kSetprivPath = "/usr/bin/setpriv";
constexpr const char* kLpstatPath = "/usr/bin/lpstat";
constexpr const char* kTimeoutPath = "/usr/bin/timeout";
// A bound far above a save's milliseconds: only a hang reaches it.
constexpr const char* kHangBound = "60";
constexpr int kTimedOut = 124;
constexpr uid_t kNobody = 65534;
// The save of every case: the brightness the panel then holds.
const std::vector<std::string> kSaveSteps{"view", "restore", "select menu_Brightness 3",
                                          "defaults"};
constexpr const char* kSavedBrightness = "Plus1";

class LpoptionsSaves : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    startScheduler([](CupsScheduler& s, std::string* why) {
      for (const char* queue : {kQueue, kOtherQueue}) {
        if (!s.addQueue(queue, sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, why) ||
            !s.pauseQueue(queue, why)) {
          return false;
        }
      }
      return true;
    });
  }
  void SetUp() override {
    PrivateSchedulerSuite::SetUp();
    if (IsSkipped()) return;
    home_ = makeTempDir("lpoptions-home");
    serverRoot_ = makeTempDir("lpoptions-serverroot");
    std::filesystem::create_directories(home_ + "/.cups");
  }
  std::vector<std::string> environment() const {
    std::vector<std::string> env = scheduler_->clientEnvironment();
    env.push_back("HOME=" + home_);
    env.push_back("CUPS_SERVERROOT=" + serverRoot_);
    return env;
  }
  std::string file() const { return home_ + "/.cups/lpoptions"; }
  std::vector<std::string> saveArgs(const std::string& printer) const {
    std::vector<std::string> args{"--printer", printer, "run"};
    args.insert(args.end(), kSaveSteps.begin(), kSaveSteps.end());
    return args;
  }
  // What lp reads for the destination.
  std::map<std::string, std::string> optionsOf(const std::string& queue,
                                               const std::optional<std::string>& instance = {}) {
    const LibcupsDestination d = libcupsDestination(environment(), queue, instance);
    EXPECT_TRUE(d.found) << queue;
    return d.options;
  }
  std::string lpstatDefault() const { return runProgram({kLpstatPath, "-d"}, environment()).out; }

  std::string home_;
  std::string serverRoot_;
};

std::string valueOf(const std::map<std::string, std::string>& options, const std::string& name) {
  const auto it = options.find(name);
  return it == options.end() ? "(none)" : it->second;
}

// One option as libcups must read it afterwards ("(none)": not there).
struct ExpectedOption {
  std::string queue;
  std::optional<std::string> instance;
  std::string name;
  std::string value;
};

struct SaveCase {
  std::string name;
  std::string before;
  std::string printer = kQueue;
  // A file name the panel's settings hold (through --settings).
  std::optional<std::string> profileFile = {};
  int status = 0;
  std::vector<ExpectedOption> expected = {};
  // Lines the file still holds byte for byte.
  std::vector<std::string> kept = {};
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

std::string settingsWithProfileFile(const std::string& path, const std::string& name) {
  std::string escaped;
  for (char c : name) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '\n')
      escaped += "&#10;";
    else
      escaped += c;
  }
  writeFile(path,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>VXImageRGBSourceCustomFilename</key><string>" +
                escaped + "</string></dict></plist>\n");
  return path;
}

class LpoptionsAsCupsReadsThem : public LpoptionsSaves,
                                 public testing::WithParamInterface<SaveCase> {};

// The line editor read the file otherwise than libcups: a save went into an
// open quote, onto the next queue after a lone CR, made libcups read new
// options out of a '#', wrote a line of its own out of a line break, and
// changed lines of the queue that libcups never reads.
TEST_P(LpoptionsAsCupsReadsThem, TheSavedOptionsAreWhatLibcupsReadsAndNothingElseChanges) {
  const SaveCase& c = GetParam();
  writeFile(file(), c.before);
  const std::string defaultBefore = lpstatDefault();
  std::vector<std::string> args = saveArgs(c.printer);
  if (c.profileFile) {
    const std::string settings =
        settingsWithProfileFile(makeTempDir("settings") + "/s.plist", *c.profileFile);
    args.insert(args.begin(), {"--settings", settings});
  }
  const RunResult r = runHost(args, environment());
  ASSERT_EQ(r.status, c.status) << r.err;
  const std::string after = readFile(file());
  if (c.status != 0) {
    EXPECT_NE(r.err.find("is left as it was"), std::string::npos) << r.err;
    EXPECT_EQ(after, c.before);
  }
  for (const ExpectedOption& e : c.expected) {
    EXPECT_EQ(valueOf(optionsOf(e.queue, e.instance), e.name), e.value)
        << e.queue << (e.instance ? "/" + *e.instance : "") << " " << e.name << " in\n"
        << after;
  }
  for (const std::string& line : c.kept) {
    EXPECT_NE(("\n" + after).find("\n" + line + "\n"), std::string::npos) << line << " in\n"
                                                                          << after;
  }
  EXPECT_EQ(lpstatDefault(), defaultBefore);
}

const SaveCase kSaveCases[] = {
    {"an open quote in an earlier option",
     "Dest ZR450 x=\"\nDest Neighbour a=1\n",
     kQueue,
     {},
     0,
     {{kQueue, {}, "VXBrightness", kSavedBrightness},
      {kQueue, {}, "x", ""},
      {kOtherQueue, {}, "a", "1"},
      {kOtherQueue, {}, "VXBrightness", "(none)"}},
     {"Dest Neighbour a=1"}},
    {"a lone CR ending the queue's line",
     "Dest ZR450\rDest Neighbour b=2\n",
     kQueue,
     {},
     0,
     {{kQueue, {}, "VXBrightness", kSavedBrightness},
      {kOtherQueue, {}, "b", "2"},
      {kOtherQueue, {}, "VXBrightness", "(none)"}}},
    {"a value with a comment sign after a comment",
     "Dest ZR450 copies=2 # nocollate\n",
     kQueue,
     "x#y",
     0,
     {{kQueue, {}, "VXImageRGBSourceCustomFilename", "x#y"},
      {kQueue, {}, "copies", "2"},
      {kQueue, {}, "#", "(none)"},
      {kQueue, {}, "collate", "(none)"}},
     {"# nocollate"}},
    {"a value with quotes, a backslash and braces",
     "Dest ZR450 media=A5\n",
     kQueue,
     "a \"b\" \\c {d} 'e'",
     0,
     {{kQueue, {}, "VXImageRGBSourceCustomFilename", "a \"b\" \\c {d} 'e'"},
      {kQueue, {}, "media", "A5"}}},
    {"a value with a line break", "Dest ZR450 copies=2\nDefault Neighbour\n", kQueue,
     "x\nDefault ZR450 copies=1", 1},
    {"two Dest lines of the queue",
     "Dest ZR450 VXBrightness=Plus2\nDest ZR450 copies=5\n",
     kQueue,
     {},
     0,
     {{kQueue, {}, "VXBrightness", kSavedBrightness}},
     {"Dest ZR450 copies=5"}},
    {"the queue's Default line in other letters, first",
     "Default zr450 media=A5\nDest ZR450 VXBrightness=Plus2\n",
     "zr450",
     {},
     0,
     {{kQueue, {}, "VXBrightness", kSavedBrightness}, {kQueue, {}, "media", "A5"}},
     {"Dest ZR450 VXBrightness=Plus2"}},
    {"an instance that is the default",
     "Dest ZR450 VXBrightness=Plus2\nDefault ZR450/draft copies=3\n",
     "ZR450/draft",
     {},
     0,
     {{kQueue, "draft", "VXBrightness", kSavedBrightness},
      {kQueue, "draft", "copies", "3"},
      {kQueue, {}, "VXBrightness", "Plus2"}},
     {"Dest ZR450 VXBrightness=Plus2"}},
    {"a line end of the queue's line inside a long line",
     // The queue's line is the second that libcups reads of it.
     "Dest Neighbour title=" + std::string(8170, 't') + "Dest ZR450 z=1\n",
     kQueue,
     {},
     0,
     {{kQueue, {}, "VXBrightness", kSavedBrightness}, {kQueue, {}, "z", "1"}},
     {"Dest Neighbour title=" + std::string(8170, 't') + "Dest ZR450 z=1"}},
};

INSTANTIATE_TEST_SUITE_P(Host, LpoptionsAsCupsReadsThem, testing::ValuesIn(kSaveCases),
                         caseNameOf(&SaveCase::name));

struct ReadFault {
  const char* name;
  const char* call;  // the system call that fails, on the lpoptions file
};

void PrintTo(const ReadFault& c, std::ostream* os) {
  *os << c.name;
}

class LpoptionsReadFault : public LpoptionsSaves, public testing::WithParamInterface<ReadFault> {};

// One failed stat of lpoptions was taken as "no file": the save wrote a
// file with only the queue's line, losing the default, the other queues
// and the comments, and answered success.
TEST_P(LpoptionsReadFault, AnErrorOtherThanNoFileFailsTheSaveAndKeepsTheFile) {
  if (access(kStracePath, X_OK) != 0) GTEST_SKIP() << kStracePath << " is not installed";
  const std::string before = "# mine\nDefault Neighbour\nDest Neighbour media=A5\n";
  writeFile(file(), before);
  std::vector<std::string> argv{
      kStracePath,  "-f",   "-o", "/dev/null",
      "-P",         file(), "-e", std::string("inject=") + GetParam().call + ":error=EIO:when=1+",
      pdeHostPath()};
  for (const std::string& arg : saveArgs(kQueue)) argv.push_back(arg);
  const RunResult r = runProgram(argv, environment());
  if (r.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "strace is refused: " << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Input/output error"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("is left as it was"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(file()), before);
}

INSTANTIATE_TEST_SUITE_P(Host, LpoptionsReadFault,
                         testing::Values(ReadFault{"stat", "newfstatat"},
                                         ReadFault{"open", "openat"}, ReadFault{"read", "read"}),
                         caseNameOf(&ReadFault::name));

// Two dialogs saving at once: the second read the file while the first was
// renaming its new one over it, and one save was lost with both answering
// success. The first is held in its rename (strace) until the second has
// started; the second must wait for it, and both saves stay.
TEST_F(LpoptionsSaves, TwoDialogsSavingAtOnceBothKeepTheirSave) {
  if (access(kStracePath, X_OK) != 0) GTEST_SKIP() << kStracePath << " is not installed";
  writeFile(file(), "Default ZR450\n");
  std::vector<std::string> first{kStracePath,  "-f", "-o",
                                 "/dev/null",  "-e", "inject=rename:delay_enter=1500000:when=1",
                                 pdeHostPath()};
  for (const std::string& arg : saveArgs(kQueue)) first.push_back(arg);
  RunResult firstResult;
  std::thread firstSave([&] { firstResult = runProgram(first, environment()); });
  // The first holds its new file beside lpoptions while its rename waits.
  bool renaming = false;
  for (int tries = 0; tries < 3000 && !renaming; ++tries) {
    for (const auto& entry : std::filesystem::directory_iterator(home_ + "/.cups")) {
      if (entry.path().filename().string().starts_with("lpoptions.tmp-")) renaming = true;
    }
    if (!renaming) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const RunResult second = runHost(saveArgs(kOtherQueue), environment());
  firstSave.join();
  ASSERT_TRUE(renaming) << "the first save never wrote its file: " << firstResult.err;
  if (firstResult.err.find("ptrace") != std::string::npos) {
    GTEST_SKIP() << "strace is refused: " << firstResult.err;
  }
  ASSERT_EQ(firstResult.status, 0) << firstResult.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(valueOf(optionsOf(kQueue), "VXBrightness"), kSavedBrightness) << readFile(file());
  EXPECT_EQ(valueOf(optionsOf(kOtherQueue), "VXBrightness"), kSavedBrightness) << readFile(file());
  EXPECT_NE(lpstatDefault().find(kQueue), std::string::npos);
}

// Many saves of two queues at the same moment lose none.
TEST_F(LpoptionsSaves, SimultaneousSavesOfTwoQueuesLoseNone) {
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    writeFile(file(), "# round " + std::to_string(round) + "\n");
    RunResult a;
    std::thread other([&] { a = runHost(saveArgs(kQueue), environment()); });
    const RunResult b = runHost(saveArgs(kOtherQueue), environment());
    other.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::string after = readFile(file());
    ASSERT_EQ(valueOf(optionsOf(kQueue), "VXBrightness"), kSavedBrightness) << after;
    ASSERT_EQ(valueOf(optionsOf(kOtherQueue), "VXBrightness"), kSavedBrightness) << after;
    ASSERT_TRUE(after.starts_with("# round ")) << after;
  }
}

struct FifoCase {
  const char* name;
  bool serverRoot;  // the FIFO is the server root's lpoptions, else the user's
  std::vector<std::string> args;
  int status;
  const char* said;  // on standard error
};

void PrintTo(const FifoCase& c, std::ostream* os) {
  *os << c.name;
}

class LpoptionsFifo : public LpoptionsSaves, public testing::WithParamInterface<FifoCase> {};

// A FIFO in lpoptions' place hung printers, run and the dialog before its
// window appeared (the read waited for a writer that never came).
TEST_P(LpoptionsFifo, IsRefusedWithTheReasonAndNothingWaitsOnIt) {
  const FifoCase& c = GetParam();
  const std::string fifo = (c.serverRoot ? serverRoot_ : home_ + "/.cups") + "/lpoptions";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> argv{kTimeoutPath, kHangBound, pdeHostPath()};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const RunResult r = runProgram(argv, environment());
  ASSERT_NE(r.status, kTimedOut) << "it waited on the FIFO";
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(fifo + " is not a regular file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Host, LpoptionsFifo,
    testing::Values(FifoCase{"printers_users", false, {"printers"}, 0, "its default is not read"},
                    FifoCase{"printers_server_roots", true, {"printers"}, 0, "not read"},
                    FifoCase{"run_users",
                             false,
                             {"--printer", kQueue, "run", "view", "restore", "state"},
                             0,
                             "no lpoptions are read"},
                    FifoCase{"defaults_users",
                             false,
                             {"--printer", kQueue, "run", "view", "restore", "defaults"},
                             1,
                             "is left as it was"},
                    FifoCase{"run_server_roots",
                             true,
                             {"--printer", kQueue, "run", "view", "restore", "state"},
                             0,
                             "no lpoptions are read"}),
    caseNameOf(&FifoCase::name));

// A user of its own for the cases that root's powers would hide: a home it
// owns, outside the throwaway home (which only root may enter).
class UnprivilegedSave {
 public:
  UnprivilegedSave() {
    char pattern[] = "/tmp/zr-lpoptions-user-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    dir_ = pattern;
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::create_directories(dir_ + "/.cups");
    std::filesystem::create_directories(dir_ + "/runtime");
    ::chmod((dir_ + "/runtime").c_str(), 0700);
    for (const std::string& path : {dir_, dir_ + "/.cups", dir_ + "/runtime"}) {
      if (::getuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) dir_.clear();
    }
  }
  ~UnprivilegedSave() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  UnprivilegedSave(const UnprivilegedSave&) = delete;
  UnprivilegedSave& operator=(const UnprivilegedSave&) = delete;

  const std::string& home() const { return dir_; }
  // A file the test wrote becomes the user's.
  bool own(const std::string& path) const {
    return ::getuid() != 0 || ::chown(path.c_str(), kNobody, kNobody) == 0;
  }
  // The save run as that user (root drops to nobody).
  RunResult run(const std::vector<std::string>& args, std::vector<std::string> env) const {
    std::vector<std::string> argv;
    if (::getuid() == 0) {
      argv = {kSetprivPath, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.push_back(pdeHostPath());
    argv.insert(argv.end(), args.begin(), args.end());
    // Nothing of the test's own folders, which are root's.
    for (const char* entry : {"HOME=", "ZR450_HOME=", "XDG_CACHE_HOME=", "TMPDIR="}) {
      env.push_back(entry + dir_);
    }
    env.push_back("XDG_RUNTIME_DIR=" + dir_ + "/runtime");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return runProgram(argv, env);
  }

 private:
  std::string dir_;
};

// Save as Defaults replaced a read-only lpoptions (lpoptions leaves it as it
// is), and a folder it may not write was reported as "the disk may be full".
TEST_F(LpoptionsSaves, AFileOrFolderTheUserMayNotWriteIsLeftAloneAndNamedSo) {
  if (::getuid() == 0 && access(kSetprivPath, X_OK) != 0) {
    GTEST_SKIP() << "root may write any file, and " << kSetprivPath << " is not installed";
  }
  UnprivilegedSave user;
  ASSERT_FALSE(user.home().empty());
  const std::string path = user.home() + "/.cups/lpoptions";
  const std::string before = "Dest ZR450 media=A5\n";
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.push_back("CUPS_SERVERROOT=" + serverRoot_);

  writeFile(path, before);
  ASSERT_TRUE(user.own(path));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  RunResult r = user.run(saveArgs(kQueue), env);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(path + " is read-only"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(path), before);

  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod((user.home() + "/.cups").c_str(), 0555), 0);
  r = user.run(saveArgs(kQueue), env);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("disk may be full"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(path), before);
}

// A save killed between writing its new file and renaming it left
// lpoptions.tmp-XXXXXX for ever.
TEST_F(LpoptionsSaves, AStaleTemporaryOfAKilledSaveGoesAtTheNextStart) {
  const std::string stale = file() + ".tmp-AbC123";
  const std::string young = file() + ".tmp-XyZ789";
  const std::string notOurs = file() + ".tmp-notours";
  const std::string linked = file() + ".tmp-Link01";
  const std::string victim = home_ + "/victim";
  for (const std::string& path : {stale, young, notOurs, victim}) writeFile(path, "x");
  ASSERT_EQ(::symlink(victim.c_str(), linked.c_str()), 0);
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& path : {stale, notOurs, victim}) {
    std::filesystem::last_write_time(path, old);
  }
  const std::vector<std::string> start{"--printer", kQueue, "run", "view", "restore", "state"};
  // No dialog has saved here yet (no lock file): only what is a minute old
  // goes; a name not of ours and a link stay.
  ASSERT_EQ(runHost(start, environment()).status, 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(young));
  EXPECT_TRUE(std::filesystem::exists(notOurs));
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  EXPECT_TRUE(std::filesystem::exists(victim));

  // While another dialog holds the lock, its save may be under way.
  writeFile(file() + ".lock", "");
  const int held = ::open((file() + ".lock").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(runHost(start, environment()).status, 0);
  EXPECT_TRUE(std::filesystem::exists(young));
  ::close(held);
  // Once the lock is free no save is under way: a killed save's file goes
  // however young.
  ASSERT_EQ(runHost(start, environment()).status, 0);
  EXPECT_FALSE(std::filesystem::exists(young));
  EXPECT_TRUE(std::filesystem::exists(notOurs));
  EXPECT_TRUE(std::filesystem::exists(victim));
}

struct DefaultCase {
  const char* name;
  const char* lpoptions;                 // the user's, when given
  std::vector<std::string> environment;  // added
  // The destination lpstat -d names, and that leads the list marked
  // default; none: no queue is marked.
  std::optional<std::string> expected;
};

void PrintTo(const DefaultCase& c, std::ostream* os) {
  *os << c.name;
}

class DefaultAsLpstat : public LpoptionsSaves, public testing::WithParamInterface<DefaultCase> {
 protected:
  static void SetUpTestSuite() {
    LpoptionsSaves::SetUpTestSuite();
    std::string why;
    if (scheduler_ && !scheduler_->makeDefault(kOtherQueue, &why)) skipSuite(why);
  }
};

// The default differed from lpstat -d for a Default line with a vertical
// tab, a PRINTER set empty and a Default naming a queue that is not there
// (each names none), and an instance that is the default opened as its
// plain queue.
TEST_P(DefaultAsLpstat, PrintersAndTheDialogTakeTheDefaultLpstatNames) {
  const DefaultCase& c = GetParam();
  if (c.lpoptions) writeFile(file(), c.lpoptions);
  std::vector<std::string> env = environment();
  env.insert(env.end(), c.environment.begin(), c.environment.end());
  const RunResult lpstat = runProgram({kLpstatPath, "-d"}, env);
  if (c.expected) {
    ASSERT_EQ(lpstat.out, "system default destination: " + *c.expected + "\n") << lpstat.err;
  } else {
    ASSERT_EQ(lpstat.out.find("system default destination:"), std::string::npos) << lpstat.out;
  }
  const RunResult r = runHost({"printers"}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray printers =
      parseReport(outputLines(r.out).at(0)).object().value("printers").toArray();
  std::optional<std::string> marked;
  for (const auto& p : printers) {
    const QJsonObject printer = p.toObject();
    if (!printer.value("default").toBool()) continue;
    EXPECT_FALSE(marked) << "two defaults: " << r.out;
    marked = printer.value("name").toString().toStdString();
    if (printer.contains("instance"))
      *marked += "/" + printer.value("instance").toString().toStdString();
  }
  EXPECT_EQ(marked, c.expected) << r.out;
  if (c.expected) {
    EXPECT_EQ(printers.at(0).toObject().value("default").toBool(), true) << r.out;
  }

  // The dialog's start takes the same destination.
  host::HostOptions options;
  std::vector<std::pair<std::string, std::optional<std::string>>> values;
  for (const std::string& entry : env) {
    const size_t eq = entry.find('=');
    values.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  const ScopedEnvironment scoped(values);
  std::optional<std::string> opened;
  std::thread([&] {
    host::SchedulerConnection scheduler;
    const host::SchedulerQueues queues = host::askSchedulerAtStart(options, scheduler);
    for (const auto& dest : queues.dests) {
      if (dest.isDefault) opened = dest.text();
    }
  }).join();
  EXPECT_EQ(opened, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Host, DefaultAsLpstat,
    testing::Values(
        DefaultCase{"the_schedulers", nullptr, {}, kOtherQueue},
        DefaultCase{"a_Default_line_with_a_vertical_tab", "Default ZR450\vcopies=2\n", {}, {}},
        DefaultCase{"PRINTER_set_empty", "Default ZR450\n", {"PRINTER="}, {}},
        DefaultCase{"a_Default_line_naming_no_queue", "Default Gone\n", {}, {}},
        DefaultCase{
            "a_Default_line_in_other_letters", "default zr450 copies=2\n", {}, std::string(kQueue)},
        DefaultCase{
            "an_instance", "Default ZR450/draft\nDest ZR450/draft copies=2\n", {}, "ZR450/draft"},
        // An empty name goes on to the scheduler's default, keeping the instance.
        DefaultCase{
            "a_Default_line_naming_only_an_instance", "Default /draft\n", {}, "Neighbour/draft"}),
    caseNameOf(&DefaultCase::name));

// --printer laser opened the queue Laser in run but not in the dialog.
TEST(QueueNames, TheDialogOpensAQueueNamedInOtherLettersAsCUPSDoes) {
  host::HostOptions options;
  options.printer = "zR450";
  host::SchedulerQueues scheduler;
  host::Destination dest;
  dest.name = kQueue;
  scheduler.dests = {dest};
  std::vector<host::PrinterChoice> choices;
  size_t preselected = 99;
  std::string error;
  ASSERT_TRUE(host::printerChoices(options, scheduler, &choices, &preselected, &error)) << error;
  ASSERT_LT(preselected, choices.size());
  EXPECT_EQ(choices[preselected].queue, std::optional<std::string>(kQueue));
}

}  // namespace
}  // namespace ZR_NS::test
