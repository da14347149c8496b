// Printing through a real scheduler: a private cupsd with a ZR450-9 queue
// whose jobs stay queued, a queue of another model (the default) and one
// without a PPD; scripted sessions that change options and submit a file,
// and the job's options as the scheduler recorded them.
#include <gtest/gtest.h>

#include <cups/ppd.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "host/cups/ppd_loading.h"
#include "host/host_run.h"
#include "host/refusing_bundle.h"
#include "platform/os/utf8_text.h"
#include "support/answer_relay.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/sample_pdf.h"
#include "support/small_tmpfs.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Plain";
constexpr const char* kBareQueue = "Bare";
constexpr const char* kKeepingDevice = "file:/dev/null";
constexpr const char* kOtherInfo = "Front desk laser";
constexpr const char* kOtherLocation = "Room 2";

// The tests of a suite share one scheduler and its queues, so a queue added or changed in one test
// is still there for the next. Tests that add their own queue remove it again, as the listing test
// counts exactly three.
class CupsPrint : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() { startScheduler(addQueues); }
  // The ZR450 and the bare queue are paused, so their jobs stay queued as
  // they arrived; the other model's queue is idle and the default.
  static bool addQueues(CupsScheduler& scheduler, std::string* why) {
    // The chain stops at the first step that fails. Its order matters: a queue has to exist before
    // it can be paused, described or made the default. The empty path adds Bare without a PPD.
    return scheduler.addQueue(kQueue, sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, why) &&
           scheduler.pauseQueue(kQueue, why) &&
           scheduler.addQueue(kOtherQueue, sourcePath("tests/fixtures/host/other_model.ppd"),
                              kKeepingDevice, why) &&
           scheduler.describeQueue(kOtherQueue, kOtherInfo, kOtherLocation, why) &&
           scheduler.makeDefault(kOtherQueue, why) &&
           scheduler.addQueue(kBareQueue, "", kKeepingDevice, why) &&
           scheduler.pauseQueue(kBareQueue, why);
  }

  // Every job the scheduler keeps for the queue, waiting or done, as
  // lpstat lists them.
  static size_t jobsOf(const char* queue) {
    // `-W all` adds the finished jobs to the waiting ones; lpstat alone would leave out a job that
    // Plain has already printed. There is one line per job, so the line count is the job count,
    // and tests compare it before and after a run.
    RunResult r =
        runProgram({"/usr/bin/lpstat", "-W", "all", "-o", queue}, scheduler_->clientEnvironment());
    EXPECT_EQ(r.status, 0) << r.err;
    return outputLines(r.out).size();
  }
};

// The keyword of the option's choice at that position in the example PPD.
std::string choiceKeyword(const char* option, int position) {
  // The handle closes the PPD on return, after the keyword has been copied into the string. An
  // unreadable PPD, an unknown option and a position past the last choice all answer ""; a
  // negative position is not checked for and must not be passed.
  platform::PPDHandle ppd(ppdOpenFile(sourcePath("examples/ZR450-9.ppd").c_str()));
  if (!ppd) return {};
  ppd_option_t* o = ppdFindOption(ppd.get(), option);
  return o && position < o->num_choices ? o->choices[position].choice : "";
}

// The whole list comes as one JSON object on one line. The three queues differ so that state,
// default and panel each take both values: idle and stopped, default or not, with the panel or
// without.
TEST_F(CupsPrint, PrintersListsEveryQueueWithItsStateAndPanel) {
  RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const QJsonArray printers = parseReport(lines[0]).object().value("printers").toArray();
  ASSERT_EQ(printers.size(), 3) << r.out;
  struct Expected {
    const char* name;
    const char* state;
    bool isDefault;
    bool panel;
  };
  // The default leads.
  constexpr Expected kExpected[] = {
      {kOtherQueue, "idle", true, false},
      {kBareQueue, "stopped", false, false},
      {kQueue, "stopped", false, true},
  };
  for (int i = 0; i < 3; ++i) {
    const QJsonObject p = printers.at(i).toObject();
    const Expected& e = kExpected[i];
    EXPECT_EQ(p.value("name").toString(), e.name) << i;
    EXPECT_EQ(p.value("state").toString(), e.state) << e.name;
    EXPECT_EQ(p.value("default").toBool(), e.isDefault) << e.name;
    EXPECT_EQ(p.value("panel").toBool(), e.panel) << e.name;
    EXPECT_TRUE(p.value("accepting").toBool()) << e.name;
    // isString also holds for an empty text, so a queue without a description passes, while a
    // member that is left out fails.
    for (const char* member : {"info", "location", "make_model"}) {
      EXPECT_TRUE(p.value(member).isString()) << e.name << " " << member;
    }
  }
  const QJsonObject other = printers.at(0).toObject();
  EXPECT_EQ(other.value("info").toString(), kOtherInfo);
  EXPECT_EQ(other.value("location").toString(), kOtherLocation);
  EXPECT_EQ(other.value("make_model").toString(), "Acme Laser 2");
  EXPECT_EQ(printers.at(2).toObject().value("make_model").toString(), "ZR450-9 Color Laser");
}

