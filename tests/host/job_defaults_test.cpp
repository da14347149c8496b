// The job options as a queue's defaults: Save as Defaults stores paper
// size, orientation, two-sided, pages per sheet and their order, collate
// and the Printer Features in lpoptions, for the ZR450-9 queue and for
// another model's (which has no panel); a plain lp job carries them, a new
// session starts from them and Reset returns to them. The one job's copies,
// pages, odd or even pages and reverse order are not stored.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "host/libcups_reading.h"
#include "host/paused_queues_fixture.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kLpPath = "/usr/bin/lp";

class JobDefaults : public PausedDialogQueues<::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override {
    PausedDialogQueues::SetUp();
    home_ = makeTempDir("job-defaults-home");
    serverRoot_ = makeTempDir("job-defaults-serverroot");
  }
  std::vector<std::string> environment() const {
    std::vector<std::string> env = scheduler_->clientEnvironment();
    env.insert(env.end(),
               {"HOME=" + home_, "ZR450_HOME=" + home_, "CUPS_SERVERROOT=" + serverRoot_});
    return env;
  }
  RunResult host(std::vector<std::string> steps) const {
    std::vector<std::string> args{"--printer", GetParam(), "run"};
    args.insert(args.end(), steps.begin(), steps.end());
    return runHost(args, environment());
  }
  QJsonObject outlets(const RunResult& r) const {
    return parseReport(outputLines(r.out).back()).object().value("outlets").toObject();
  }
  int selected(const QJsonObject& outlets, const char* name) const {
    return outlets.value(name).toObject().value("selected").toInt(-1);
  }

  std::string home_;
  std::string serverRoot_;
};

// The choices made before the save, and how the job and the next session
// show them. Copies, pages, odd pages and reverse order are the one job's.
const std::vector<std::string> kChoices{
    "type dialog_copies 3",           "select dialog_paperSize 1",
    "select dialog_orientation 1",    "select dialog_numberUp 1",
    "select dialog_numberUpLayout 2", "check dialog_collate 0",
    "check dialog_reverse 1",         "type dialog_pages 1",
    "select dialog_pageSet 1",
};

// Save as Defaults stored copies and reverse order, so that every later
// lp job printed 3 copies backwards.
const char* const kPerJobOptions[] = {"copies", "outputorder", "page-ranges", "page-set"};

TEST_P(JobDefaults, SavedJobOptionsReachAnLpJobAndTheNextSession) {
  std::vector<std::string> steps = kChoices;
  const bool features = std::string(GetParam()) == kDialogOtherQueue;
  // The ZR450-9 has no duplexer; the other model has one and a paper source.
  if (features)
    steps.insert(steps.end(), {"select dialog_duplex 1", "select dialog_feature_InputSlot 1"});
  steps.push_back("defaults");
  const RunResult saved = host(steps);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string lpoptions = readFile(home_ + "/.cups/lpoptions");
  // As lp reads them.
  const LibcupsDestination read = libcupsDestination(environment(), std::string(GetParam()));
  ASSERT_TRUE(read.found);
  const auto stored = [&](const char* name) {
    return read.options.count(name) ? read.options.at(name) : "(none)";
  };
  const std::map<std::string, std::string> kStored{
      {"orientation-requested", "4"},
      {"number-up", "2"},
      {"number-up-layout", "tblr"},
      {"multiple-document-handling", "separate-documents-uncollated-copies"}};
  for (const auto& [name, value] : kStored) {
    EXPECT_EQ(stored(name.c_str()), value) << name << " in " << lpoptions;
  }
  EXPECT_NE(stored("PageSize"), "(none)") << lpoptions;
  // The scheduler's own copies=1 stays what lp reads; the others are not there.
  EXPECT_EQ(stored("copies"), "1") << lpoptions;
  for (const char* name : kPerJobOptions) {
    EXPECT_EQ(lpoptions.find(std::string(name) + "="), std::string::npos)
        << name << " in " << lpoptions;
  }
  if (features) {
    EXPECT_EQ(stored("InputSlot"), "Tray2") << lpoptions;
    EXPECT_EQ(stored("Duplex"), "DuplexNoTumble") << lpoptions;
  }

  // A plain lp job carries them.
  const RunResult lp =
      runProgram({kLpPath, "-d", GetParam(), sourcePath("examples/test.pdf")}, environment());
  ASSERT_EQ(lp.status, 0) << lp.err;
  const size_t dash = lp.out.find(std::string(GetParam()) + "-");
  ASSERT_NE(dash, std::string::npos) << lp.out;
  const int job = std::stoi(lp.out.substr(dash + std::string(GetParam()).size() + 1));
  std::string error;
  auto recorded = scheduler_->jobAttributes(GetParam(), job, &error);
  ASSERT_TRUE(error.empty()) << error;
  const std::map<std::string, std::string> kJob{
      {"orientation-requested", "landscape"}, {"number-up", "2"}, {"number-up-layout", "tblr"}};
  for (const auto& [name, value] : kJob) EXPECT_EQ(recorded[name], value) << name;
  EXPECT_NE(recorded["copies"], "3");
  EXPECT_NE(recorded["outputorder"], "reverse");
  EXPECT_EQ(recorded.count("page-ranges"), 0u);
  EXPECT_EQ(recorded.count("page-set"), 0u);
  if (features) {
    EXPECT_EQ(recorded["InputSlot"], "Tray2");
  }

  // A new session starts from them, and Reset comes back to them.
  std::vector<std::string> later{"state", "select dialog_numberUp 0", "check dialog_reverse 0",
                                 "reset", "state"};
  const RunResult next = host(later);
  ASSERT_EQ(next.status, 0) << next.err;
  for (const std::string& line : {outputLines(next.out).front(), outputLines(next.out).back()}) {
    const QJsonObject o = parseReport(line).object().value("outlets").toObject();
    EXPECT_EQ(o.value("dialog_copies").toObject().value("value").toInt(), 1) << line;
    EXPECT_EQ(selected(o, "dialog_numberUp"), 1) << line;
    EXPECT_EQ(selected(o, "dialog_numberUpLayout"), 2);
    EXPECT_EQ(selected(o, "dialog_orientation"), 1);
    EXPECT_EQ(selected(o, "dialog_paperSize"), 1);
    EXPECT_EQ(o.value("dialog_reverse").toObject().value("state").toInt(), 0);
    EXPECT_EQ(o.value("dialog_collate").toObject().value("state").toInt(), 0);
    if (features) {
      EXPECT_EQ(selected(o, "dialog_duplex"), 1);
      EXPECT_EQ(selected(o, "dialog_feature_InputSlot"), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Queues, JobDefaults, ::testing::Values(kDialogQueue, kDialogOtherQueue));

}  // namespace
}  // namespace ZR_NS::test
