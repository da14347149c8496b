// The queue's defaults in lpoptions, against a private scheduler: saving the
// panel's settings as the defaults, a later session and a plain lp job that
// start from them, and the way back to them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <map>

#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Neighbour";
constexpr const char* kKeepingDevice = "file:/dev/null";
constexpr const char* kLpPath = "/usr/bin/lp";
constexpr const char* kLpoptionsPath = "/usr/bin/lpoptions";

class QueueDefaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why)) {
      skipReason_ = "no private CUPS scheduler can run here: " + why;
      return;
    }
    for (const char* queue : {kQueue, kOtherQueue}) {
      if (!scheduler_->addQueue(queue, sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, &why) ||
          !scheduler_->pauseQueue(queue, &why)) {
        skipReason_ = "the private scheduler refused the test queue: " + why;
        return;
      }
    }
  }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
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
  QJsonObject outletsOf(const std::string& stateLine) const {
    return parseReport(stateLine).object().value("outlets").toObject();
  }

  static CupsScheduler* scheduler_;
  static std::string skipReason_;
  std::string home_;
  std::string serverRoot_;
};

CupsScheduler* QueueDefaults::scheduler_ = nullptr;
std::string QueueDefaults::skipReason_;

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

  RunResult lp =
      runProgram({kLpPath, "-d", kQueue, sourcePath("examples/test.pdf")}, environment());
  ASSERT_EQ(lp.status, 0) << lp.err;
  // "request id is ZR450-7 (1 file(s))"
  const size_t dash = lp.out.find(std::string(kQueue) + "-");
  ASSERT_NE(dash, std::string::npos) << lp.out;
  const int job = std::stoi(lp.out.substr(dash + std::string(kQueue).size() + 1));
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

TEST(QueueDefaultsWithoutQueue, APrinterThatIsNoQueueHasNoDefaultsToSave) {
  RunResult r = runHost({"run", "view", "restore", "defaults"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("no CUPS queue"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
