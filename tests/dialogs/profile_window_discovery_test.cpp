// The real profile window opened while the printer is being asked for its
// profiles (a printer that does not answer: the walk takes its four
// time-outs), and the window's OK when the file cannot be written.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "option_model/background_discovery.h"
#include "option_model/pde_common.h"
#include "platform/os/serial_worker.h"
#include "profile_window_fixture.h"
#include "support/case_names.h"
#include "support/small_tmpfs.h"
#include "support/snmp_agent.h"
#include "support/udp_relay.h"

namespace ZR_NS::test {
namespace {

using Clock = std::chrono::steady_clock;

class ProfileWindowDiscoveryTest : public ProfileWindowTest {
 protected:
  void SetUp() override {
    // No agent on its port: the printer does not answer.
    SnmpAgent::port();
    ProfileWindowTest::SetUp();
    // A menu entry an earlier walk found on the printer (it shows the icon).
    writeLists({profileItem(kStateFoundShown, "MENU.ICC", "Menu")});
  }
  void TearDown() override {
    platform::SerialWorker::shared().waitIdle(Clock::time_point::max());
    ProfileWindowTest::TearDown();
  }

  bool noteShown() { return widget<QWidget>("_discoveryBusy")->isVisibleTo(window()); }
  void askThePrinter() { PDECommon::commonStartProfilesFromMIB(&session_); }
  static void discoveryEnds() { finishDiscoveries(Clock::time_point::max()); }
};

TEST_F(ProfileWindowDiscoveryTest, WindowSaysItAsksThePrinterAndShowsTheMergedLists) {
  askThePrinter();
  open();
  EXPECT_TRUE(noteShown());
  EXPECT_TRUE(control().waitsForDiscovery());
  ASSERT_EQ(1, rows());
  EXPECT_TRUE(cellHasIcon(0));

  discoveryEnds();
  EXPECT_FALSE(noteShown());
  EXPECT_FALSE(control().waitsForDiscovery());
  // The walk failed: the entry is kept as unconfirmed, no longer on the printer.
  ASSERT_EQ(1, rows());
  EXPECT_EQ("MENU.ICC", cellText(0, kColFileName).toStdString());
  EXPECT_FALSE(cellHasIcon(0));
  EXPECT_EQ(1, cellCheck(0));
  selectRow(0);
  EXPECT_TRUE(enabled("_deleteButton"));
}

TEST_F(ProfileWindowDiscoveryTest, WindowOpenedWithNoDiscoveryShowsNoNote) {
  open();
  EXPECT_FALSE(noteShown());
  EXPECT_FALSE(widget<QWidget>("_saveProblemText")->isVisibleTo(window()));
}

TEST_F(ProfileWindowDiscoveryTest, OKWaitsForTheMergeAndThenWritesOntoIt) {
  askThePrinter();
  open();
  window()->show();
  click("_addButton");
  type("_fileNameEdit", "X.ICC");
  click("_localOK");
  click("profileWindowOK");
  // Still open, nothing written yet.
  EXPECT_TRUE(control().okWaitsForDiscovery());
  EXPECT_TRUE(window()->isVisible());
  EXPECT_EQ(1, readLists().rgb->iNum);

  discoveryEnds();
  EXPECT_FALSE(window()->isVisible());
  const FileLists file = readLists();
  ASSERT_EQ(2, file.rgb->iNum);
  EXPECT_STREQ("MENU.ICC", file.rgb->litem[0].FileName);
  EXPECT_EQ(kStateUnconfirmedShown, file.rgb->litem[0].iInMenu);
  EXPECT_STREQ("X.ICC", file.rgb->litem[1].FileName);
}

// The user takes the entry out of the menus while the printer is asked; the
// merged lists keep that choice, and so does OK.
TEST_F(ProfileWindowDiscoveryTest, ChangeMadeWhileThePrinterIsAskedSurvivesTheMerge) {
  askThePrinter();
  open();
  toggle(0);
  EXPECT_EQ(0, cellCheck(0));

  discoveryEnds();
  ASSERT_EQ(1, rows());
  EXPECT_EQ(0, cellCheck(0));
  EXPECT_FALSE(cellHasIcon(0));

  click("profileWindowOK");
  const FileLists file = readLists();
  ASSERT_EQ(1, file.rgb->iNum);
  EXPECT_EQ(kStateUnconfirmedHidden, file.rgb->litem[0].iInMenu);
}

// A hand-added entry whose file the printer holds too: the user changes its
// file name while the walk runs, and the walk confirms the entry under its
// old name. The entry keeps the printer's file name (it is on the printer
// now), takes the new profile name, and the window says why.
TEST_F(ProfileWindowDiscoveryTest, FileNameEditedOnAnEntryTheWalkConfirmsKeepsThePrintersName) {
  writeLists({profileItem(kStateUnconfirmedShown, "HAND.ICC", "Hand")});
  SnmpAgent agent;
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.tableLines = profileTableLines({{1, 7, 4, "Hand", "HAND.ICC", 1, 1}});
  // The printer takes its time over its first cell, so that the edit comes
  // before the walk's end.
  options.tableLines.insert(options.tableLines.begin() + 1, "SLEEP 0.6");
  ASSERT_TRUE(agent.start(options));
  askThePrinter();
  open();
  selectRow(0);
  click("_editButton");
  field("_fileNameEdit")->clear();
  type("_fileNameEdit", "HAND2.ICC");
  field("_profileNameEdit")->clear();
  type("_profileNameEdit", "Hand two");
  click("_localOK");
  ASSERT_EQ("HAND2.ICC", cellText(0, kColFileName).toStdString());
  ASSERT_TRUE(control().waitsForDiscovery()) << "the walk ended before the edit";

  discoveryEnds();
  ASSERT_EQ(1, rows());
  EXPECT_EQ("HAND.ICC", cellText(0, kColFileName).toStdString());
  EXPECT_EQ("Hand two", cellText(0, kColProfileName).toStdString());
  EXPECT_TRUE(cellHasIcon(0));
  auto* note = widget<QLabel>("_saveProblemText");
  EXPECT_TRUE(note->isVisibleTo(window()));
  EXPECT_NE(-1, note->text().indexOf("HAND.ICC")) << note->text().toStdString();

  click("profileWindowOK");
  const FileLists file = readLists();
  ASSERT_EQ(1, file.rgb->iNum);
  EXPECT_STREQ("HAND.ICC", file.rgb->litem[0].FileName);
  EXPECT_STREQ("Hand two", file.rgb->litem[0].ProfileName);
  EXPECT_EQ(kStateFoundShown, file.rgb->litem[0].iInMenu);
}

// An entry being added when the merge ends keeps its place; the merged
// lists come once it is confirmed.
TEST_F(ProfileWindowDiscoveryTest, MergeEndingWhileAnEntryIsAddedWaitsForIt) {
  askThePrinter();
  open();
  click("_addButton");
  type("_fileNameEdit", "X.ICC");
  discoveryEnds();
  EXPECT_TRUE(cellHasIcon(0));
  click("_localOK");
  ASSERT_EQ(2, rows());
  EXPECT_FALSE(cellHasIcon(0));
  EXPECT_EQ("X.ICC", cellText(1, kColFileName).toStdString());
}

// ---- through pde-host, a printer answering late ------------------------------

// Each answer held within the walk's time-out; twelve rows take four
// requests, so the window is open well before the merge, also in the
// sanitizer builds.
constexpr auto kLateAnswer = std::chrono::milliseconds(200);
constexpr int kLateRows = 12;

// The outlet's own report in a state report.
std::string outletIn(const std::string& report, const std::string& name) {
  const size_t at = report.find("\"" + name + "\":{");
  if (at == std::string::npos) return {};
  return report.substr(at, report.find('}', at) - at);
}

TEST(ProfileWindowLatePrinterTest, WindowShowsTheWalkedProfilesWhenTheLateWalkHasMerged) {
  if (access(pdeHostPath().c_str(), X_OK) != 0) GTEST_SKIP() << "pde-host is not built";
  useThrowawayHome();
  std::remove(profileListPath().c_str());
  SnmpAgent agent;
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(kLateRows)));
  ASSERT_TRUE(agent.start(options));
  UdpRelay relay;
  ASSERT_TRUE(relay.start({SnmpAgent::port(), kLateAnswer, {}, 0}));
  const std::string config = makeTempDir("late-printer");
  writeFile(config + "/snmp.conf", "defaultPort " + std::to_string(relay.port()) + "\n");