// Where the client library finds the user's default queue before it asks
// the scheduler: each place names the ZR450 queue over the scheduler's
// (PRINTER=lp, the old default's name, names none).
struct UserDefaultCase {
  const char* name;
  const char* assignment;     // an environment variable set, when given
  const char* optionsFolder;  // under the case's folder, with "Default ZR450"
  const char* rootVariable;   // names the case's folder, when given
  const char* leader;
};

class PrintersDefault : public CupsPrint, public testing::WithParamInterface<UserDefaultCase> {};

TEST_P(PrintersDefault, MarksTheQueueTheClientLibraryTakesForTheDefault) {
  const UserDefaultCase& c = GetParam();
  const std::string folder = makeTempDir("user-default");
  std::vector<std::string> env = scheduler_->clientEnvironment();
  // A fresh HOME keeps the lpoptions of whoever runs the tests out of the answer. `env` is a copy,
  // so what one case adds does not reach the next.
  env.push_back("HOME=" + folder);
  if (c.assignment) env.emplace_back(c.assignment);
  if (c.optionsFolder) {
    const std::string options = folder + c.optionsFolder;
    // mkdir makes one level, which is enough as both folders sit right under the case's folder.
    // "/.cups" is where the client library looks under HOME, "/root" where it looks once
    // CUPS_SERVERROOT names it.
    ASSERT_EQ(::mkdir(options.c_str(), 0700), 0);
    writeFile(options + "/lpoptions", std::string("Default ") + kQueue + "\n");
  }
  // The variable is given the folder with "/root" added, so a case that sets it needs "/root" as
  // its optionsFolder too, or the lpoptions file would lie where nothing looks.
  if (c.rootVariable) env.push_back(std::string(c.rootVariable) + "=" + folder + "/root");
  RunResult r = runHost({"printers"}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray printers =
      parseReport(outputLines(r.out).at(0)).object().value("printers").toArray();
  ASSERT_FALSE(printers.isEmpty()) << r.out;
  EXPECT_EQ(printers.at(0).toObject().value("name").toString(), c.leader) << r.out;
  for (int i = 0; i < printers.size(); ++i) {
    EXPECT_EQ(printers.at(i).toObject().value("default").toBool(), i == 0) << r.out;
  }
  // As CUPS's own client sees it.
  const RunResult lpstat = runProgram({"/usr/bin/lpstat", "-d"}, env);
  // lpstat runs in the same environment as a check on the table itself: a wrong `leader` fails
  // here even if pde-host agrees with it.
  EXPECT_EQ(lpstat.out, std::string("system default destination: ") + c.leader + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Places, PrintersDefault,
    testing::Values(UserDefaultCase{"none_the_schedulers", nullptr, nullptr, nullptr, kOtherQueue},
                    UserDefaultCase{"LPDEST", "LPDEST=ZR450", nullptr, nullptr, kQueue},
                    UserDefaultCase{"PRINTER", "PRINTER=ZR450", nullptr, nullptr, kQueue},
                    UserDefaultCase{"PRINTER_lp", "PRINTER=lp", nullptr, nullptr, kOtherQueue},
                    UserDefaultCase{"the_users_lpoptions", nullptr, "/.cups", nullptr, kQueue},
                    UserDefaultCase{"the_server_roots_lpoptions", nullptr, "/root",
                                    "CUPS_SERVERROOT", kQueue}),
    caseNameOf(&UserDefaultCase::name));

TEST_F(CupsPrint, PrintersReplacesBytesThatAreNoUTF8AsTheWindowShowsThem) {
  // A description in Latin-1 once went out raw, and a strict JSON reader
  // refused the whole list.
  const std::string info = "end \xe9\xff";
  // 0xFC and 0xFF occur in no UTF-8 text, and 0xE9 opens a three-byte character whose other bytes
  // do not follow.
  const std::string location = "Raum \xfc";
  std::string why;
  ASSERT_TRUE(scheduler_->addQueue("Latin", "", kKeepingDevice, &why)) << why;
  ASSERT_TRUE(scheduler_->describeQueue("Latin", info, location, &why)) << why;
  RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
  // Removed before the first check on the result, since a failed ASSERT returns at once and would
  // leave a fourth queue for the tests that follow.
  scheduler_->removeQueue("Latin", &why);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(platform::isValidUtf8(r.out)) << r.out;
  bool found = false;
  for (const auto& p : parseReport(outputLines(r.out).at(0)).object().value("printers").toArray()) {
    const QJsonObject printer = p.toObject();
    if (printer.value("name") != "Latin") continue;
    found = true;
    // The expected text is made with Qt's own decoder, which puts U+FFFD for bytes it cannot read,
    // so the host has to put the same number of them in the same places.
    EXPECT_EQ(printer.value("info").toString(), QString::fromUtf8(info.c_str()));
    EXPECT_EQ(printer.value("location").toString(), QString::fromUtf8(location.c_str()));
  }
  EXPECT_TRUE(found) << r.out;
}

TEST_F(CupsPrint, PrintersNeverAnswersFromTheCacheForAChangedPPD) {
  std::string why;
  ASSERT_TRUE(
      scheduler_->addQueue("Changing", sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, &why))
      << why;
  // Runs the host afresh for each answer, so what is remembered between two calls cannot come from
  // its memory. ADD_FAILURE is used because ASSERT macros cannot return from a lambda that answers
  // a value.
  const auto panelOf = [&] {
    RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& p :
         parseReport(outputLines(r.out).at(0)).object().value("printers").toArray()) {
      if (p.toObject().value("name") == "Changing") return p.toObject().value("panel").toBool();
    }
    ADD_FAILURE() << "no queue Changing in " << r.out;
    return false;
  };
  // A PPD changed in the second of the answer is not remembered; a second
  // later it is.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(panelOf());
  // Shows that the answer was written down, with the queue's name between tabs. Otherwise the
  // later checks would pass just as well with no cache at work.
  EXPECT_NE(
      readFile(std::string(getenv("XDG_CACHE_HOME")) + "/pde-host/ppd-panels").find("\tChanging\t"),
      std::string::npos)
      << "the PPD's head was not remembered";
  EXPECT_TRUE(panelOf()) << "the remembered answer differs";
  // Adding a queue under a name in use replaces its PPD. The model changes from ZR450-9 to
  // another, so the right answer turns from true to false and a stale one is easy to see.
  ASSERT_TRUE(scheduler_->addQueue("Changing", sourcePath("tests/fixtures/host/other_model.ppd"),
                                   kKeepingDevice, &why))
      << why;
  EXPECT_FALSE(panelOf()) << "the cache hid the new PPD";
  scheduler_->removeQueue("Changing", &why);
}

TEST_F(CupsPrint, PrintersAsksNothingOfAQueueWhoseConfigurationIsUnchanged) {
  std::string why;
  ASSERT_TRUE(
      scheduler_->addQueue("Steady", sourcePath("examples/ZR450-9.ppd"), kKeepingDevice, &why))
      << why;
  const auto reportOf = [&]() -> std::optional<QJsonObject> {
    RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& p :
         parseReport(outputLines(r.out).at(0)).object().value("printers").toArray()) {
      if (p.toObject().value("name") == "Steady") return p.toObject();
    }
    ADD_FAILURE() << "no queue Steady in " << r.out;
    return std::nullopt;
  };
  // A second after the change, so that its time is remembered.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(reportOf().value_or(QJsonObject()).value("panel").toBool());
  // The scheduler would now answer "not found" for the PPD, were it asked;
  // the queue's configuration time has not moved, so it is not asked.
  const std::string served = scheduler_->ppdPath("Steady");
  const std::string kept = readFile(served);
  ASSERT_FALSE(kept.empty()) << "no PPD at " << served;
  ASSERT_EQ(::unlink(served.c_str()), 0);
  EXPECT_TRUE(reportOf().value_or(QJsonObject()).value("panel").toBool())
      << "the unchanged queue's PPD was asked for";
  // A change of the queue's settings asks again: the scheduler says "not
  // found" now, and the queue has no panel.
  ASSERT_TRUE(scheduler_->describeQueue("Steady", "moved", "Room 3", &why)) << why;
  EXPECT_FALSE(reportOf().value_or(QJsonObject()).value("panel").toBool())
      << "a changed queue was answered from the cache";
  writeFile(served, kept);
  scheduler_->removeQueue("Steady", &why);
}

