// The printer's status and supplies as a user sees them in the dialog: a
// private scheduler whose queue prints to a loopback socket printer, and an
// snmpd beside that printer serving the Printer MIB's supplies table and
// error state on SNMP's own port, as a network printer does. The
// scheduler's socket backend asks it while it prints a job and keeps what
// it learnt as the queue's marker attributes and state reasons; the dialog
// shows them. Port 161 needs root: the suite skips with the reason where
// the agent cannot listen there.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/loopback_printer.h"
#include "support/private_scheduler_suite.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "Office";
constexpr const char* kJamMessage = "Paper jam in tray 2";
constexpr int kSnmpPort = 161;
constexpr auto kLongestJobWait = std::chrono::seconds(60);

// The Printer MIB the agent serves: "OID TYPE VALUE" lines below the
// fixture's comments.
std::vector<std::string> printerMib() {
  std::vector<std::string> lines;
  for (const std::string& line :
       outputLines(readFile(sourcePath("tests/fixtures/host/printer_supplies.mib")))) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// A loopback address of this process's own, so that suites running at once
// each have port 161 to themselves.
std::string ownLoopbackHost() {
  const unsigned id = unsigned(getpid());
  return "127.77." + std::to_string(id / 250 % 250 + 1) + "." + std::to_string(id % 250 + 1);
}

class PrinterStatusCups : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    const std::string host = ownLoopbackHost();
    std::string why;
    printer_ = new LoopbackPrinter;
    agent_ = new SnmpAgent;
    SnmpAgent::Options options;
    options.communities = {"public"};
    options.overrides = printerMib();
    options.listenHost = host;
    options.listenPort = kSnmpPort;
    options.clientHost = "127.0.0.1";
    if (!printer_->start(&why, host)) return skipSuite(why);
    // The filters run as the scheduler's user (lp): they read the job and
    // the queue's PPD below the throwaway home, which they may pass through.
    chmod(useThrowawayHome().c_str(), 0711);
    if (!agent_->start(options)) {
      return skipSuite("snmpd cannot serve " + host + ":161 here (the port needs root)");
    }
    startScheduler([](CupsScheduler& s, std::string* why) {
      return s.addQueue(kQueue, sourcePath("tests/fixtures/host/other_model.ppd"),
                        printer_->deviceURIWithSupplies(), why) &&
             s.describeQueue(kQueue, "Colour laser", "Room 3", why);
    });
    if (!skipReason_.empty()) return;
    // The backend asks the supplies when it prints; the scheduler keeps them.
    const RunResult lp = runProgram({"/usr/bin/lp", "-d", kQueue, sourcePath("examples/test.pdf")},
                                    scheduler_->clientEnvironment());
    if (lp.status != 0) return skipSuite("lp failed: " + lp.err);
    if (!printer_->received(0, std::chrono::duration_cast<std::chrono::seconds>(kLongestJobWait))) {
      return skipSuite("the job never reached the loopback printer");
    }
    if (!waitForSupplies()) return skipSuite("the backend reported no supplies");
    const RunResult disable =
        runProgram({kCupsDisablePath, "-r", kJamMessage, kQueue}, scheduler_->clientEnvironment());
    if (disable.status != 0) return skipSuite("cupsdisable failed: " + disable.err);
  }
  static void TearDownTestSuite() {
    PrivateSchedulerSuite::TearDownTestSuite();
    delete agent_;
    delete printer_;
    agent_ = nullptr;
    printer_ = nullptr;
  }

  // The job's end comes after its last byte: the marker attributes are in
  // once the scheduler lists them.
  static bool waitForSupplies() {
    cupsSetServer(scheduler_->server().c_str());
    const auto until = std::chrono::steady_clock::now() + kLongestJobWait;
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < until) {
      const auto d = host::cupsDestinationNamed(kQueue);
      found = d && !d->status.supplies.empty() && !d->status.reasons.empty();
      if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    cupsSetServer(nullptr);
    return found;
  }

  // The dialog's window and state reports, in that language.
  static std::pair<QJsonObject, QJsonObject> dialogReports(const std::string& locale) {
    std::vector<std::string> env = scheduler_->clientEnvironment();
    const std::string home = makeTempDir("status-home");
    env.insert(env.end(), {"HOME=" + home, "ZR450_HOME=" + home, "QT_QPA_PLATFORM=offscreen",
                           "LANG=" + locale, "LC_ALL=", "LC_MESSAGES="});
    const RunResult r = runHost({"--printer", kQueue, "dialog", "window", "state"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = outputLines(r.out);
    if (lines.size() != 2) {
      ADD_FAILURE() << r.out;
      return {};
    }
    return {parseReport(lines[0]).object(), parseReport(lines[1]).object()};
  }

  static inline LoopbackPrinter* printer_ = nullptr;
  static inline SnmpAgent* agent_ = nullptr;
};

std::set<QString> reasonKeywords(const QJsonObject& status) {
  std::set<QString> out;
  for (const auto& r : status.value("reasons").toArray()) {
    out.insert(r.toObject().value("keyword").toString());
  }
  return out;
}

// The dialog said "Office is stopped: …" without the printer's reason, and
// showed no supply at all.
TEST_F(PrinterStatusCups, TheChosenPrintersMessageReasonsAndSuppliesAreShownAndReported) {
  const auto [window, state] = dialogReports("C");
  const QJsonObject status = window.value("status").toObject();
  EXPECT_TRUE(status.value("shown").toBool());
  EXPECT_EQ(status.value("message").toString().toStdString(), kJamMessage);
  EXPECT_EQ(reasonKeywords(status), (std::set<QString>{"media-jam", "door-open", "toner-low"}));
  for (const auto& r : status.value("reasons").toArray()) {
    if (r.toObject().value("keyword") == "media-jam") {
      EXPECT_EQ(r.toObject().value("text").toString(),
                "Paper is jammed: open the printer and remove it.");
    }
  }
  struct Expected {
    const char* name;
    int level;
    const char* color;
  };
  const Expected kSupplies[] = {{"Black Toner", 4, "#000000"},
                                {"Cyan Toner", 64, "#00FFFF"},
                                {"Magenta Toner", 41, "#FF00FF"},
                                {"Yellow Toner", 87, "#FFFF00"}};
  const QJsonArray supplies = status.value("supplies").toArray();
  ASSERT_EQ(supplies.size(), 4) << QJsonDocument(status).toJson().toStdString();
  for (int i = 0; i < 4; ++i) {
    const QJsonObject s = supplies[i].toObject();
    EXPECT_EQ(s.value("name").toString().toStdString(), kSupplies[i].name);
    EXPECT_EQ(s.value("level").toInt(-1), kSupplies[i].level);
    EXPECT_EQ(s.value("color").toString().toUpper().toStdString(), kSupplies[i].color);
  }
  // The state report shows the same, and the pop-up the queue's status.
  EXPECT_EQ(state.value("printerStatus").toObject(), status);
  const QJsonArray printers = window.value("printers").toArray();
  ASSERT_FALSE(printers.isEmpty());
  EXPECT_EQ(printers[0].toString().toStdString(),
            std::string(kQueue) + " — Colour laser, Room 3 (stopped: " + kJamMessage + ")");

  // In German the reasons say what to do in German; the printer's own
  // words and names stay as it gave them.
  const QJsonObject german = dialogReports("de_DE.UTF-8").first.value("status").toObject();
  std::set<QString> texts;
  for (const auto& r : german.value("reasons").toArray()) {
    texts.insert(r.toObject().value("text").toString());
  }
  EXPECT_TRUE(texts.count("Papierstau: Öffnen Sie den Drucker und entfernen Sie das Papier."))
      << QJsonDocument(german).toJson().toStdString();
  EXPECT_EQ(german.value("message").toString().toStdString(), kJamMessage);
}

TEST_F(PrinterStatusCups, PrintersReportsEachQueuesMessageAndReasons) {
  const RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray printers =
      parseReport(outputLines(r.out).at(0)).object().value("printers").toArray();
  ASSERT_EQ(printers.size(), 1);
  const QJsonObject office = printers[0].toObject();
  EXPECT_EQ(office.value("message").toString().toStdString(), kJamMessage);
  std::set<QString> reasons;
  for (const auto& v : office.value("reasons").toArray()) reasons.insert(v.toString());
  EXPECT_TRUE(reasons.count("paused")) << r.out;
  EXPECT_EQ(office.value("location").toString(), "Room 3");
}

}  // namespace
}  // namespace ZR_NS::test
