// The queue's defaults in lpoptions, against a private scheduler: saving the
// panel's settings as the defaults, a later session and a plain lp job that
// start from them, and the way back to them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <map>

#include "host/host_run.h"
#include "host/libcups_reading.h"
#include "host/refusing_bundle.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/small_tmpfs.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Neighbour";
constexpr const char* kKeepingDevice = "file:/dev/null";
constexpr const char* kLpPath = "/usr/bin/lp";
constexpr const char* kLpoptionsPath = "/usr/bin/lpoptions";

class QueueDefaults : public PrivateSchedulerSuite<> {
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
    // Each test has lpoptions of its own, for a user and for root alike.
    home_ = makeTempDir("lpoptions-home");
    serverRoot_ = makeTempDir("lpoptions-serverroot");
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = scheduler_->clientEnvironment();
    env.push_back("HOME=" + home_);
    env.push_back("CUPS_SERVERROOT=" + serverRoot_);
    return env;
  }
  // The user's lpoptions. libcups 2.4 reads the one in its server root,
  // then this one over it, and writes this one, for root too.
  std::string lpoptionsFile() const {
    std::filesystem::create_directories(home_ + "/.cups");
    return home_ + "/.cups/lpoptions";
  }
  RunResult host(std::vector<std::string> steps) const {
    std::vector<std::string> args{"--printer", kQueue, "run"};
    args.insert(args.end(), steps.begin(), steps.end());
    return runHost(args, environment());
  }
  // The queue's options as `lpoptions -p QUEUE` lists them.
  std::map<std::string, std::string> queueOptions(const std::string& queue) const {
    RunResult r = runProgram({kLpoptionsPath, "-p", queue}, environment());
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> options;
    size_t pos = 0;
    while (pos < r.out.size()) {
      size_t end = r.out.find_first_of(" \n", pos);
      if (end == std::string::npos) end = r.out.size();
      const std::string word = r.out.substr(pos, end - pos);
      const size_t eq = word.find('=');
      if (eq != std::string::npos) options[word.substr(0, eq)] = word.substr(eq + 1);
      pos = end + 1;
    }
    return options;
  }
  // Prints the file with lp as any CUPS client would; answers the job id.
  int lpJob(const std::string& file) const {
    RunResult lp = runProgram({kLpPath, "-d", kQueue, file}, environment());
    EXPECT_EQ(lp.status, 0) << lp.err;
    // "request id is ZR450-7 (1 file(s))"
    const size_t dash = lp.out.find(std::string(kQueue) + "-");
    if (dash == std::string::npos) {
      ADD_FAILURE() << lp.out;
      return 0;
    }
    return std::stoi(lp.out.substr(dash + std::string(kQueue).size() + 1));
  }
  QJsonObject outletsOf(const std::string& stateLine) const {
    return parseReport(stateLine).object().value("outlets").toObject();
  }

  std::string home_;
  std::string serverRoot_;
};

TEST_F(QueueDefaults, SavedSettingsBecomeTheQueuesOptionsAndOthersStay) {
  writeFile(lpoptionsFile(), std::string("Dest ") + kQueue +
                                 " media=A5 sides=two-sided-long-edge\n" + "Dest " + kOtherQueue +
                                 " VXBrightness=Minus2\n" + "Dest Gone media=A3\n");
  RunResult r = host(
      {"view", "restore", "select menu_Brightness 3", "check check_EconomyPrint 1", "defaults"});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto saved = queueOptions(kQueue);
  EXPECT_EQ(saved.count("VXBrightness") ? saved.at("VXBrightness") : "", "Plus1");
  EXPECT_EQ(saved.count("VXEconoMode") ? saved.at("VXEconoMode") : "", "True");
  // The profile pop-ups' companion keys travel with their keywords.
  EXPECT_EQ(saved.count("VXImageRGBSourceCustom") ? saved.at("VXImageRGBSourceCustom") : "",
            "False");
  // What the user had set before is kept, for this queue and for others.
  EXPECT_EQ(saved.count("media") ? saved.at("media") : "", "A5");
  EXPECT_EQ(saved.count("sides") ? saved.at("sides") : "", "two-sided-long-edge");
  const auto other = queueOptions(kOtherQueue);
  EXPECT_EQ(other.count("VXBrightness") ? other.at("VXBrightness") : "", "Minus2");
  EXPECT_FALSE(other.count("VXEconoMode"));
  // Also a queue the scheduler does not know now.
  EXPECT_NE(readFile(lpoptionsFile()).find("Dest Gone media=A3"), std::string::npos)
      << readFile(lpoptionsFile());
}

