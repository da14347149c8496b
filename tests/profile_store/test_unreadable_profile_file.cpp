// The profile list file replaced by a folder, a FIFO or a list nested far
// too deep: every read answers -1 at once, as for a damaged file, whichever
// reader the store uses. A folder once made the reader throw out of the
// host on every panel open; 200,000 nested arrays overflowed libplist.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

std::string deeplyNestedFile() {
  std::string text = readFile(sourcePath("tests/fixtures/profiles/complete.plist"));
  const std::string original = "<string>PAPER.ICC</string>";
  std::string nested;
  for (int i = 0; i < 200000; ++i) nested += "<array>";
  for (int i = 0; i < 200000; ++i) nested += "</array>";
  text.replace(text.find(original), original.size(), nested);
  return text;
}

struct UnreadableCase {
  const char* name;
  void (*make)(const std::string& path);
};

class UnreadableProfileFile : public ProfileFileTest,
                              public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableProfileFile, ReadsAsFailureAndTouchesNoList) {
  GetParam().make(filePath());
  auto rgb = listOf({profile(1, kStateFoundShown, "KEEP.ICC")});
  auto sim = emptyList(), dst = emptyList();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()), -1);
  EXPECT_EQ(VXPListReadProfile_Dict(dst.get(), kClassDST), -1);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            5.0 * timingAllowance());
  EXPECT_EQ(rgb->iNum, 1);
  EXPECT_STREQ(rgb->litem[0].FileName, "KEEP.ICC");
}

INSTANTIATE_TEST_SUITE_P(
    StoreUnreadable, UnreadableProfileFile,
    testing::Values(
        UnreadableCase{"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
        UnreadableCase{"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
        UnreadableCase{"two hundred thousand nested arrays",
                       [](const std::string& p) { writeFile(p, deeplyNestedFile()); }}),
    caseNameOf(&UnreadableCase::name));

}  // namespace
}  // namespace ZR_NS::test