TEST_F(CupsPrint, PrintersReadsNoCacheThatIsNoRegularFile) {
  // A FIFO in the cache's place held the report up for ever.
  const std::string cache = makeTempDir("fifo-cache");
  ASSERT_EQ(mkdir((cache + "/pde-host").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((cache + "/pde-host/ppd-panels").c_str(), 0600), 0);
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.push_back("XDG_CACHE_HOME=" + cache);
  std::vector<std::string> argv{"/usr/bin/timeout", "20", pdeHostPath(), "printers"};
  const RunResult r = runProgram(argv, env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the cache file " + cache + "/pde-host/ppd-panels is not a regular file"),
            std::string::npos)
      << r.err;
  bool served = false;
  for (const auto& p : parseReport(outputLines(r.out).at(0)).object().value("printers").toArray()) {
    if (p.toObject().value("name") == kQueue) served = p.toObject().value("panel").toBool();
  }
  EXPECT_TRUE(served) << r.out;
}

TEST_F(CupsPrint, ALostAnswerToThePrintJobSaysTheJobMayHaveBeenQueued) {
  // A relay passes the whole Print-Job request and cuts the scheduler's
  // answer after 20 bytes: the job is queued, and was reported refused.
  const std::string server = scheduler_->server();
  const std::string file = makeTempDir("lost-answer") + "/lost-answer-job.pdf";
  writeFile(file, readFile(sourcePath("examples/test.pdf")));
  AnswerRelay relay(std::stoi(server.substr(server.rfind(':') + 1)),
                    AnswerSpoiling{0, std::chrono::milliseconds(10), "lost-answer-job.pdf", 20});
  ASSERT_TRUE(relay.listening());
  const size_t before = jobsOf(kQueue);
  const RunResult r =
      runHost({"--printer", kQueue, "run", "submit " + file}, {"CUPS_SERVER=" + relay.server()});
  EXPECT_EQ(relay.cuts(), 1);
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_EQ(jobsOf(kQueue), before + 1) << "the job did not reach the queue";
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the job may have been queued"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(\"lost-answer-job.pdf\", pending)"), std::string::npos) << r.err;
}