TEST_F(QueueDefaults, ANewSessionAndAPlainLpJobStartFromTheSavedDefaults) {
  RunResult saved =
      host({"view", "restore", "select menu_Brightness 4", "check check_GlossyMode 1", "defaults"});
  ASSERT_EQ(saved.status, 0) << saved.err;

  RunResult later = host({"view", "restore", "state", "settings"});
  ASSERT_EQ(later.status, 0) << later.err;
  const auto lines = outputLines(later.out);
  ASSERT_EQ(lines.size(), 2u) << later.out;
  const QJsonObject outlets = outletsOf(lines[0]);
  EXPECT_EQ(outlets.value("menu_Brightness").toObject().value("selected").toInt(), 4);
  EXPECT_EQ(outlets.value("check_GlossyMode").toObject().value("state").toInt(), 1);
  const QJsonObject store = parseReport(lines[1]).object();
  EXPECT_EQ(store.value("ZR450-9Mono").toObject().value(kQueue).toObject().value("VXBrightness"),
            "Plus2");

  const int job = lpJob(sourcePath("examples/test.pdf"));
  ASSERT_GT(job, 0);
  std::string error;
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(recorded.count("VXBrightness") ? recorded.at("VXBrightness") : "", "Plus2");
  // The scheduler keeps a True/False option as an IPP boolean.
  EXPECT_EQ(recorded.count("VXGlossyMode") ? recorded.at("VXGlossyMode") : "", "true");
}

TEST_F(QueueDefaults, SettingsThatKnowThePrinterAreNotOverriddenByTheDefaults) {
  ASSERT_EQ(host({"view", "restore", "select menu_Brightness 4", "defaults"}).status, 0);
  const std::string settings = makeTempDir("defaults-settings") + "/settings.plist";
  std::vector<std::string> args{"--printer", kQueue, "--settings", settings,
                                "run",       "view", "restore",    "select menu_Brightness 0",
                                "save"};
  ASSERT_EQ(runHost(args, environment()).status, 0);
  RunResult r =
      runHost({"--printer", kQueue, "--settings", settings, "run", "view", "restore", "state"},
              environment());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outletsOf(r.out).value("menu_Brightness").toObject().value("selected").toInt(), 0);
}

