// pde-host end to end: the built host loads the built bundle and drives the
// panel on the example PPD.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <vector>

#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/panel_keywords.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Runs the built host as a separate process and judges it by its exit status, its two output
// streams and the files it leaves. Steps run in the order given, and the reporting ones each print
// one JSON line, which the tests parse and look up by outlet name. Tables cover the profile
// window's entry fields and the command lines that must fail. The remaining tests deal with what
// reaches beyond one run: settings files, a full disk, loaded libraries and a machine without a
// display.
QJsonObject outletsOf(const QJsonObject& state) {
  return state.value("outlets").toObject();
}

TEST(PdeHostRun, ViewStateScreenshotReportsBothFacesAndWritesAPicture) {
  const std::string png = makeTempDir("shot") + "/panel.png";
  RunResult r = runHost({"run", "view", "willShow", "state", "screenshot " + png});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  // Of the four steps only state prints. The screenshot goes to its file.
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const QJsonDocument doc = parseReport(lines[0]);
  ASSERT_TRUE(doc.isObject()) << lines[0];
  const QJsonObject state = doc.object();
  EXPECT_EQ(state.value("face").toString(), "onColorView");
  EXPECT_TRUE(state.value("window").isNull());
  const QJsonObject outlets = outletsOf(state);
  struct Expected {
    const char* outlet;
    const char* kind;
  };
  // Outlets of the Color Options face, then of the advanced face.
  constexpr Expected kExpected[] = {
      {"menu_QuickColor", "popup"},
      {"check_GlossyMode", "checkbox"},
      {"text_QuickColor", "label"},
      {"button_AdvanceColorOptions", "button"},
      {"menu_iRGBSource", "popup"},
      {"menu_sSimulationProfile", "popup"},
      {"tab_SwitchVew", "tabview"},
      {"button_ManageProfile", "button"},
      {"button_HideAdvancedOptions", "button"},
  };
  for (const auto& e : kExpected) {
    // Stops at a missing outlet by name, which would otherwise show up only as an empty kind.
    ASSERT_TRUE(outlets.contains(e.outlet)) << e.outlet;
    EXPECT_EQ(outlets.value(e.outlet).toObject().value("kind").toString(), e.kind) << e.outlet;
  }
  // Qt gives inner widgets of its own names that begin with qt_. Neither those nor pdehost_ names
  // may appear in the report as outlets.
  for (const QString& name : outlets.keys()) {
    EXPECT_FALSE(name.startsWith("pdehost_") || name.startsWith("qt_")) << name.toStdString();
  }
  const QJsonObject quick = outlets.value("menu_QuickColor").toObject();
  EXPECT_EQ(quick.value("items").toArray().size(), 4);
  // A PNG file begins with these four bytes. The hex escape ends before the P because P is no hex
  // digit.
  EXPECT_EQ(readFile(png).substr(0, 4), "\x89PNG");
}

