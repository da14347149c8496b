// pde-host given hostile input: files of the wrong kind, property lists
// nested far too deep or holding keys libplist aborts on, a printer id that
// is no text, and a printer whose answers the walk prints. Each once hung,
// crashed or spoilt the output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/host_run.h"
#include "support/case_names.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr char kProfileFile[] = ZR_VENDOR_PREFIX ".printers.ZR450-9MonoPS.profile.plist";
constexpr char kCommunityFile[] = ZR_VENDOR_PREFIX ".ZR450-9.plist";
constexpr char kLpdPrinter[] = "lpd://127.0.0.1/queue";
// A hang shows as this exit status of timeout(1) instead of a stuck suite.
constexpr char kTimeout[] = "/usr/bin/timeout";
constexpr char kTimeoutSeconds[] = "60";
constexpr int kTimedOut = 124;

std::string nestedArrays(int depth) {
  std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
  for (int i = 0; i < depth; ++i) text += "<array>";
  for (int i = 0; i < depth; ++i) text += "</array>";
  return text + "</dict></plist>";
}

void makeFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0755);
}
void makeFifo(const std::string& path) {
  ::mkfifo(path.c_str(), 0644);
}
void makeMillionDeep(const std::string& path) {
  writeFile(path, nestedArrays(1000000));
}
void makeDeep(const std::string& path) {
  writeFile(path, nestedArrays(200000));
}

// A throwaway home with a preferences folder.
std::string makeHome() {
  const std::string home = makeTempDir("hostile-home");
  ::mkdir((home + "/Library").c_str(), 0755);
  ::mkdir((home + "/Library/Preferences").c_str(), 0755);
  return home;
}

RunResult runBounded(const std::string& home, const std::vector<std::string>& args) {
  std::vector<std::string> argv{kTimeout, kTimeoutSeconds, pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, {"HOME=" + home, "ZR450_HOME=" + home});
}

// Every line of standard output is one JSON report.
void expectOnlyReports(const std::string& out) {
  const auto lines = outputLines(out);
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_FALSE(parseReport(line).isNull()) << line;
}

// Input the host refuses with a message, exit 1 and nothing on standard
// output; the file in question stays as it was.
struct RefusedCase {
  const char* name;
  const char* option;  // the option that names the file
  void (*make)(const std::string& path);
  const char* message;
};

class HostRefusesInput : public testing::TestWithParam<RefusedCase> {};

TEST_P(HostRefusesInput, WithAMessageAndExitOne) {
  const RefusedCase& c = GetParam();
  const std::string home = makeHome();
  const std::string path = makeTempDir("refused") + "/input";
  c.make(path);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  RunResult r = runBounded(home, {c.option, path, "run", "view", "restore", "save", "summary"});
  ASSERT_NE(r.status, kTimedOut) << "pde-host waited on " << c.name;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_mode, after.st_mode);
  EXPECT_EQ(before.st_size, after.st_size);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostRefusesInput,
    testing::Values(
        RefusedCase{"a FIFO as the PPD", "--ppd", makeFifo, "is not a regular file"},
        RefusedCase{"a folder as the PPD", "--ppd", makeFolder, "is not a regular file"},
        RefusedCase{"a folder as the settings file", "--settings", makeFolder,
                    "is not a regular file"},
        RefusedCase{"a FIFO as the settings file", "--settings", makeFifo, "is not a regular file"},
        RefusedCase{"a million nested arrays in the settings file", "--settings", makeMillionDeep,
                    "is not a property-list dictionary"}),
    caseNameOf(&RefusedCase::name));