  const RunResult r = runProgram(
      {pdeHostPath(), "--bundle", bundlePath(), "--device-uri", "lpd://127.0.0.1/queue", "run",
       "view", "restore", "select menu_QuickColor 3", "click button_AdvanceColorOptions",
       "click button_ManageProfile", "state", "discovery", "state", "click profileWindowCancel"},
      {"SNMPCONFPATH=" + config, "QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(0, r.status) << r.err;
  const size_t firstEnd = r.out.find('\n');
  ASSERT_NE(std::string::npos, firstEnd);
  const std::string whileAsked = r.out.substr(0, firstEnd);
  const std::string afterwards = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);

  EXPECT_NE(std::string::npos, outletIn(whileAsked, "_discoveryBusy").find("\"visible\":true"));
  EXPECT_EQ(std::string::npos, whileAsked.find("PROF0001.ICC"));
  EXPECT_NE(std::string::npos, whileAsked.find("\"discovery\":\"running\""));
  EXPECT_NE(std::string::npos, r.out.find("{\"discovery\":{\"state\":\"done\",\"result\":0,"));
  EXPECT_NE(std::string::npos, outletIn(afterwards, "_discoveryBusy").find("\"visible\":false"));
  EXPECT_NE(std::string::npos, afterwards.find("PROF0001.ICC"));
  EXPECT_NE(std::string::npos, afterwards.find("PROF0011.ICC"));
}

// ---- OK when the file cannot be written -------------------------------------

struct UnwritableCase {
  const char* name;
  const char* reason;  // what the window says after the file's name
  bool readOnly;       // remounted read-only; otherwise no block left
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
  *os << c.name;
}

// The window over a home on a small tmpfs of its own, for a printer
// connected directly, with one profile in the file.
class SmallHomeWindowTest : public ProfileWindowTest {
 protected:
  void SetUp() override {
    ProfileWindowTest::SetUp();
    std::string why;
    if (!tmpfs_.mount("size=2m,nr_inodes=64", &why)) GTEST_SKIP() << why;
    setenv("ZR450_HOME", tmpfs_.path().c_str(), 1);
    ::mkdir((tmpfs_.path() + "/Library").c_str(), 0755);
    ::mkdir((tmpfs_.path() + "/Library/Preferences").c_str(), 0755);
    setDeviceURI("usb://Vendor/ZR450-9");
    writeLists({profileItem(kStateUnconfirmedShown, "OLD.ICC", "Old")});
    before_ = readFile(profileListPath());
  }
  void TearDown() override {
    ProfileWindowTest::TearDown();
    setenv("ZR450_HOME", useThrowawayHome().c_str(), 1);
  }