// The dialog's mnemonics through `key` in a scripted dialog, where no
// window manager makes the window active: they did nothing, while a
// person's Alt+P printed.
struct MnemonicCase {
  const char* name;
  const char* key;
  const char* then;  // a step after the key's, "" for none
  // What the key did, from the run and the case's home.
  bool (*done)(const RunResult& r, const std::string& home, std::string* why);
};

const MnemonicCase kMnemonicCases[] = {
    // The key's step is the last: the run ends once it is done.
    {"print", "Alt+P", "",
     [](const RunResult& r, const std::string&, std::string* why) {
       *why = r.out;
       return r.out.find("printed ") != std::string::npos;
     }},
    {"save_as_defaults", "Alt+S", "",
     [](const RunResult&, const std::string& home, std::string* why) {
       *why = readFile(home + "/.cups/lpoptions");
       return why->find(std::string("Dest ") + kQueue) != std::string::npos;
     }},
    {"cancel", "Alt+A", "window",
     [](const RunResult& r, const std::string&, std::string* why) {
       *why = r.out;
       const auto lines = outputLines(r.out);
       // Closed: the run ends there, or the window says it is gone.
       return r.out.find("printed ") == std::string::npos &&
              (lines.empty() || !parseReport(lines.back()).object().value("shown").toBool(true));
     }},
};

class DialogMnemonic : public CupsPrint, public testing::WithParamInterface<MnemonicCase> {};