TEST(HostRefusesPrinterId, ThatIsNotUtf8) {
  // Once carried raw into the JSON report and the XML settings file.
  const std::string home = makeHome();
  const std::string settings = makeTempDir("printer-id") + "/settings.plist";
  RunResult r = runBounded(home, {"--printer-id", "bad\xff\xfeid", "--settings", settings, "run",
                                  "view", "restore", "save", "settings"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("not UTF-8"), std::string::npos) << r.err;
  EXPECT_NE(::access(settings.c_str(), F_OK), 0) << "a settings file was written";
}

// A damaged preferences file: the panel goes on as without the file.
struct DamagedCase {
  const char* name;
  const char* file;  // in the preferences folder
  void (*make)(const std::string& path);
  // The walk's merge cannot write over it: the run says so and fails.
  bool mergeFails = false;
};

class HostOutlivesDamagedFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(HostOutlivesDamagedFile, PanelOpensAndReports) {
  SnmpAgent::port();  // the walk goes to this process's closed agent port
  const DamagedCase& c = GetParam();
  const std::string home = makeHome();
  c.make(home + "/Library/Preferences/" + c.file);
  RunResult r = runBounded(
      home, {"--device-uri", kLpdPrinter, "run", "view", "restore", "summary", "settings"});
  if (c.mergeFails) {
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the printer's profiles could not be merged"), std::string::npos) << r.err;
  } else {
    ASSERT_EQ(r.status, 0) << r.err;
  }
  expectOnlyReports(r.out);
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, HostOutlivesDamagedFile,
    testing::Values(
        DamagedCase{"profile list file is a folder", kProfileFile, makeFolder, true},
        DamagedCase{"profile list file nests two hundred thousand arrays", kProfileFile, makeDeep},
        DamagedCase{"community file is a folder", kCommunityFile, makeFolder},
        DamagedCase{"community file nests two hundred thousand arrays", kCommunityFile, makeDeep}),
    caseNameOf(&DamagedCase::name));

TEST(HostReportChannel, WalkPrintingStaysOffTheReports) {
  // A printer with a value at exactly the root of the profile table: the
  // walk's closing request prints it, once straight into the JSON output.
  SnmpAgent::port();
  SnmpAgent agent;
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.4.1.99999";
  options.overrides = asOverrides({std::string(kAgentProfileEntry) + " string ROOTVALUE"});
  ASSERT_TRUE(agent.start(options));
  const std::string home = makeHome();
  RunResult r = runBounded(home, {"--device-uri", kLpdPrinter, "run", "view", "summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectOnlyReports(r.out);
  EXPECT_EQ(r.out.find("ROOTVALUE"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("ROOTVALUE"), std::string::npos) << r.err;
}

// A binary list whose key holds U+0000, in each place the host reads a
// property list: libplist asserts on such a key, which ended the host
// (exit 134). It is refused before libplist sees it, and each place answers
// as for any unreadable file.
constexpr char kZeroKeyFixture[] = "tests/fixtures/host/key_holding_u0000.plist";  // {"é\0": "x"}
constexpr int kAborted = 128 + 6;

struct ZeroKeyCase {
  const char* name;
  // Puts the file in its place in the home; answers the host's options.
  std::vector<std::string> (*place)(const std::string& home, const std::string& bytes);
  int status;
  const char* message;  // on standard error
};

std::vector<std::string> asSettingsFile(const std::string&, const std::string& bytes) {
  const std::string settings = makeTempDir("zero-key") + "/settings.plist";
  writeFile(settings, bytes);
  return {"--settings", settings};
}
std::vector<std::string> asCommunityFile(const std::string& home, const std::string& bytes) {
  writeFile(home + "/Library/Preferences/" + kCommunityFile, bytes);
  return {"--device-uri", kLpdPrinter};
}
std::vector<std::string> asProfileListFile(const std::string& home, const std::string& bytes) {
  writeFile(home + "/Library/Preferences/" + kProfileFile, bytes);
  return {"--device-uri", kLpdPrinter};
}
// A copy of the built bundle whose English strings table is the file.
std::vector<std::string> asStringsTable(const std::string&, const std::string& bytes) {
  const std::string bundle = makeTempDir("zero-key-bundle") + "/ZR450ColorOptions.plugin";
  const RunResult copy = runProgram({"/bin/cp", "-a", bundlePath(), bundle});
  EXPECT_EQ(copy.status, 0) << copy.err;
  writeFile(bundle + "/Contents/Resources/Localizable.strings", bytes);
  return {"--bundle", bundle};
}

class HostMeetsZeroInAKey : public testing::TestWithParam<ZeroKeyCase> {};

TEST_P(HostMeetsZeroInAKey, RefusedBeforeLibplistCanAbortTheHost) {
  SnmpAgent::port();  // a walk goes to this process's closed agent port
  const ZeroKeyCase& c = GetParam();
  const std::string home = makeHome();
  std::vector<std::string> args = c.place(home, readFile(sourcePath(kZeroKeyFixture)));
  for (const char* step : {"run", "view", "restore", "save", "summary"}) args.push_back(step);
  const RunResult r = runBounded(home, args);
  ASSERT_NE(r.status, kAborted) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  if (c.status == 0) expectOnlyReports(r.out);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HostMeetsZeroInAKey,
    testing::Values(ZeroKeyCase{"as the settings file", asSettingsFile, 1,
                                "is not a property-list dictionary"},
                    // The default community, as for any unreadable file.
                    ZeroKeyCase{"as the community file", asCommunityFile, 0, ""},
                    ZeroKeyCase{"as the profile list file", asProfileListFile, 0, ""},
                    // The texts are then the keys, as when a table lacks them.
                    ZeroKeyCase{"as the strings table of the bundle", asStringsTable, 0, ""}),
    caseNameOf(&ZeroKeyCase::name));

}  // namespace
}  // namespace ZR_NS::test
