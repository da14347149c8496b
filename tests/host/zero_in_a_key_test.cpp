// A binary property list whose dictionary key holds U+0000, in every place
// pde-host reads a property list: libplist asserts on such a key, which
// once ended the host (exit 134). The file is refused before libplist sees
// it, and each place answers as it does for any unreadable file.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
// The 53 bytes Python's plistlib writes for {"é\0": "x"}.
constexpr char kFixture[] = "tests/fixtures/host/key_holding_u0000.plist";
constexpr char kTimeout[] = "/usr/bin/timeout";
constexpr char kTimeoutSeconds[] = "60";
constexpr int kAborted = 128 + 6;

struct Place {
  std::string home;
  std::vector<std::string> args;
};

std::string makeHome() {
  const std::string home = makeTempDir("zero-key-home");
  ::mkdir((home + "/Library").c_str(), 0755);
  ::mkdir((home + "/Library/Preferences").c_str(), 0755);
  return home;
}

std::string fixtureBytes() {
  return readFile(sourcePath(kFixture));
}

Place asSettingsFile() {
  const std::string settings = makeTempDir("zero-key") + "/settings.plist";
  writeFile(settings, fixtureBytes());
  return {makeHome(), {"--settings", settings}};
}

Place inThePreferences(const char* file) {
  Place p{makeHome(), {"--device-uri", kLpdPrinter}};
  writeFile(p.home + "/Library/Preferences/" + file, fixtureBytes());
  return p;
}
Place asCommunityFile() {
  return inThePreferences(kCommunityFile);
}
Place asProfileListFile() {
  return inThePreferences(kProfileFile);
}

// A copy of the built bundle whose English strings table is the file.
Place asStringsTable() {
  const std::string bundle = makeTempDir("zero-key-bundle") + "/ZR450ColorOptions.plugin";
  const RunResult copy = runProgram({"/bin/cp", "-a", bundlePath(), bundle});
  EXPECT_EQ(copy.status, 0) << copy.err;
  writeFile(bundle + "/Contents/Resources/Localizable.strings", fixtureBytes());
  return {makeHome(), {"--bundle", bundle}};
}

struct ZeroKeyCase {
  const char* name;
  Place (*place)();
  int status;
  const char* message;  // on standard error; "" for none expected
};

class ZeroInAKey : public testing::TestWithParam<ZeroKeyCase> {};

TEST_P(ZeroInAKey, IsRefusedBeforeLibplistCanAbortTheHost) {
  SnmpAgent::port();  // a walk goes to this process's closed agent port
  const ZeroKeyCase& c = GetParam();
  const Place place = c.place();
  std::vector<std::string> argv{kTimeout, kTimeoutSeconds, pdeHostPath()};
  argv.insert(argv.end(), place.args.begin(), place.args.end());
  for (const char* step : {"run", "view", "restore", "save", "summary"}) argv.push_back(step);
  const RunResult r = runProgram(argv, {"HOME=" + place.home, "ZR450_HOME=" + place.home});
  ASSERT_NE(r.status, kAborted) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  if (c.status == 0) {
    // The panel opened as without the file, and reported its summary.
    EXPECT_FALSE(parseReport(r.out).isNull()) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ZeroInAKey,
    testing::Values(ZeroKeyCase{"as the settings file", asSettingsFile, 1,
                                "is not a property-list dictionary"},
                    // The default community, as for any unreadable file.
                    ZeroKeyCase{"as the community file", asCommunityFile, 0, ""},
                    ZeroKeyCase{"as the profile list file", asProfileListFile, 0, ""},
                    // The English texts are then the keys, as when a table
                    // lacks them.
                    ZeroKeyCase{"as the strings table of the bundle", asStringsTable, 0, ""}),
    caseNameOf(&ZeroKeyCase::name));

}  // namespace
}  // namespace ZR_NS::test
