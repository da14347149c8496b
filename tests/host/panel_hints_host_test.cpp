// The panel's hints as pde-host's state report shows them: each outlet's
// conflicts and tooltip, and the warning a script's print gives.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Runs scripts through the host, takes single outlets from the state lines they print and compares
// their conflicts and tooltips. Each state step gives one line, so the position of a line tells
// which moment of the script it shows. The first tests only look at the panel, while the
// PanelHintsPrint ones submit a file and therefore need a private scheduler. The helpers return
// empty values for a missing key, so a check for emptiness alone cannot tell an absent outlet from
// one without conflicts.
QJsonObject outletOf(const std::string& stateLine, const char* name) {
  return parseReport(stateLine).object().value("outlets").toObject().value(name).toObject();
}

std::vector<std::string> conflictsOf(const QJsonObject& outlet) {
  std::vector<std::string> out;
  for (const auto& v : outlet.value("conflicts").toArray())
    out.push_back(v.toString().toStdString());
  return out;
}

TEST(PanelHintsHost, StateListsEachConflictingOptionInTheOthersConflicts) {
  // Three reports are taken: after restore, with both boxes on, and with Economy Print off again.
  RunResult r =
      runHost({"run", "view", "restore", "state", "check check_EconomyPrint 1",
               "check check_GlossyMode 1", "state", "check check_EconomyPrint 0", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // Asks for the array itself first, because conflictsOf gives an empty list for a missing key
  // too.
  EXPECT_TRUE(outletOf(lines[0], "check_GlossyMode").value("conflicts").isArray());
  EXPECT_TRUE(conflictsOf(outletOf(lines[0], "check_GlossyMode")).empty());

  // Each outlet lists the other one's option keyword, not its outlet name: check_EconomyPrint
  // shows VXGlossyMode and check_GlossyMode shows VXEconoMode.
  const QJsonObject economy = outletOf(lines[1], "check_EconomyPrint");
  const QJsonObject glossy = outletOf(lines[1], "check_GlossyMode");
  EXPECT_EQ(conflictsOf(economy), std::vector<std::string>{"VXGlossyMode"});
  EXPECT_EQ(conflictsOf(glossy), std::vector<std::string>{"VXEconoMode"});
  EXPECT_EQ(glossy.value("toolTip").toString(), "Conflicts with Economy Mode: On");
  EXPECT_TRUE(conflictsOf(outletOf(lines[1], "menu_Brightness")).empty());

  // Glossy Mode was not touched by the last step, yet its conflict and tooltip have to go, since
  // its partner is off.
  EXPECT_TRUE(conflictsOf(outletOf(lines[2], "check_GlossyMode")).empty());
  EXPECT_EQ(outletOf(lines[2], "check_GlossyMode").value("toolTip").toString(), "");
}

// The step changes one menu and the test reads another: position 0 of menu_EdgeStrength disables
// menu_tEdgeEnhancement, and position 1 enables it again.
TEST(PanelHintsHost, ADisabledControlHasItsToolTipUntilItIsEnabledAgain) {
  RunResult r = runHost({"run", "view", "restore", "select menu_EdgeStrength 0", "state",
                         "select menu_EdgeStrength 1", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const QJsonObject off = outletOf(lines[0], "menu_tEdgeEnhancement");
  // An absent outlet would read as disabled too. The tooltip text compared next is what shows that
  // the outlet is really there.
  ASSERT_FALSE(off.value("enabled").toBool());
  EXPECT_EQ(off.value("toolTip").toString(), "Unavailable while Edge Type is Off");
  const QJsonObject on = outletOf(lines[1], "menu_tEdgeEnhancement");
  ASSERT_TRUE(on.value("enabled").toBool());
  EXPECT_EQ(on.value("toolTip").toString(), "");
}

// The boxes are checked in the opposite order to the first test, Glossy Mode first. The whole
// output can be parsed as one report because the script has a single state step.
TEST(PanelHintsHost, APPDWhoseConstraintsForbidAPairListsEachInTheOthersConflicts) {
  // Only two options: the panel binds what the PPD has.
  RunResult r =
      runHost({"--ppd", sourcePath("tests/fixtures/ppd/conflicts.ppd"), "run", "view", "restore",
               "check check_GlossyMode 1", "check check_EconomyPrint 1", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(conflictsOf(outletOf(r.out, "check_EconomyPrint")),
            std::vector<std::string>{"VXGlossyMode"});
  EXPECT_EQ(conflictsOf(outletOf(r.out, "check_GlossyMode")),
            std::vector<std::string>{"VXEconoMode"});
}

class PanelHintsPrint : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    // The queue is paused only once it has been added, and why then holds the reason of whichever
    // call failed. Pausing keeps the submitted jobs from being processed.
    startScheduler([](CupsScheduler& s, std::string* why) {
      return s.addQueue("ZR450", sourcePath("examples/ZR450-9.ppd"), "file:/dev/null", why) &&
             s.pauseQueue("ZR450", why);
    });
  }
};

TEST_F(PanelHintsPrint, SubmitWarnsOfConflictsAndPrints) {
  std::vector<std::string> env = scheduler_->clientEnvironment();
  // libcups looks for its client configuration under this directory, so the machine's own settings
  // do not reach the test.
  env.push_back("CUPS_SERVERROOT=" + makeTempDir("hints-serverroot"));
  RunResult r =
      runHost({"--printer", "ZR450", "run", "view", "restore", "check check_EconomyPrint 1",
               "check check_GlossyMode 1", "submit " + sourcePath("examples/test.pdf")},
              env);
  ASSERT_EQ(r.status, 0) << r.err;
  // A conflict is a warning only. It goes to standard error, while the exit status stays 0 and
  // standard output still reports a job number.
  EXPECT_NE(r.err.find("These options conflict: Economy Mode: On and Glossy Mode: On."),
            std::string::npos)
      << r.err;
  EXPECT_GT(parseReport(outputLines(r.out).at(0)).object().value("job").toInt(), 0) << r.out;
}

TEST_F(PanelHintsPrint, SubmitWithoutConflictsSaysNothing) {
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.push_back("CUPS_SERVERROOT=" + makeTempDir("hints-serverroot"));
  RunResult r = runHost(
      {"--printer", "ZR450", "run", "view", "restore", "submit " + sourcePath("examples/test.pdf")},
      env);
  ASSERT_EQ(r.status, 0) << r.err;
  // Searches for the bare word, so a warning in other words about a conflict would be caught as
  // well.
  EXPECT_EQ(r.err.find("conflict"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
