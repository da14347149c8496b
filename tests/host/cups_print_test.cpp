// Printing through a real scheduler: a private cupsd with a ZR450-9 queue
// whose jobs stay queued, a scripted session that changes an option and
// submits a file, and the job's options as the scheduler recorded them.
#include <gtest/gtest.h>

#include <cups/ppd.h>

#include <QJsonObject>

#include "host/host_run.h"
#include "ppd_file.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kKeepingDevice = "file:/dev/null";

class CupsPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why)) {
      skipReason_ = "no private CUPS scheduler can run here: " + why;
      return;
    }
    if (!scheduler_->addQueue(kQueue, sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, &why) ||
        !scheduler_->pauseQueue(kQueue, &why)) {
      skipReason_ = "the private scheduler refused the test queue: " + why;
    }
  }
  static void TearDownTestSuite() {
    delete scheduler_;  // stops the scheduler
    scheduler_ = nullptr;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
  }

  static CupsScheduler* scheduler_;
  static std::string skipReason_;
};

CupsScheduler* CupsPrint::scheduler_ = nullptr;
std::string CupsPrint::skipReason_;

// The keyword of the option's choice at that position in the example PPD.
std::string choiceKeyword(const char* option, int position) {
  host::PPDFile ppd(ppdOpenFile(sourcePath("examples/ZR450-9.ppd").c_str()));
  if (!ppd) return {};
  ppd_option_t* o = ppdFindOption(ppd.get(), option);
  return o && position < o->num_choices ? o->choices[position].choice : "";
}

TEST_F(CupsPrint, SubmittedJobCarriesTheChosenOptions) {
  RunResult r = runHost({"--printer", kQueue, "run", "view", "restore", "select menu_Brightness 1",
                         "save", "submit " + sourcePath("examples/test.pdf")},
                        scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject report = parseReport(outputLines(r.out).at(0)).object();
  const int job = report.value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  const std::string brightness = choiceKeyword("VXBrightness", 1);
  ASSERT_FALSE(brightness.empty());
  const QJsonObject sent = report.value("options").toObject();
  EXPECT_EQ(sent.value("VXBrightness").toString().toStdString(), brightness);
  // The model dictionary stays in the settings; only PPD options travel.
  EXPECT_FALSE(sent.contains("ZR450-9Mono"));

  std::string error;
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(recorded.count("VXBrightness")) << "the scheduler kept no VXBrightness";
  EXPECT_EQ(recorded.at("VXBrightness"), brightness);
  EXPECT_TRUE(recorded.count("VXQuickColor"));
}

TEST_F(CupsPrint, TheQueueIsThePrinterOfTheSession) {
  // The current printer's id is the queue name, so the per-printer
  // dictionary is filed under it.
  RunResult r = runHost({"--printer", kQueue, "run", "view", "restore", "save", "settings"},
                        scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject store = parseReport(outputLines(r.out).at(0)).object();
  EXPECT_TRUE(store.value("ZR450-9Mono").toObject().contains(kQueue)) << r.out;
}

TEST_F(CupsPrint, UnknownQueueIsRefused) {
  RunResult r =
      runHost({"--printer", "NoSuchQueue", "run", "view"}, scheduler_->clientEnvironment());
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("NoSuchQueue"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