TEST_F(QueueDefaults, ResetUndoesGrayscaleAndEnablesItAgain) {
  RunResult r = host(
      {"view", "restore", "check check_ColorAsGrayscale 1", "state", "reset", "state", "settings"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  const QJsonObject checked = outletsOf(lines[0]).value("check_ColorAsGrayscale").toObject();
  ASSERT_EQ(checked.value("state").toInt(), 1);
  ASSERT_FALSE(checked.value("enabled").toBool());
  const QJsonObject outlets = outletsOf(lines[1]);
  const QJsonObject gray = outlets.value("check_ColorAsGrayscale").toObject();
  EXPECT_EQ(gray.value("state").toInt(), 0);
  EXPECT_TRUE(gray.value("enabled").toBool());
  EXPECT_TRUE(outlets.value("menu_iRGBSource").toObject().value("enabled").toBool());
  // The dropped plain setting is not sent with a later job.
  const QJsonObject store = parseReport(lines[2]).object();
  EXPECT_NE(store.value("VXColorAsGray").toString(), "True");
}

TEST_F(QueueDefaults, ResetReturnsToTheSavedDefaultsRatherThanThePPDs) {
  ASSERT_EQ(host({"view", "restore", "select menu_Brightness 1", "defaults"}).status, 0);
  RunResult r = host({"view", "restore", "select menu_Brightness 4", "reset", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outletsOf(r.out).value("menu_Brightness").toObject().value("selected").toInt(), 1);
}

// A line the file must hold after the save: the whole line, or one that
// starts (and, when given, ends) so.
struct ExpectedLine {
  std::string starts;
  bool whole = true;
  std::string ends = "";
};

struct LinesCase {
  std::string name;
  std::string before;
  std::vector<ExpectedLine> after = {};
  // 1: the save is refused (the line would be longer than libcups reads)
  // and the file stays as it was.
  int status = 0;
  // Texts the file holds afterwards.
  std::vector<std::string> holds = {};
};

void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.name;
}

// What the save below writes for the queue: its settings, each quoted.
const ExpectedLine kNewQueueLine{"Dest ZR450 ", false, "\""};

std::vector<ExpectedLine> wholeLines(const std::string& text) {
  std::vector<ExpectedLine> lines;
  for (const auto& line : outputLines(text)) lines.push_back({line});
  return lines;
}

std::vector<ExpectedLine> keptThenNewLine(const std::string& text) {
  std::vector<ExpectedLine> lines = wholeLines(text);
  lines.push_back(kNewQueueLine);
  return lines;
}

std::vector<LinesCase> linesCases() {
  // Longer than the 8191 characters libcups reads of a line.
  std::string longInstance = "Dest ZR450/long title=\"";
  longInstance += std::string(20022 - longInstance.size() - 1, 'x') + "\"";
  const std::string longOwn =
      "Dest ZR450 title=\"" + std::string(9000, 'y') + "\" VXBrightness=Plus2";
  std::vector<LinesCase> cases = {
      {"a default queue the scheduler does not list", "Default Away\n"},
      {"that default queue with its options on a line of its own",
       "Default Away\nDest Away copies=2\n"},
      {"that default queue with options", "Default Away copies=2\n"},
      {"an instance line before the queue's",
       "Dest Away/long title=\"kept\"\nDest Away copies=1\n"},
      {"a keyword in lower case", "dest Away2 copies=7\n"},
      {"a queue on two lines", "Dest Away copies=2\nDest Away sides=one-sided\n"},
      {"an instance line of 20022 characters", longInstance + "\n"},
      {"comments, blank lines and indented lines",
       "# the office's printers\n\n  Dest Away copies=3 # upstairs\n"},
      {"no line end at the end", "Dest Away copies=2"},
      {"an instance of the queue itself", "Dest ZR450/draft VXBrightness=Plus2\n"},
  };
  for (auto& c : cases) c.after = keptThenNewLine(c.before);
  // The first line libcups reads for the queue takes the new values; the
  // ones it never reads (for lp) stay as they are.
  cases.push_back({"the queue's default line in other capitals, with a comment",
                   "Dest Away copies=2\nDefault zr450 media=A5 VXBrightness=Plus2 # mine\n",
                   {{"Dest Away copies=2"}, {"Default zr450 ", false, "\" # mine"}},
                   0,
                   {"media=\"A5\""}});
  cases.push_back({"the queue on two lines",
                   "Dest ZR450 VXBrightness=Plus2 media=A5\nDEST zr450 VXBrightness=Plus1\n",
                   {{"Dest ZR450 ", false, "\""}, {"DEST zr450 VXBrightness=Plus1"}},
                   0,
                   {"media=\"A5\""}});
  // libcups reads the first 8191 characters as the queue's line: with the
  // new values it would be longer still.
  cases.push_back({"the queue's own line longer than libcups reads", longOwn + "\n",
                   wholeLines(longOwn + "\n"), 1});
  cases.push_back({"the queue's line with a quoted value and an option set by its name alone",
                   "Dest ZR450 title=\"a b\" noVXGlossyMode VXBrightness=Plus2\n",
                   {{"Dest ZR450 ", false, "\""}},
                   0,
                   {"title=\"a b\"", "VXGlossyMode=\"False\""}});
  const std::string nearlyFull =
      "Dest ZR450 title=\"" + std::string(8100, 'z') + "\" VXBrightness=Plus2";
  cases.push_back({"the queue's line with no room for the other options", nearlyFull + "\n",
                   wholeLines(nearlyFull + "\n"), 1});
  const std::string full = "Dest ZR450 title=\"" + std::string(8144, 'w') + "\" VXBrightness=N";
  cases.push_back({"the queue's line that its new values would push past what libcups reads",
                   full + " media=A5\n", wholeLines(full + " media=A5\n"), 1});
  return cases;
}

class LpoptionsLines : public QueueDefaults, public testing::WithParamInterface<LinesCase> {};

// The save went through cupsGetDests2 and cupsSetDests2, which dropped the
// lines of queues the scheduler does not list (and their Default line),
// turned a Default line with options into a Dest line, kept one line per
// queue and cut long lines at 8191 characters.
TEST_P(LpoptionsLines, TheSaveChangesOnlyTheQueuesOwnOptions) {
  const LinesCase& c = GetParam();
  writeFile(lpoptionsFile(), c.before);
  RunResult r = host({"view", "restore", "select menu_Brightness 0", "defaults"});
  ASSERT_EQ(r.status, c.status) << r.err;
  const std::string after = readFile(lpoptionsFile());
  if (c.status != 0) {
    EXPECT_NE(r.err.find("longer than CUPS reads"), std::string::npos) << r.err;
    EXPECT_EQ(after, c.before);
    return;
  }
  for (const std::string& text : c.holds) {
    EXPECT_NE(after.find(text), std::string::npos) << text << " in " << after;
  }
  ASSERT_TRUE(after.ends_with('\n')) << after;
  const std::vector<std::string> lines = outputLines(after);
  ASSERT_EQ(lines.size(), c.after.size()) << after;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ExpectedLine& e = c.after[i];
    if (e.whole) {
      EXPECT_EQ(lines[i], e.starts) << "line " << i;
    } else {
      EXPECT_TRUE(lines[i].starts_with(e.starts)) << "line " << i << ": " << lines[i];
      EXPECT_TRUE(lines[i].ends_with(e.ends)) << "line " << i << ": " << lines[i];
    }
  }
  // libcups reads the saved value back, as lp reads it (the first line of
  // the queue).
  const LibcupsDestination read = libcupsDestination(environment(), std::string(kQueue));
  EXPECT_EQ(read.options.count("VXBrightness") ? read.options.at("VXBrightness") : "", "Minus2");
}

INSTANTIATE_TEST_SUITE_P(Host, LpoptionsLines, testing::ValuesIn(linesCases()),
                         caseNameOf(&LinesCase::name));

TEST_F(QueueDefaults, TheSavedDefaultsGiveTheJobThatPrintGives) {
  // Under a Quick Color preset the defaults held the advanced pop-ups' own
  // values while Print sends the preset's: six options of an lp job
  // differed from the dialog's.
  const std::vector<std::string> choices{"view", "restore", "select menu_Brightness 1",
                                         "check check_GlossyMode 1"};
  const std::string file = sourcePath("examples/test.pdf");
  std::vector<std::string> printArgs{"--printer", kQueue, "run"};
  printArgs.insert(printArgs.end(), choices.begin(), choices.end());
  printArgs.push_back("submit " + file);
  std::vector<std::string> printEnv = scheduler_->clientEnvironment();
  printEnv.push_back("HOME=" + makeTempDir("print-home"));
  printEnv.push_back("CUPS_SERVERROOT=" + serverRoot_);
  RunResult printed = runHost(printArgs, printEnv);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const int printJob = parseReport(outputLines(printed.out).at(0)).object().value("job").toInt();
  ASSERT_GT(printJob, 0) << printed.out;

  std::vector<std::string> saveSteps = choices;
  saveSteps.push_back("defaults");
  RunResult saved = host(saveSteps);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const int lpJobId = lpJob(file);
  ASSERT_GT(lpJobId, 0);

  std::string error;
  const auto byPrint = scheduler_->jobAttributes(kQueue, printJob, &error);
  ASSERT_TRUE(error.empty()) << error;
  const auto byLp = scheduler_->jobAttributes(kQueue, lpJobId, &error);
  ASSERT_TRUE(error.empty()) << error;
  std::map<std::string, std::string> panelPrint, panelLp;
  for (const auto& [name, value] : byPrint) {
    if (name.starts_with("VX")) panelPrint[name] = value;
  }
  for (const auto& [name, value] : byLp) {
    if (name.starts_with("VX")) panelLp[name] = value;
  }
  EXPECT_EQ(panelPrint.at("VXQuickColor"), "Standard");
  EXPECT_EQ(panelLp, panelPrint);
}

struct FullDiskCase {
  const char* name;
  bool noInodeLeft;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class LpoptionsFullDisk : public QueueDefaults, public testing::WithParamInterface<FullDiskCase> {};

// On a full disk the save cut the user's lpoptions at 4096 bytes, in the
// middle of a line, lost 16 of its 80 instance lines and answered success.
TEST_P(LpoptionsFullDisk, TheSaveFailsNamingTheFileAndLeavesItAsItWas) {
  SmallTmpfs disk;
  std::string reason;
  if (!disk.mount("size=1m,nr_inodes=16", &reason)) GTEST_SKIP() << reason;
  home_ = disk.path();
  std::string before;
  for (int n = 1; n <= 80; ++n) {
    const std::string i = std::to_string(n);
    before += "Dest Zulu/i" + i + " copies=" + i + " title=\"instance number " + i + "\"\n";
  }
  const std::string file = lpoptionsFile();
  writeFile(file, before);
  disk.exhaustBlocks();
  if (GetParam().noInodeLeft) {
    ASSERT_GT(disk.exhaustInodes(), 0);
  }

  RunResult r = host({"defaults"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the lpoptions file " + file), std::string::npos) << r.err;
  EXPECT_EQ(readFile(file), before);
  // No half-written file is left beside it (the dialogs' lock file may be).
  for (const auto& entry : std::filesystem::directory_iterator(home_ + "/.cups")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "lpoptions" || name == "lpoptions.lock") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Host, LpoptionsFullDisk,
                         testing::Values(FullDiskCase{"NoBlockLeft", false},
                                         FullDiskCase{"NoBlockAndNoInodeLeft", true}),
                         caseNameOf(&FullDiskCase::name));

class RefusingPanelDefaults : public QueueDefaults,
                              public testing::WithParamInterface<const char*> {};

// A panel that answered no to the save (or to the print the defaults are
// taken after) still had its settings written as the queue's defaults.
TEST_P(RefusingPanelDefaults, ANoOfThePanelFailsTheSaveAndWritesNothing) {
  const std::string before = std::string("Dest ") + kQueue + " VXBrightness=Plus2\n";
  writeFile(lpoptionsFile(), before);
  std::vector<std::string> env = environment();
  env.push_back(std::string(kRefusedCallsVariable) + "=" + GetParam());
  RunResult r = runHost({"--bundle", refusingBundlePath(), "--printer", kQueue, "run", "view",
                         "restore", "select menu_Brightness 0", "defaults"},
                        env);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot save the defaults of ZR450: the panel Color Options"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(lpoptionsFile()), before);
}

INSTANTIATE_TEST_SUITE_P(Host, RefusingPanelDefaults, testing::Values("save", "print"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return caseName(info.param);
                         });

TEST(QueueDefaultsWithoutQueue, APrinterThatIsNoQueueHasNoDefaultsToSave) {
  RunResult r = runHost({"run", "view", "restore", "defaults"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("no CUPS queue"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
