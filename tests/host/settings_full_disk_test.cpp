// The print settings file on a full disk: pde-host stores all of its new
// settings or reports the failure and leaves the old file as it was.
#include <gtest/gtest.h>

#include <string>

#include "host/host_run.h"
#include "platform/os/property_list.h"
#include "support/small_tmpfs.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Far smaller than what a save writes, so the new file needs more blocks.
constexpr char kOldSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict><key>VXBrightness</key><string>Plus2</string></dict></plist>\n";

struct SettingsDiskCase {
  const char* name;
  bool noBlockLeft;
  bool noInodeLeft;
  bool stored;
};

void PrintTo(const SettingsDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsFullDiskTest : public testing::TestWithParam<SettingsDiskCase> {};

// Without a free inode the settings were rewritten in place after a
// truncation, and a disk full as well cut them to one block.
TEST_P(SettingsFullDiskTest, SaveStoresAllOrKeepsTheOldFile) {
  const SettingsDiskCase& c = GetParam();
  SmallTmpfs disk;
  std::string reason;
  if (!disk.mount("size=1m,nr_inodes=8", &reason)) {
    GTEST_SKIP() << reason;
  }
  const std::string settings = disk.path() + "/preset.plist";
  writeFile(settings, kOldSettings);
  if (c.noBlockLeft) disk.exhaustBlocks();
  if (c.noInodeLeft) {
    ASSERT_GT(disk.exhaustInodes(), 0);
  }

  const RunResult r = runHost(
      {"--settings", settings, "run", "view", "restore", "select menu_Brightness 0", "save"});
  if (c.stored) {
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::ValueRef saved = platform::readPropertyListFile(settings);
    ASSERT_TRUE(saved && saved->isDictionary());
    ASSERT_TRUE(saved->get("VXBrightness"));
    EXPECT_NE(saved->get("VXBrightness")->stringValue(), "Plus2");
  } else {
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot write the settings file"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(settings), kOldSettings);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Host, SettingsFullDiskTest,
    testing::Values(SettingsDiskCase{"NoBlockLeft", true, false, false},
                    // No temporary file: never rewritten in place (a kill
                    // then tore it), so the save fails and the file stays.
                    SettingsDiskCase{"NoInodeLeftButRoom", false, true, false},
                    SettingsDiskCase{"NoInodeAndNoBlockLeft", true, true, false}),
    [](const testing::TestParamInfo<SettingsDiskCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ZR_NS::test