TEST_P(DialogMnemonic, KeyStepPressesTheButtonAsAPersonDoes) {
  const MnemonicCase& c = GetParam();
  const std::string home = makeTempDir("mnemonic-home");
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.insert(env.end(), {"HOME=" + home, "ZR450_HOME=" + home});
  std::vector<std::string> args{"--printer", kQueue,
                                "--file",    sourcePath("examples/test.pdf"),
                                "dialog",    std::string("key ") + c.key};
  if (*c.then) args.push_back(c.then);
  const RunResult r = runHost(args, env);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string why;
  EXPECT_TRUE(c.done(r, home, &why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogMnemonic, testing::ValuesIn(kMnemonicCases),
                         caseNameOf(&MnemonicCase::name));

// The reader before this one kept the first *Product (libcups the last) and
// cached that answer: such an answer is not taken from an old cache.
TEST_F(CupsPrint, PrintersAnswersAsTheDialogForAPPDWithTwoProductsWhateverAnOldCacheSays) {
  const std::string dir = makeTempDir("two-products");
  std::string text = readFile(sourcePath("tests/fixtures/host/other_model.ppd"));
  text.insert(text.find("*PSVersion"), "*Product: \"(ZR450-9)\"\n");
  writeFile(dir + "/two.ppd", text);
  std::string why;
  ASSERT_TRUE(scheduler_->addQueue("TwoProducts", dir + "/two.ppd", kKeepingDevice, &why)) << why;
  // What the old reader answered, remembered as of a time after the PPD's.
  const std::string cache = std::string(getenv("XDG_CACHE_HOME")) + "/pde-host";
  std::filesystem::create_directories(cache);
  writeFile(cache + "/ppd-panels", "pde-host ppd-panels 1\n" + scheduler_->server() +
                                       "\tTwoProducts\t" + std::to_string(time(nullptr) + 60) +
                                       "\t0\n");
  RunResult r = runHost({"printers"}, scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  bool found = false;
  for (const auto& p : parseReport(outputLines(r.out).at(0)).object().value("printers").toArray()) {
    if (p.toObject().value("name") != "TwoProducts") continue;
    found = true;
    EXPECT_TRUE(p.toObject().value("panel").toBool()) << r.out;
  }
  EXPECT_TRUE(found) << r.out;
  scheduler_->removeQueue("TwoProducts", &why);
}

// This suite has a name of its own, as googletest does not let TEST and TEST_F share one. No
// scheduler is started here: nothing listens on the port, so the connection fails.
TEST(CupsPrintWithoutScheduler, PrintersSaysThereIsNoScheduler) {
  const std::string server = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  RunResult r = runHost({"printers"}, {"CUPS_SERVER=" + server});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no print scheduler at " + server), std::string::npos) << r.err;
}

// A change made to the panel before it was shown: submit showed and
// restored the panel over it, and the job carried the old value.
struct UnshownChangeCase {
  const char* name;
  const char* step;
  const char* option;
  std::string (*expected)();
};

const UnshownChangeCase kUnshownChangeCases[] = {
    {"check", "check check_ColorAsGrayscale 1", "VXColorAsGray",
     [] { return std::string("True"); }},
    {"select", "select menu_Brightness 4", "VXBrightness",
     [] { return choiceKeyword("VXBrightness", 4); }},
};

class ChangeBeforeTheView : public CupsPrint,
                            public testing::WithParamInterface<UnshownChangeCase> {};

TEST_P(ChangeBeforeTheView, ReachesTheJob) {
  const UnshownChangeCase& c = GetParam();
  const RunResult r =
      runHost({"--printer", kQueue, "run", c.step, "submit " + sourcePath("examples/test.pdf")},
              scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject report = parseReport(outputLines(r.out).at(0)).object();
  const int job = report.value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  const std::string expected = c.expected();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(report.value("options").toObject().value(c.option).toString().toStdString(), expected)
      << r.out;
  std::string error;
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(recorded.count(c.option)) << "the scheduler kept no " << c.option;
  // The scheduler keeps a boolean as IPP writes it ("true").
  EXPECT_EQ(QString::fromStdString(recorded.at(c.option)).toLower(),
            QString::fromStdString(expected).toLower());
}

INSTANTIATE_TEST_SUITE_P(Steps, ChangeBeforeTheView, testing::ValuesIn(kUnshownChangeCases),
                         caseNameOf(&UnshownChangeCase::name));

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
  // The script does not touch this option, so its presence shows that the panel's other options
  // travel too, not just the changed ones.
  EXPECT_TRUE(recorded.count("VXQuickColor"));
}

TEST_F(CupsPrint, WrongTypedModelEntryStillSendsTheWindowsChoice) {
  // A restored plain VXBrightness beside a model entry (or printer entry)
  // that is no dictionary once travelled with the job, stale, while the
  // window and the summary showed the user's choice.
  struct Damaged {
    const char* what;
    // Plist XML that is pasted in as the value of the key ZR450-9Mono, so it has to be one
    // complete element.
    const char* modelEntry;
  };
  // The two break the look-up at different depths: the first at the model's entry, the second one
  // level down, at the entry filed under the queue name.
  constexpr Damaged kDamaged[] = {
      {"the model entry is a string", "<string>oops</string>"},
      {"the printer entry is a string", "<dict><key>ZR450</key><string>oops</string></dict>"},
  };
  const std::string plus1 = choiceKeyword("VXBrightness", 3);
  // Three values are in play: Plus2 as the stale entry in the file, Normal as the printer's
  // default and Plus1 at position 3 as the script's choice. As they differ, Plus1 in the recorded
  // job can come from the choice alone. This line stops the test if the PPD's order ever changes.
  ASSERT_EQ(plus1, "Plus1");
  for (const Damaged& d : kDamaged) {
    SCOPED_TRACE(d.what);
    const std::string settings = makeTempDir("damaged") + "/settings.plist";
    writeFile(settings, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                    "<key>VXBrightness</key><string>Plus2</string>"
                                    "<key>ZR450-9Mono</key>") +
                            d.modelEntry + "</dict></plist>");
    RunResult r = runHost({"--printer", kQueue, "--settings", settings, "run", "view", "restore",
                           "select menu_Brightness 3", "submit " + sourcePath("examples/test.pdf")},
                          scheduler_->clientEnvironment());
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject report = parseReport(outputLines(r.out).at(0)).object();
    const int job = report.value("job").toInt();
    ASSERT_GT(job, 0) << r.out;
    std::string error;
    const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(recorded.count("VXBrightness")) << "the scheduler kept no VXBrightness";
    EXPECT_EQ(recorded.at("VXBrightness"), plus1);
  }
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

// The recorded value of a job attribute, "" when the scheduler kept none.
std::string attribute(const std::map<std::string, std::string>& recorded, const char* name) {
  const auto it = recorded.find(name);
  return it == recorded.end() ? "" : it->second;
}

// Everything the scheduler kept, for a failure message.
std::string dump(const std::map<std::string, std::string>& recorded) {
  std::string out;
  for (const auto& [name, value] : recorded) out += name + "=" + value + "\n";
  return out;
}

TEST_F(CupsPrint, SubmitAloneSendsTheRestoredSettings) {
  // Without view and restore steps the job once carried each pop-up's
  // first choice (brightness -2) instead of the printer's defaults.
  RunResult r = runHost({"--printer", kQueue, "run", "submit " + sourcePath("examples/test.pdf")},
                        scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const int job = parseReport(outputLines(r.out).at(0)).object().value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  std::string error;
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(attribute(recorded, "VXBrightness"), "Normal") << dump(recorded);
}

// A PDF of six pages, for the page ranges: they are chosen in the file the
// job sends, which keeps the file's name.
std::string sixPagePdf() {
  const std::string path = makeTempDir("six-pages") + "/six.pdf";
  writeFile(path, labelledPagesPdf(6));
  return path;
}

TEST_F(CupsPrint, JobToTheZR450QueueCarriesTheDialogsOptionsAndThePanels) {
  RunResult r =
      runHost({"--printer", kQueue, "run", "view", "restore", "select menu_Brightness 1",
               "type dialog_copies 3", "type dialog_pages 1-3, 5", "select dialog_orientation 1",
               "select dialog_paperSize 1", "state", "save", "submit " + sixPagePdf()},
              scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const QJsonObject outlets = parseReport(lines[0]).object().value("outlets").toObject();
  const QJsonObject paper = outlets.value("dialog_paperSize").toObject();
  EXPECT_EQ(paper.value("items").toArray(), QJsonArray({"A4", "US Letter"}));
  // The ZR450-9's PPD has no Duplex option: one-sided only.
  const QJsonObject duplex = outlets.value("dialog_duplex").toObject();
  EXPECT_FALSE(duplex.value("enabled").toBool());
  EXPECT_EQ(duplex.value("items").toArray(), QJsonArray({"One-sided"}));
  EXPECT_EQ(outlets.value("dialog_copies").toObject().value("value").toInt(), 3);
  EXPECT_TRUE(outlets.value("dialog_pages").toObject().value("acceptable").toBool());

  const QJsonObject report = parseReport(lines[1]).object();
  const int job = report.value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  // The queue is paused: the job waits, and the user is told so.
  EXPECT_EQ(report.value("state").toString(), "stopped");
  EXPECT_NE(report.value("notice").toString().indexOf("waits"), -1) << lines[1];

  std::string error;
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(attribute(recorded, "copies"), "3") << dump(recorded);
  // The pages are the file's: the filters would count page-ranges in sheets.
  EXPECT_EQ(attribute(recorded, "page-ranges"), "") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "job-name"), "six.pdf") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "orientation-requested"), "landscape") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "PageSize"), "Letter") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "VXBrightness"), choiceKeyword("VXBrightness", 1));
  EXPECT_EQ(attribute(recorded, "Duplex"), "") << dump(recorded);
}

