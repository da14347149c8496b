// The discovery tests' fixtures: a fresh home with a preferences folder, and
// a profile list file with one menu entry that a walk of the sample table
// merges into.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "option_model/pde_common.h"
#include "platform/os/preferences.h"
#include "platform/os/property_list.h"
#include "platform/print_core.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {

// A fresh home with a preferences folder for each test.
class HomeTest : public testing::Test {
 protected:
  // mkdir makes one level at a time, so Library has to come before Preferences. A derived fixture
  // that overrides this must call it first.
  void SetUp() override {
    home_ = makeTempDir("discovery");
    setenv("ZR450_HOME", home_.c_str(), 1);
    ::mkdir((home_ + "/Library").c_str(), 0755);
    ::mkdir((home_ + "/Library/Preferences").c_str(), 0755);
  }
  // Points the variable at another home instead of leaving it on this test's folder.
  void TearDown() override { setenv("ZR450_HOME", useThrowawayHome().c_str(), 1); }

  // Writes a dictionary with this single key. It takes a ValueRef, so a test can store a value
  // that is not a string. A failed ASSERT leaves only this helper, and the calling test runs on.
  void writePreferences(platform::ValueRef community) {
    platform::ValueRef dict = platform::Value::dictionary();
    dict->set(platform::kSnmpCommunityKey, std::move(community));
    ASSERT_TRUE(platform::writePropertyListFile(platform::panelPreferencesPath(), dict));
  }

  std::string home_;
};

// The lists that the profile store reads and writes together, passed in the order rgb, sim, dst.
struct Lists {
  ProfileList rgb{}, sim{}, dst{};
};

// An entry shown in the menu that the sample table does not hold, so a walk turns it from found to
// unconfirmed. At most kProfileNameBytes - 1 bytes are copied, so the last of them stays zero from
// item{}.
inline ProfileItem menuEntry(const char* fileName) {
  ProfileItem item{};
  item.iIndexOnDevice = 77;
  item.iInMenu = kStateFoundShown;
  item.iProfileClass = 1;
  std::strncpy(item.FileName, fileName, kProfileNameBytes - 1);
  item.iLocation = kLocationDisk;
  return item;
}

// Starts each test with one entry in the rgb list and two empty lists. A test calls startTable if
// an agent should answer, then discover, then one of the expect methods.
class DiscoveryTest : public HomeTest {
 protected:
  void SetUp() override {
    SnmpAgent::port();
    HomeTest::SetUp();
    auto lists = std::make_unique<Lists>();
    lists->rgb.litem[0] = menuEntry("MENU.ICC");
    lists->rgb.iNum = 1;
    ASSERT_EQ(0, VXPListWriteProfile_All(&lists->rgb, &lists->sim, &lists->dst));
    // The raw bytes on disk, against which expectBackedUp and expectUntouched compare.
    before_ = readFile(profileListPath());
  }

  void startTable(std::vector<std::string> communities = {kAgentCommunity},
                  const std::string& listenHost = "127.0.0.1") {
    SnmpAgent::Options options;
    options.listenHost = listenHost;
    options.communities = std::move(communities);
    options.view = ".1.3.6.1.4.1.99999";
    // expectWalked counts on exactly these four rows.
    options.overrides = asOverrides(profileTableLines(sampleProfileRows(4)));
    ASSERT_TRUE(agent_.start(options));
  }

  // Answers the seconds the discovery took, so a test can put a bound on them. A uri of nullopt
  // stands for a printer without a device URI. Status 0 is expected even when no agent answers.
  double discover(const std::optional<std::string>& uri) {
    platform::PrintSession session;
    session.setCurrentPrinter(platform::Printer{"ZR450-9", uri});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, PDECommon::commonGetProfilesFromMIB(&session));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Never null: a failed read marks the test as failed but still hands back the lists.
  std::unique_ptr<Lists> readLists() {
    auto lists = std::make_unique<Lists>();
    EXPECT_EQ(0, VXPListReadProfile_All(&lists->rgb, &lists->sim, &lists->dst));
    return lists;
  }

  void expectBackedUp() { EXPECT_EQ(before_, readFile(profileTwinPath())); }

  void expectWalked() {
    auto lists = readLists();
    // Rows 1 and 3 are class 1, rows 2 and 4 class 3; the menu entry was not found.
    ASSERT_EQ(3, lists->rgb.iNum);
    // The old entry keeps place 0 and rows 1 and 3 follow it, which makes three. Rows 2 and 4 are
    // expected in both sim and dst, so each holds two and row 4 is at index 1. The counts are
    // asserted before the items they cover are read.
    EXPECT_EQ(kStateUnconfirmedShown, lists->rgb.litem[0].iInMenu);
    EXPECT_STREQ("PROF0001.ICC", lists->rgb.litem[1].FileName);
    EXPECT_EQ(kStateFoundHidden, lists->rgb.litem[1].iInMenu);
    ASSERT_EQ(2, lists->sim.iNum);
    ASSERT_EQ(2, lists->dst.iNum);
    EXPECT_STREQ("PROF0004.ICC", lists->dst.litem[1].FileName);
    EXPECT_EQ(kStateFoundHidden, lists->dst.litem[1].iInMenu);
  }

  // Compares bytes, so a changed state of a single entry shows up too.
  void expectUntouched() { EXPECT_EQ(before_, readFile(profileListPath())); }

  SnmpAgent agent_;
  std::string before_;
};

}  // namespace ZR_NS::test
