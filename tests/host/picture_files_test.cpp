// Screenshots and previews replace their file as every other file of ours
// does: a write that fails leaves the earlier picture as it was. They were
// written in place, so a full disk destroyed the old PNG before the write
// was refused.
#include <gtest/gtest.h>

#include <string>

#include "host/folder_entries.h"
#include "host/host_run.h"
#include "support/small_tmpfs.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

TEST(PictureFiles, ScreenshotOnAFullDiskKeepsTheEarlierPicture) {
  useThrowawayHome();
  SmallTmpfs disk;
  std::string reason;
  if (!disk.mount("size=64k,nr_inodes=32", &reason)) GTEST_SKIP() << reason;
  const std::string shot = disk.path() + "/shot.png";
  const std::string earlier = "an earlier picture";
  writeFile(shot, earlier);
  disk.exhaustBlocks();

  const RunResult r = runHost({"run", "view", "screenshot " + shot});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the screenshot " + shot), std::string::npos) << r.err;
  EXPECT_EQ(readFile(shot), earlier);
  for (const std::string& name : folderEntries(disk.path())) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

TEST(PictureFiles, ScreenshotReplacesTheEarlierPictureWhole) {
  useThrowawayHome();
  const std::string shot = makeTempDir("shots") + "/shot.png";
  writeFile(shot, "an earlier picture");
  const RunResult r = runHost({"run", "view", "screenshot " + shot});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(shot).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace ZR_NS::test