TEST_F(CupsPrint, JobToAnotherModelsQueueCarriesTheDialogsOptionsWithoutThePanels) {
  // Settings of an earlier ZR450-9 session must not leak onto this printer.
  const std::string settings = makeTempDir("other") + "/settings.plist";
  writeFile(settings, readFile(sourcePath("examples/sample-settings.plist")));
  RunResult r =
      runHost({"--settings", settings, "--printer", kOtherQueue, "run", "state",
               "select dialog_duplex 1", "select dialog_paperSize 1", "type dialog_pages 2",
               "select dialog_orientation 1", "type dialog_copies 2", "submit " + sixPagePdf()},
              scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const QJsonObject outlets = parseReport(lines[0]).object().value("outlets").toObject();
  EXPECT_FALSE(outlets.contains("menu_QuickColor")) << "a panel was opened for another model";
  EXPECT_EQ(outlets.value("dialog_duplex").toObject().value("items").toArray(),
            QJsonArray({"One-sided", "Long edge", "Short edge"}));
  EXPECT_EQ(outlets.value("dialog_paperSize").toObject().value("selected").toInt(), 0)
      << "the PPD's default paper is Letter, its first choice";

  const QJsonObject report = parseReport(lines[1]).object();
  const int job = report.value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  EXPECT_FALSE(report.contains("notice")) << lines[1];
  std::string error;
  const auto recorded = scheduler_->jobAttributes(kOtherQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(attribute(recorded, "copies"), "2") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "page-ranges"), "") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "orientation-requested"), "landscape") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "PageSize"), "Legal") << dump(recorded);
  EXPECT_EQ(attribute(recorded, "Duplex"), "DuplexNoTumble") << dump(recorded);
  for (const auto& [name, value] : recorded) {
    EXPECT_FALSE(name.starts_with("VX")) << name << " reached another model's queue";
  }
}