TEST(PdeHostRun, KeysAreTheTwentySevenKeywordsInOrder) {
  RunResult r = runHost({"run", "keys"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray keys = parseReport(outputLines(r.out).at(0)).array();
  const std::vector<std::string> expected = panelKeywords();
  // Checked before the loop, so that a surplus keyword at the end of the report is noticed too.
  // The loop then compares by position, and a changed order fails.
  ASSERT_EQ(keys.size(), int(expected.size())) << r.out;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(keys.at(int(i)).toString().toStdString(), expected[i]) << i;
  }
}

TEST(PdeHostRun, SummaryKeepsItsDisplayOrderAndItems) {
  RunResult r = runHost({"run", "view", "restore", "summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject summary = parseReport(outputLines(r.out).at(0)).object();
  const QJsonArray order = summary.value("order").toArray();
  const QJsonObject items = summary.value("items").toObject();
  // With an empty order the loop below would check nothing and pass.
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.at(0).toString(), "Quick Color");
  for (const auto& name : order)
    EXPECT_TRUE(items.contains(name.toString())) << name.toString().toStdString();
  // The order is reported in its own field and must not turn up again as a summary item.
  EXPECT_FALSE(items.contains("Summary Display Order"));
}

TEST(PdeHostRun, SettingsFileCarriesChoicesIntoTheNextProcess) {
  const std::string settings = makeTempDir("settings") + "/print-settings.plist";
  // The two processes share nothing but this file. The first one only saves, so it has nothing to
  // print.
  RunResult first = runHost({"--settings", settings, "run", "view", "restore",
                             "select menu_iHalftone 2", "check check_GlossyMode 1", "save"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.out.empty());

  RunResult second =
      runHost({"--settings", settings, "run", "view", "restore", "state", "settings"});
  ASSERT_EQ(second.status, 0) << second.err;
  const auto lines = outputLines(second.out);
  ASSERT_EQ(lines.size(), 2u);
  const QJsonObject outlets = outletsOf(parseReport(lines[0]).object());
  EXPECT_EQ(outlets.value("menu_iHalftone").toObject().value("selected").toInt(), 2);
  EXPECT_EQ(outlets.value("check_GlossyMode").toObject().value("state").toInt(), 1);

  const QJsonObject store = parseReport(lines[1]).object();
  // The store holds the choices twice: nested under these two names, and again at its top level.
  const QJsonObject printer = store.value("ZR450-9Mono").toObject().value("ZR450-9").toObject();
  // An empty object would let the loop below pass without comparing anything.
  ASSERT_FALSE(printer.isEmpty()) << lines[1];
  EXPECT_TRUE(printer.contains("VXImageHalftone"));
  for (auto it = printer.begin(); it != printer.end(); ++it) {
    // Every nested choice must have the same value at the top level. A change that writes only one
    // of the two places fails here.
    EXPECT_EQ(store.value(it.key()), it.value()) << it.key().toStdString();
  }
}

// The click on button_ManageProfile opens a modal window while the script is still running, so the
// steps after it have to be carried out inside that window. The first report must show the window
// and its table. The second, after Cancel, must show neither and be back on the advanced face.
TEST(PdeHostRun, StepsRunInsideTheModalWindowAStepOpened) {
  RunResult r =
      runHost({"--device-uri", "usb://x", "run", "view", "restore", "select menu_QuickColor 3",
               "click button_AdvanceColorOptions", "click button_ManageProfile", "state",
               "click profileWindowCancel", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const QJsonObject inside = parseReport(lines[0]).object();
  EXPECT_TRUE(inside.value("window").isObject()) << lines[0];
  EXPECT_TRUE(outletsOf(inside).contains("_profileTableView"));
  EXPECT_EQ(outletsOf(inside).value("_profileTableView").toObject().value("kind").toString(),
            "table");
  const QJsonObject after = parseReport(lines[1]).object();
  EXPECT_TRUE(after.value("window").isNull()) << lines[1];
  EXPECT_EQ(after.value("face").toString(), "onAdvancedView");
  EXPECT_FALSE(outletsOf(after).contains("_profileTableView"));
}

// Steps that fill the profile window's entry fields, and what a field then
// shows.
struct EntryCase {
  const char* what;
  std::vector<std::string> steps;
  const char* field;
  const char* text;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.what;
}

class PdeHostEntry : public ::testing::TestWithParam<EntryCase> {};

// The fixed steps lead to the profile window and add an entry before the case's own steps run. The
// state is taken while the window is still open, since its fields are gone from the report after
// Cancel.
TEST_P(PdeHostEntry, FieldShowsWhatTheUserEntered) {
  const EntryCase& c = GetParam();
  std::vector<std::string> args{"--device-uri",
                                "usb://x",
                                "run",
                                "view",
                                "restore",
                                "select menu_QuickColor 3",
                                "click button_AdvanceColorOptions",
                                "click button_ManageProfile",
                                "click _addButton"};
  args.insert(args.end(), c.steps.begin(), c.steps.end());
  args.insert(args.end(), {"state", "click profileWindowCancel"});
  RunResult r = runHost(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // at throws when the host printed nothing, so the test fails instead of reading past the end.
  const QJsonObject outlets = outletsOf(parseReport(outputLines(r.out).at(0)).object());
  EXPECT_EQ(outlets.value(c.field).toObject().value("text").toString().toStdString(), c.text);
}

std::string profileFixture() {
  return sourcePath("tests/fixtures/host/PROOF.ICC");
}

// Typing into the file name field drops the blank and the colon, so "my file:1.icc" becomes
// "myfile1.icc", while the name field keeps its blanks. The choose-file step comes before the
// click because the answer has to be ready when the open panel appears. A "-" stands for
// cancelling, which must leave A.ICC in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdeHostEntry,
    ::testing::Values(EntryCase{"typed text keeps its blanks",
                                {"type _profileNameEdit My Proof"},
                                "_profileNameEdit",
                                "My Proof"},
                      EntryCase{"pasted text keeps its blanks",
                                {"paste _profileNameEdit My Proof"},
                                "_profileNameEdit",
                                "My Proof"},
                      EntryCase{"typed file name runs the filter per key",
                                {"type _fileNameEdit my file:1.icc"},
                                "_fileNameEdit",
                                "myfile1.icc"},
                      // The host's answer once stopped at its own copy of the open panel and
                      // never reached the plug-in's.
                      EntryCase{"chosen file reaches the plug-in's open panel",
                                {"choose-file " + profileFixture(), "click _browse"},
                                "_fileNameEdit",
                                "PROOF.ICC"},
                      EntryCase{"a cancelled open panel changes nothing",
                                {"type _fileNameEdit A.ICC", "choose-file -", "click _browse"},
                                "_fileNameEdit",
                                "A.ICC"}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Fixture files named in a case's arguments, made when the case runs.
constexpr const char* kGarbagePPD = "@garbage-ppd";
constexpr const char* kGarbageSettings = "@garbage-settings";

// Replaces a marker by the path of a file made on the spot, and hands any other argument back
// unchanged. The comparison is by content, since arg is a std::string. The case table can
// therefore stay plain text and needs no files while it is built.
std::string materialise(const std::string& arg) {
  if (arg == kGarbagePPD) {
    const std::string path = makeTempDir("ppd") + "/garbage.ppd";
    writeFile(path, "this is no PPD\n");
    return path;
  }
  if (arg == kGarbageSettings) {
    const std::string path = makeTempDir("settings") + "/broken.plist";
    // The XML stops before its dict and plist are closed, so it cannot be read as a property list.
    writeFile(path, "<plist><dict><key>x</key>");
    return path;
  }
  return arg;
}

struct FailureCase {
  const char* what;
  std::vector<std::string> args;
  const char* message;  // part of the message on standard error
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.what;
}

class PdeHostFailure : public ::testing::TestWithParam<FailureCase> {};

// A failing run must leave standard output empty, so a program reading it never takes part of a
// result for a whole one. The message is searched for as a part, which leaves room for paths and
// other details around it.
TEST_P(PdeHostFailure, ExitsNonZeroWithAMessageAndNoOutput) {
  const FailureCase& c = GetParam();
  std::vector<std::string> args;
  for (const auto& a : c.args) args.push_back(materialise(a));
  RunResult r = runHost(args);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// The sleep rows stand on both sides of the range: -1 is just below zero, and 3600001 is one
// millisecond more than an hour. A missing word and a surplus word give the same message, while a
// wrong number names the argument, INDEX or MS. The last row passes no arguments at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdeHostFailure,
    ::testing::Values(
        FailureCase{"unknown step", {"run", "view", "frobnicate"}, "unknown step"},
        // A report printed before the failing step is not written either.
        FailureCase{"unknown outlet",
                    {"run", "view", "keys", "select menu_Nothing 1"},
                    "unknown outlet menu_Nothing"},
        FailureCase{"missing index", {"run", "view", "select menu_Brightness"}, "malformed step"},
        FailureCase{"index not a number", {"run", "view", "select menu_Brightness x"}, "INDEX"},
        FailureCase{"extra word", {"run", "view", "click a b"}, "malformed step"},
        FailureCase{"sleep not a number", {"run", "view", "sleep soon"}, "MS"},
        FailureCase{"sleep below zero", {"run", "view", "sleep -1"}, "MS must be 0 to"},
        FailureCase{"sleep beyond an hour", {"run", "sleep 3600001"}, "MS must be 0 to"},
        FailureCase{"index beyond the items",
                    {"run", "view", "select menu_Brightness 99"},
                    "has no item 99"},
        FailureCase{"wrong kind", {"run", "view", "check menu_Brightness 1"}, "not a check box"},
        FailureCase{"missing bundle",
                    {"--bundle", "/nonexistent/X.plugin", "run", "view"},
                    "no plug-in bundle"},
        FailureCase{"unreadable PPD",
                    {"--ppd", "/nonexistent/printer.ppd", "run", "view"},
                    "cannot read the PPD"},
        FailureCase{"not a PPD", {"--ppd", kGarbagePPD, "run", "view"}, "cannot read the PPD"},
        FailureCase{"broken settings file",
                    {"--settings", kGarbageSettings, "run", "view"},
                    "not a property-list dictionary"},
        FailureCase{"unknown option", {"--colour", "x", "run"}, "unknown option"},
        FailureCase{"no mode", {}, "no mode"}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(PdeHostRun, FailedScriptLeavesTheSettingsFileAlone) {
  // A script that fails midway must not store half a session as a preset.
  const std::string settings = makeTempDir("settings") + "/kept.plist";
  // The save step succeeds before the bad click is reached, so the file may be written only after
  // the whole script has run.
  RunResult r = runHost({"--settings", settings, "run", "view", "restore",
                         "check check_GlossyMode 1", "save", "click nothing_here"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(readFile(settings).empty());
}

TEST(PdeHostRun, FullDiskKeepsTheOldSettingsFile) {
  // Writing the settings in place once left a cut-short file when the disk
  // filled up; a file-size limit stands in for the full disk.
  const std::string settings = makeTempDir("settings") + "/preset.plist";
  // Kept in memory so that the file can be compared byte for byte after the failed write.
  const std::string before = readFile(sourcePath("examples/sample-settings.plist"));
  writeFile(settings, before);
  // The size limit makes a longer write fail. Its signal would normally end the process, but an
  // ignored signal stays ignored across exec, so the host gets an error from the write and can
  // report it. After -c the shell counts arguments from $0, which is the host here, and $1 is the
  // settings file.
  RunResult r = runProgram({"/bin/sh", "-c",
                            "trap '' XFSZ; ulimit -f 2; exec \"$0\" --settings \"$1\" run view "
                            "restore 'select menu_Brightness 0' save",
                            pdeHostPath(), settings});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("cannot write the settings file"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(settings), before);
}

TEST(PdeHostLibraries, HelpAndPrintersLoadNoQtWhileAScriptDoes) {
  // The report on the queues and the usage once started the whole toolkit.
  const std::string server = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  struct Case {
    std::vector<std::string> args;
    bool qt;
  };
  const Case kCases[] = {
      {{"--help"}, false},
      {{"printers"}, false},
      {{"run", "keys"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    // LD_DEBUG=libs makes the dynamic loader write the libraries it looks for to standard error,
    // and that is where the name is searched. The exit status is left unchecked, as only the
    // loading matters here.
    RunResult r = runHost(c.args, {"LD_DEBUG=libs", "CUPS_SERVER=" + server});
    // The run row must find the library. This shows that the loader's report arrives at all,
    // without which the two rows expecting no Qt would pass on an empty text.
    EXPECT_EQ(r.err.find("libQt6") != std::string::npos, c.qt);
  }
}

TEST(PdeHostDemo, WithoutADisplayPrintsTheSummaryAndAPicture) {
  const std::string dir = makeTempDir("demo");
  // The demo writes demo.png into its working directory, so the shell first changes to a directory
  // of its own. $0 is that directory and $1 the host. Both display variables are set to nothing,
  // so neither X11 nor Wayland is offered.
  RunResult r = runProgram({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" demo", dir, pdeHostPath()},
                           {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Quick Color: "), std::string::npos) << r.out;
  EXPECT_EQ(readFile(dir + "/demo.png").substr(0, 4), "\x89PNG");
}

}  // namespace
}  // namespace ZR_NS::test
