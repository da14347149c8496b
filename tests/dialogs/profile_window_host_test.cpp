// pde-host scripts that open the profile window from the advanced face and
// work inside its modal loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Runs pde-host as a separate process without a display and judges it by its exit status, its
// printed state reports and the profile list file it leaves. These shared steps come first in each
// script; the last of them opens the window's modal loop, so the steps a test adds are carried out
// inside that loop until one closes the window. The file is read only after the process has ended.
const std::vector<std::string> kOpenWindow = {"view", "restore", "select menu_QuickColor 3",
                                              "click button_AdvanceColorOptions",
                                              "click button_ManageProfile"};

// Puts the options before "run" and the script after it, one argument per step, so a step such as
// "click _addButton" keeps its space. The shared steps are copied, the test's own are moved.
RunResult runHost(const std::string& uri, std::vector<std::string> steps) {
  std::vector<std::string> argv = {pdeHostPath(), "--device-uri", uri, "run"};
  for (const auto& s : kOpenWindow) argv.push_back(s);
  for (auto& s : steps) argv.push_back(std::move(s));
  return runProgram(argv, {"QT_QPA_PLATFORM=offscreen"});
}

class ProfileWindowHostTest : public ::testing::Test {
 protected:
  // Both files must be gone: one test expects exactly one entry afterwards, the other an empty
  // read.
  void SetUp() override {
    useThrowawayHome();
    std::remove(profileListPath().c_str());
    std::remove(profileTwinPath().c_str());
  }
};

TEST_F(ProfileWindowHostTest, AddedProfileReachesTheAdvancedMenusAndTheFile) {
  const RunResult r = runHost(
      "usb://x", {"click _addButton", "type _fileNameEdit PROOF.ICC", "type _profileNameEdit Proof",
                  "click _localOK", "click profileWindowOK", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* menu : {"menu_iRGBSource", "menu_tRGBSource", "menu_gRGBSource"}) {
    const size_t at = r.out.find(std::string("\"") + menu + "\"");
    ASSERT_NE(at, std::string::npos) << menu;
    // Stops at the first closing brace after the menu's name, so an entry in another menu cannot
    // satisfy the check.
    const size_t end = r.out.find('}', at);
    // The closing bracket in the pattern requires the new entry to be the last item, straight
    // after "ColorMatch RGB". Its title joins file name, profile name and location: PROOF.ICC,
    // Proof and Disk give "PROOF.ICC(Proof)Disk".
    EXPECT_NE(r.out.substr(at, end - at).find("\"ColorMatch RGB\",\"PROOF.ICC(Proof)Disk\"]"),
              std::string::npos)
        << menu;
  }
  // The state step ran after OK, so a null window shows that the modal loop had ended.
  EXPECT_NE(r.out.find("\"window\":null"), std::string::npos);

  auto rgb = std::make_unique<ProfileList>(), sim = std::make_unique<ProfileList>(),
       dst = std::make_unique<ProfileList>();
  *rgb = {};
  *sim = {};
  *dst = {};
  ASSERT_EQ(VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  ASSERT_EQ(rgb->iNum, 1);
  EXPECT_STREQ(rgb->litem[0].FileName, "PROOF.ICC");
  EXPECT_EQ(rgb->litem[0].iInMenu, kStateUnconfirmedShown);
  EXPECT_EQ(rgb->litem[0].iIndexOnDevice, 0 + 500);
  EXPECT_EQ(rgb->litem[0].iProfileClass, 2);
  EXPECT_EQ(rgb->litem[0].iLocation, kLocationDisk);
}

TEST_F(ProfileWindowHostTest, StepsArriveInsideTheModalLoop) {
  const RunResult r =
      runHost("usb://x", {"click _addButton", "paste _fileNameEdit my file:1.icc", "state",
                          "click _localCancel", "click profileWindowCancel"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"window\":{\"name\":\"_profileManagementWindow\""), std::string::npos)
      << r.out.substr(0, 400);
  // The pasted text loses its space and its colon: "my file:1.icc" becomes "myfile1.icc".
  EXPECT_NE(r.out.find("\"_fileNameEdit\":{\"kind\":\"textfield\",\"enabled\":true,"
                       "\"text\":\"myfile1.icc\""),
            std::string::npos);
  // A file name alone is enough to enable this button; no profile name was entered.
  EXPECT_NE(r.out.find("\"_localOK\":{\"kind\":\"button\",\"enabled\":true"), std::string::npos);
  // Cancel wrote nothing.
  EXPECT_EQ(readFile(profileListPath()), "");
}

}  // namespace
}  // namespace ZR_NS::test