TEST_F(CupsPrint, QueueWithoutAPPDPrintsWithoutThePanel) {
  RunResult r = runHost({"--printer", kBareQueue, "run", "state", "type dialog_copies 4",
                         "submit " + sourcePath("examples/test.pdf")},
                        scheduler_->clientEnvironment());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const int job = parseReport(lines[1]).object().value("job").toInt();
  ASSERT_GT(job, 0) << r.out;
  std::string error;
  const auto recorded = scheduler_->jobAttributes(kBareQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  // copies is a job attribute of the print protocol, not a PPD option, so it can be sent to a
  // queue that has no PPD.
  EXPECT_EQ(attribute(recorded, "copies"), "4") << dump(recorded);
}

TEST_F(CupsPrint, AFileThatCannotBeReadIsNamedAndNoJobIsSent) {
  const std::string dir = makeTempDir("unreadable");
  struct Case {
    const char* what;
    std::string file;
  };
  // The first name has blanks in it, so the check on the message also shows that the step takes
  // all the text after "submit " as one path. The FIFO is made below through kCases[2] and has to
  // keep that place.
  const Case kCases[] = {
      {"a missing file", dir + "/no such file.pdf"},
      {"a folder", dir},
      {"a FIFO", dir + "/fifo"},
  };
  // Opening a FIFO for reading normally waits for a writer, and none comes here: a host that
  // simply opened the file would hang instead of failing.
  ASSERT_EQ(mkfifo(kCases[2].file.c_str(), 0600), 0);
  // Counted, not looked up by number: job numbers run across the queues and
  // the tests before this one in the same scheduler.
  const size_t jobsBefore = jobsOf(kOtherQueue);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunResult r = runHost({"--printer", kOtherQueue, "run", "submit " + c.file},
                          scheduler_->clientEnvironment());
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
  EXPECT_EQ(jobsOf(kOtherQueue), jobsBefore) << "a job reached the queue";
}

// A PDF locked with a user password (or damaged past repair) was accepted as
// a job, reported as processing, and then failed in the scheduler's filter
// ("invalid password") where nobody saw it. Now it is refused before a job
// is made, saying why and what to do; a PDF with an owner password alone
// opens without one and prints.
TEST_F(CupsPrint, APdfTheFiltersCannotOpenIsRefusedWithWhyAndWhatToDo) {
  const std::string dir = makeTempDir("unprintable");
  const std::string test = sourcePath("examples/test.pdf");
  const std::string locked = dir + "/locked.pdf", ownerOnly = dir + "/owner only.pdf";
  for (const auto& [file, user] : {std::pair{locked, true}, std::pair{ownerOnly, false}}) {
    std::vector<std::string> gs{"/usr/bin/gs",
                                "-q",
                                "-dSAFER",
                                "-sDEVICE=pdfwrite",
                                "-sOwnerPassword=owner",
                                "-dEncryptionR=3",
                                "-dKeyLength=128",
                                "-o",
                                file};
    if (user) gs.insert(gs.end() - 2, "-sUserPassword=secret");
    gs.push_back(test);
    const RunResult made = runProgram(gs);
    ASSERT_EQ(made.status, 0) << made.err;
  }
  const std::string damaged = dir + "/damaged.pdf", damagedAfterLines = dir + "/lines.pdf";
  writeFile(damaged, "%PDF-1.4\nno objects here\n%%EOF\n");
  // The scheduler types a file as PDF after leading line ends too.
  writeFile(damagedAfterLines, "\r\n\n%PDF-1.7\ngarbage\n");
  struct Case {
    const char* what;
    std::string file;
    const char* locale;
    std::vector<std::string> said;  // empty: it prints
  };
  const Case kCases[] = {
      {"a user password",
       locked,
       "C",
       {"The file “locked.pdf” is locked with a password",
        "save a copy without the password and print that."}},
      {"a user password, in German",
       locked,
       "de_DE.UTF-8",
       {"Die Datei „locked.pdf“ ist mit einem Kennwort geschützt"}},
      {"no objects",
       damaged,
       "C",
       {"The file “damaged.pdf” is damaged, and the printer cannot read it.",
        "unable to find trailer dictionary", dir + "/damaged.pdf"}},
      {"garbage after line ends", damagedAfterLines, "C", {"“lines.pdf” is damaged"}},
      {"an owner password alone", ownerOnly, "C", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const size_t jobsBefore = jobsOf(kBareQueue);
    std::vector<std::string> env = scheduler_->clientEnvironment();
    env.insert(env.end(), {std::string("LANG=") + c.locale, "LC_ALL=", "LC_MESSAGES="});
    RunResult r = runHost({"--printer", kBareQueue, "run", "submit " + c.file}, env);
    if (c.said.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(jobsOf(kBareQueue), jobsBefore + 1);
      continue;
    }
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    for (const std::string& words : c.said)
      EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
    EXPECT_EQ(jobsOf(kBareQueue), jobsBefore) << "a job reached the queue";
  }
}

// A PDF whose chosen pages cannot be written into the file the job sends
// says so, and no job is made: none of its pages chosen, a damaged file,
// a full temporary folder.
TEST_F(CupsPrint, ChosenPagesThatCannotBePreparedAreNamedAndNoJobIsSent) {
  const std::string dir = makeTempDir("chosen-pages");
  const std::string six = dir + "/six.pdf", damaged = dir + "/damaged.pdf";
  const std::string heavy = dir + "/heavy.pdf";
  writeFile(six, labelledPagesPdf(6));
  writeFile(damaged, "%PDF-1.4\nnot a PDF at all\n");
  // Pages of 100 KB each: the queue's PPD fits in the small temporary
  // folder, three of its pages do not.
  writeFile(heavy, labelledPagesPdf(6, 595, 842, 100 * 1024));
  SmallTmpfs small;
  std::string whyNotMounted;
  const bool mounted = small.mount("size=128k,nr_inodes=64", &whyNotMounted);
  struct Case {
    const char* what;
    std::string file;
    const char* pages;
    std::string temporary;  // TMPDIR, "" for the suite's
    const char* said;
  };
  std::vector<Case> cases{
      {"no page of the file chosen", six, "7-9", "", "None of the file's 6 pages"},
      // Refused before its pages are chosen: the filters could not open it.
      {"a damaged PDF", damaged, "1", "", "is damaged, and the printer cannot read it"},
  };
  if (mounted) {
    cases.push_back(
        {"a full temporary folder", heavy, "1-3", small.path(), "cannot be prepared for printing"});
  } else {
    std::cerr << "a full temporary folder not tried: " << whyNotMounted << std::endl;
  }
  const size_t jobsBefore = jobsOf(kOtherQueue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> env = scheduler_->clientEnvironment();
    if (!c.temporary.empty()) env.push_back("TMPDIR=" + c.temporary);
    const RunResult r = runHost({"--printer", kOtherQueue, "run",
                                 std::string("type dialog_pages ") + c.pages, "submit " + c.file},
                                env);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  EXPECT_EQ(jobsOf(kOtherQueue), jobsBefore) << "a job reached the queue";
}

TEST_F(CupsPrint, ARefusedJobQuotesTheScheduler) {
  std::string why;
  // Nothing in this test lets Plain accept jobs again, so the tests that submit to it stand before
  // this one.
  ASSERT_TRUE(scheduler_->rejectJobs(kOtherQueue, "toner being refilled", &why)) << why;
  RunResult r =
      runHost({"--printer", kOtherQueue, "run", "submit " + sourcePath("examples/test.pdf")},
              scheduler_->clientEnvironment());
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  // The searched text ends with an opening quote mark: what follows has to be the scheduler's own
  // words, and the next check looks for a part of them.
  EXPECT_NE(r.err.find("refused the job for " + std::string(kOtherQueue) + ": \""),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("not accepting jobs"), std::string::npos) << r.err;

  RunResult listed = runHost({"printers"}, scheduler_->clientEnvironment());
  ASSERT_EQ(listed.status, 0) << listed.err;
  const QJsonArray printers =
      parseReport(outputLines(listed.out).at(0)).object().value("printers").toArray();
  for (const auto& p : printers) {
    const QJsonObject printer = p.toObject();
    EXPECT_EQ(printer.value("accepting").toBool(), printer.value("name") != kOtherQueue)
        << printer.value("name").toString().toStdString();
  }
}

TEST(CupsPrintWithoutScheduler, PrintingSaysTheSchedulerCannotBeReached) {
  // The PPD file is there: the message must not read as if it were missing.
  const std::string server = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  const std::string file = sourcePath("examples/test.pdf");
  // With --ppd the session opens without asking a scheduler, so view, restore and save go through
  // and the failure comes at the submit. With --printer, as in the next test, even `state` fails.
  RunResult r = runHost({"--ppd", sourcePath("examples/ZR450-9.ppd"), "run", "view", "restore",
                         "save", "submit " + file},
                        {"CUPS_SERVER=" + server});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("the print scheduler at " + server + " cannot be reached"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("No such file"), std::string::npos) << r.err;
}

TEST(CupsPrintWithoutScheduler, AQueueCannotBeOpened) {
  const std::string server = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  RunResult r = runHost({"--printer", kQueue, "run", "state"}, {"CUPS_SERVER=" + server});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no print scheduler at " + server), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(kQueue), std::string::npos) << r.err;
}

struct RefusalCase {
  const char* name;
  const char* refused;  // the host call the panel answers no to
  std::vector<std::string> steps;
  const char* said;  // what the host makes of it
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// A case's `refused` names the call and not the step, and the two can differ: the reset step
// restores, and a submit saves before it sends. That is why "reset" goes with "restore" and the
// last case has no save step of its own.
std::vector<RefusalCase> refusalCases() {
  const std::string submit = "submit " + sourcePath("examples/test.pdf");
  return {{"the restore step", "restore", {"view", "restore"}, "could not restore its values: "},
          {"the save step", "save", {"view", "restore", "save"}, "could not save its values: "},
          {"the print step", "print", {"view", "restore", "print"}, "stopped the print"},
          {"the reset step", "restore", {"view", "reset"}, "could not restore its values: "},
          {"a submit whose save is refused",
           "save",
           {"view", "restore", submit},
           "could not save its values: "}};
}

class RefusingPanelSteps : public CupsPrint, public testing::WithParamInterface<RefusalCase> {};

// The host dropped the answers of restore and save (and of shouldPrint in
// the print step): a panel that refused was reported as done, and a job
// went out with settings the panel had not stored.
TEST_P(RefusingPanelSteps, ThePanelsNoFailsTheStepWithItsWords) {
  const RefusalCase& c = GetParam();
  const size_t jobsBefore = jobsOf(kQueue);
  // --bundle puts the refusing panel in place, and the variable added below tells it which call to
  // refuse. In the last case the steps are view, restore and submit with "save" refused, and the
  // message has to hold "the panel Color Options could not save its values: " and the panel's
  // words.
  std::vector<std::string> args{"--bundle", refusingBundlePath(), "--printer", kQueue, "run"};
  args.insert(args.end(), c.steps.begin(), c.steps.end());
  std::vector<std::string> env = scheduler_->clientEnvironment();
  env.push_back(std::string(kRefusedCallsVariable) + "=" + c.refused);
  RunResult r = runHost(args, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(std::string("the panel Color Options ") + c.said), std::string::npos)
      << r.err;
  // The message expected for print has no part for the panel's words, unlike the others, whose
  // text ends in a colon.
  if (std::string(c.refused) != "print") {
    EXPECT_NE(r.err.find(refusalWords(c.refused)), std::string::npos) << r.err;
  }
  // The queue is paused and jobsOf counts finished jobs too, so a job sent by mistake could not
  // slip out of the count.
  EXPECT_EQ(jobsOf(kQueue), jobsBefore) << "a job reached the queue";
}

INSTANTIATE_TEST_SUITE_P(Host, RefusingPanelSteps, testing::ValuesIn(refusalCases()),
                         caseNameOf(&RefusalCase::name));

TEST_F(CupsPrint, PanelStepsOnAnotherModelSayWhyThereIsNoPanel) {
  // The same queue takes `state` and `submit` in an earlier test without a panel; it is the panel
  // step `view` that fails.
  RunResult r = runHost({"--printer", kOtherQueue, "run", "view"}, scheduler_->clientEnvironment());
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no Color Options panel"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
