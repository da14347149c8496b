// The host's panes reach the job: scripted sessions choose in Layout, Paper
// Handling and Printer Features and submit, and the private scheduler's job
// attributes show every choice, for the ZR450-9 queue and another model's.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <string>
#include <vector>

#include "host/dialog_queues.h"
#include "host/host_run.h"
#include "host/paused_queues_fixture.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

class PaneJobs : public PausedDialogQueues<::testing::Test> {
 protected:
  // Runs the steps and submits a file; the job's attributes as kept.
  static std::map<std::string, std::string> submitted(
      const std::string& queue, std::vector<std::string> steps,
      const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> args{"--printer", queue, "run"};
    args.insert(args.end(), steps.begin(), steps.end());
    args.push_back("submit " + sourcePath("examples/test.pdf"));
    const std::string home = makeTempDir("panes-home");
    std::vector<std::string> env = scheduler_->clientEnvironment();
    env.push_back("HOME=" + home);
    env.push_back("ZR450_HOME=" + home);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    const RunResult r = runHost(args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = outputLines(r.out);
    if (lines.empty()) return {};
    const int job = parseReport(lines.back()).object().value("job").toInt();
    EXPECT_GT(job, 0) << r.out;
    std::string error;
    auto attributes = scheduler_->jobAttributes(queue, job, &error);
    // ipptool's own check calls a held time (job-hold-until "22:30", as lp
    // -H sends it too) a bad keyword; the scheduler takes it.
    const bool heldAtTime =
        error.find("\"job-hold-until\": Bad keyword value") != std::string::npos;
    EXPECT_TRUE(error.empty() || heldAtTime) << error;
    return attributes;
  }
};

// What the Layout and Paper Handling steps below give as job attributes.
// Odd pages in reverse order are chosen in the PDF the job sends, so the
// job says neither page-set nor reverse order (the filters would count
// them in sheets).
const std::map<std::string, std::string> kPaneAttributes{
    {"number-up", "4"},
    {"number-up-layout", "tblr"},
    {"multiple-document-handling", "separate-documents-uncollated-copies"},
    {"outputorder", "normal"},
    {"fit-to-page", "true"},
    {"orientation-requested", "landscape"},
};

// The numbers are positions counted from zero, not values: position 2 of dialog_numberUp gives
// number-up 4, and position 1 of dialog_pageSet gives odd. Reordering a menu's items changes what
// these steps choose. For check steps, 0 is off and 1 is on, so collate 0 gives the uncollated
// value above.
const std::vector<std::string> kPaneSteps{
    "select dialog_numberUp 2",    "select dialog_numberUpLayout 2", "check dialog_collate 0",
    "check dialog_reverse 1",      "select dialog_pageSet 1",        "check dialog_fitToPage 1",
    "select dialog_orientation 1",
};

void expectAttributes(const std::map<std::string, std::string>& recorded,
                      const std::map<std::string, std::string>& expected) {
  EXPECT_FALSE(recorded.count("page-set")) << "page-set " << recorded.at("page-set");
  for (const auto& [name, value] : expected) {
    auto found = recorded.find(name);
    ASSERT_NE(found, recorded.end()) << "the scheduler kept no " << name;
    EXPECT_EQ(found->second, value) << name;
  }
}

TEST_F(PaneJobs, EveryPanesChoiceReachesTheZR450Job) {
  std::vector<std::string> steps = kPaneSteps;
  steps.push_back("select menu_Brightness 1");
  const auto recorded = submitted(kDialogQueue, steps);
  expectAttributes(recorded, kPaneAttributes);
  // The panel's own options go as before.
  EXPECT_TRUE(recorded.count("VXBrightness"));
}

TEST_F(PaneJobs, EveryPanesChoiceAndThePrinterFeaturesReachTheOtherModelsJob) {
  std::vector<std::string> steps = kPaneSteps;
  steps.insert(steps.end(),
               {"select dialog_feature_InputSlot 1", "select dialog_feature_TonerSave 1"});
  // A copy is extended, so the shared map stays as the other test needs it.
  auto expected = kPaneAttributes;
  expected.emplace("InputSlot", "Tray2");
  expected.emplace("TonerSave", "true");  // a PPD Boolean goes as one
  expectAttributes(submitted(kDialogOtherQueue, steps), expected);
}

TEST_F(PaneJobs, JobPriorityAndHoldReachTheJobAndTheHoldTimeGoesInUtc) {
  struct Case {
    std::vector<std::string> steps;
    std::map<std::string, std::string> expected;
    const char* absent;  // an attribute that is left to the scheduler
  };
  const std::vector<Case> cases{
      // Tokyo has no summer time: 09:30 there is always 00:30 UTC.
      {{"type dialog_jobPriority 80", "select dialog_holdUntil 1", "type dialog_holdTime 09:30"},
       {{"job-priority", "80"}, {"job-hold-until", "00:30"}, {"job-state", "pending-held"}},
       nullptr},
      {{"select dialog_holdUntil 2"},
       {{"job-hold-until", "indefinite"}, {"job-state", "pending-held"}, {"job-priority", "50"}},
       nullptr},
      // Unchanged, nothing is asked of the scheduler.
      {{}, {{"job-state", "pending"}, {"job-priority", "50"}}, "job-hold-until"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps.empty() ? "unchanged" : c.steps.back());
    const auto recorded = submitted(kDialogOtherQueue, c.steps, {"TZ=Asia/Tokyo"});
    expectAttributes(recorded, c.expected);
    if (!c.absent) continue;
    // The scheduler reports no-hold, or nothing, for a job that was not held.
    auto found = recorded.find(c.absent);
    if (found != recorded.end()) {
      EXPECT_EQ(found->second, "no-hold") << c.absent;
    }
  }
}

TEST_F(PaneJobs, AHoldTimeThatIsNoTimeOfDayIsRefusedWithTheReason) {
  const RunResult r =
      runHost({"--printer", kDialogOtherQueue, "run", "select dialog_holdUntil 1",
               "type dialog_holdTime 9", "submit " + sourcePath("examples/test.pdf")},
              scheduler_->clientEnvironment());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("cannot be held until “9”"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("such as 22:30"), std::string::npos) << r.err;
}

TEST_F(PaneJobs, StateReportsTheNewOutletsAndThePrinterFeaturesOnlyWhereNoPanelBindsThem) {
  struct Case {
    const char* queue;
    bool features;
  };
  // The same checks run for both queues. Only the expected presence of the feature outlets
  // differs.
  for (const Case& c : {Case{kDialogQueue, false}, Case{kDialogOtherQueue, true}}) {
    SCOPED_TRACE(c.queue);
    std::vector<std::string> env = scheduler_->clientEnvironment();
    const RunResult r = runHost({"--printer", c.queue, "run", "state"}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject state = parseReport(outputLines(r.out).at(0)).object();
    const std::string text = r.out;
    for (const char* outlet :
         {"dialog_numberUp", "dialog_numberUpLayout", "dialog_duplex", "dialog_orientation",
          "dialog_collate", "dialog_reverse", "dialog_pageSet", "dialog_fitToPage",
          "dialog_paperSize", "dialog_copies", "dialog_pages"}) {
      // The quotation marks belong to the search. Without them dialog_numberUp would also be found
      // inside dialog_numberUpLayout, and a missing outlet would go unnoticed.
      EXPECT_NE(text.find(std::string("\"") + outlet + "\""), std::string::npos) << outlet;
    }
    for (const char* feature : {"dialog_feature_InputSlot", "dialog_feature_TonerSave"}) {
      // Compares presence with the expectation in both directions, so a feature shown for the
      // ZR450 queue fails just as one missing for the other queue does.
      EXPECT_EQ(text.find(feature) != std::string::npos, c.features) << feature;
    }
    // Host options are never offered twice as features.
    for (const char* bound : {"dialog_feature_PageSize", "dialog_feature_PageRegion",
                              "dialog_feature_Duplex", "dialog_feature_VXBrightness"}) {
      EXPECT_EQ(text.find(bound), std::string::npos) << bound;
    }
  }
}

TEST_F(PaneJobs, AFeatureThatConflictsIsMarkedAndNamed) {
  // Manual feed cannot print two-sided.
  const RunResult r = runHost({"--printer", kDialogOtherQueue, "run", "select dialog_duplex 1",
                               "select dialog_feature_InputSlot 2", "state"},
                              scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = r.out;
  const size_t at = text.find("\"dialog_feature_InputSlot\"");
  ASSERT_NE(at, std::string::npos) << text;
  // Cuts out this outlet's entry, up to the next quoted dialog_ name. The search starts at at + 1
  // so that it does not find the same name again. If no other follows, next is npos and substr
  // runs to the end of the text.
  const size_t next = text.find("\"dialog_", at + 1);
  const std::string entry = text.substr(at, next - at);
  EXPECT_NE(entry.find("Duplex"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Conflicts with Two-Sided: Long Edge"), std::string::npos) << entry;
}

// A Printer Features conflict with another pane's option (manual feed cannot
// print two-sided) once read "Manual Feed â\u0080\u0094 Two-Sided": the UTF-8
// em dash between the two went through Latin-1. submit said nothing of it on
// standard error, and only the feature's pop-up was marked.
struct FeatureConflictCase {
  const char* name;
  const char* locale;
  const char* warning;
};

void PrintTo(const FeatureConflictCase& c, std::ostream* os) {
  *os << c.name;
}

class FeatureConflicts : public PausedDialogQueues<::testing::TestWithParam<FeatureConflictCase>> {
};

TEST_P(FeatureConflicts, AreWordedInTheLanguageAnnouncedBySubmitAndMarkedOnBothControls) {
  const FeatureConflictCase& c = GetParam();
  const std::string home = makeTempDir("conflict-home");
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.insert(env.end(), {"HOME=" + home, "ZR450_HOME=" + home, std::string("LANG=") + c.locale,
                         "LC_ALL=", "LC_MESSAGES="});
  const RunResult r = runHost(
      {"--printer", kDialogOtherQueue, "run", "select dialog_duplex 1",
       "select dialog_feature_InputSlot 2", "state", "submit " + sourcePath("examples/test.pdf")},
      env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
  const QJsonObject state = parseReport(outputLines(r.out).at(0)).object();
  const std::string text = QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
  for (const auto& [outlet, other] :
       {std::pair{"dialog_feature_InputSlot", "Duplex"}, std::pair{"dialog_duplex", "InputSlot"}}) {
    const size_t at = text.find(std::string("\"") + outlet + "\"");
    ASSERT_NE(at, std::string::npos) << outlet;
    const size_t next = text.find("\"dialog_", at + 1);
    const std::string entry = text.substr(at, next - at);
    EXPECT_NE(entry.find(std::string("\"conflicts\":[\"") + other + "\"]"), std::string::npos)
        << outlet << " is not marked: " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FeatureConflicts,
    testing::Values(
        FeatureConflictCase{"english", "C",
                            "These options conflict: Paper Source: Manual Feed and Two-Sided: "
                            "Long Edge. Printing anyway."},
        FeatureConflictCase{"german", "de_DE.UTF-8",
                            "Diese Optionen stehen im Konflikt: Paper Source: Manual Feed und "
                            "Two-Sided: Long Edge."},
        FeatureConflictCase{"french", "fr_FR.UTF-8",
                            "Paper Source : Manual Feed et Two-Sided : Long Edge"},
        FeatureConflictCase{"japanese", "ja_JP.UTF-8",
                            "Paper Source: Manual FeedとTwo-Sided: Long Edge"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two options of the host's own panes that conflict (no legal paper
// two-sided) on a PPD with no option beyond them were marked nowhere.
TEST(HostPaneConflicts, AreMarkedOnBothPanesWhereThePPDHasNoOtherOption) {
  const std::string dir = makeTempDir("host-conflicts");
  const std::string ppd = dir + "/two.ppd";
  writeFile(
      ppd,
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"T.PPD\"\n"
      "*Manufacturer: \"T\"\n*ModelName: \"T\"\n*ShortNickName: \"T\"\n*NickName: \"T\"\n"
      "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: Letter\n"
      "*PageSize Letter/US Letter: \"\"\n*PageSize Legal/US Legal: \"\"\n*CloseUI: *PageSize\n"
      "*OpenUI *Duplex/Two-Sided: PickOne\n*DefaultDuplex: None\n*Duplex None/Off: \"\"\n"
      "*Duplex DuplexNoTumble/Long Edge: \"\"\n*CloseUI: *Duplex\n"
      "*UIConstraints: *PageSize Legal *Duplex DuplexNoTumble\n"
      "*UIConstraints: *Duplex DuplexNoTumble *PageSize Legal\n");
  const RunResult r =
      runHost({"--ppd", ppd, "run", "select dialog_duplex 1", "select dialog_paperSize 1", "state"},
              {"CUPS_SERVER=127.0.0.1:1", "HOME=" + dir, "ZR450_HOME=" + dir});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject outlets =
      parseReport(outputLines(r.out).at(0)).object().value("outlets").toObject();
  for (const auto& [outlet, other] :
       {std::pair{"dialog_duplex", "PageSize"}, std::pair{"dialog_paperSize", "Duplex"}}) {
    const QJsonArray conflicts = outlets.value(outlet).toObject().value("conflicts").toArray();
    EXPECT_EQ(conflicts, QJsonArray{other}) << outlet;
  }
}

}  // namespace
}  // namespace ZR_NS::test