  // Remounts the home read-only (writable again with readOnly false);
  // false with the reason.
  bool remount(bool readOnly, std::string* why) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", tmpfs_.path().c_str(), "tmpfs", flags, nullptr) == 0) return true;
    *why = std::string("cannot remount the tmpfs: ") + std::strerror(errno);
    return false;
  }

  void addNewProfile() {
    open();
    window()->show();
    click("_addButton");
    type("_fileNameEdit", "NEW.ICC");
    click("_localOK");
  }

  SmallTmpfs tmpfs_;
  std::string before_;
};

class ProfileWindowUnwritableTest : public SmallHomeWindowTest,
                                    public testing::WithParamInterface<UnwritableCase> {
 protected:
  // Makes the home unwritable as the case says; false with the reason.
  bool makeUnwritable(std::string* why) {
    if (GetParam().readOnly) return remount(true, why);
    // Inodes are left: the new file is begun beside the old one and fails.
    tmpfs_.exhaustBlocks();
    return true;
  }
};

TEST_P(ProfileWindowUnwritableTest, OKKeepsTheWindowAndTheUsersListsAndSaysWhy) {
  addNewProfile();
  std::string why;
  if (!makeUnwritable(&why)) GTEST_SKIP() << why;

  click("profileWindowOK");
  EXPECT_TRUE(window()->isVisible());
  auto* problem = widget<QLabel>("_saveProblemText");
  EXPECT_TRUE(problem->isVisible());
  const std::string text = problem->text().toStdString();
  EXPECT_NE(std::string::npos, text.find(profileListPath())) << text;
  EXPECT_NE(std::string::npos, text.find(GetParam().reason)) << text;
  ASSERT_EQ(2, rows());
  EXPECT_EQ("NEW.ICC", cellText(1, kColFileName).toStdString());
  EXPECT_TRUE(before_ == readFile(profileListPath())) << "the file changed";
  window()->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWindowUnwritableTest,
    testing::Values(UnwritableCase{"home remounted read-only", "Read-only file system", true},
                    UnwritableCase{"disk full", "No space left on device", false}),
    caseNameOf(&UnwritableCase::name));

// Once the home is writable again, the same OK saves and closes.
TEST_F(SmallHomeWindowTest, OKAfterAFailedSaveSavesOnceTheHomeIsWritable) {
  addNewProfile();
  std::string why;
  if (!remount(true, &why)) GTEST_SKIP() << why;
  click("profileWindowOK");
  EXPECT_TRUE(window()->isVisible());

  ASSERT_TRUE(remount(false, &why)) << why;
  click("profileWindowOK");
  EXPECT_FALSE(window()->isVisible());
  EXPECT_FALSE(widget<QLabel>("_saveProblemText")->isVisibleTo(window()));
  const FileLists file = readLists();
  ASSERT_EQ(2, file.rgb->iNum);
  EXPECT_STREQ("NEW.ICC", file.rgb->litem[1].FileName);
}

}  // namespace
}  // namespace ZR_NS::test
