// Hostile and failing printers, against the real agent: one that stops in
// the middle of a walk, answers with wrong types, repeats or goes back in
// OIDs, serves 500 rows and more, holds strings with high bytes, zero
// bytes and 255 bytes, or has a table that never ends. In every case the
// walk ends within its bound, the profile list file is a valid property
// list afterwards (for libplist and for an independent parser), and no
// profile the merge must keep is lost; a walk cut by the hard bound leaves
// the file as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostile_agents.h"
#include "platform/os/property_list.h"
#include "profile_store/list_ops.h"
#include "profile_store/mib_walk.h"
#include "profile_store/spool_merge.h"
#include "support/snmp_agent.h"
#include "test_merge_fixture.h"

namespace ZR_NS::test {
namespace {

class HostilePrinterTest : public MergeFileTest, public testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    SnmpAgent::port();
    MergeFileTest::SetUp();
  }

  // Profiles in every state the merge treats differently.
  std::unique_ptr<ThreeLists> storeKnownProfiles() {
    auto lists = std::make_unique<ThreeLists>();
    append(&lists->rgb, entry(90, kStateFoundShown, "MENU.ICC"));
    append(&lists->rgb, entry(91, kStateFoundHidden, "WALKED.ICC"));
    append(&lists->rgb, entry(92, kStateEarlierHidden, "EARLIER.ICC"));
    append(&lists->rgb, entry(593, kStateUnconfirmedHidden, "HAND.ICC"));
    append(&lists->sim, entry(94, kStateUnconfirmedShown, "SIMMENU.ICC", kLocationCard, 3));
    append(&lists->dst, entry(95, kStateEarlierShown, "DSTMENU.ICC", kLocationDisk, 3));
    store(*lists);
    return lists;
  }

  SnmpAgent agent_;
};

struct Walked {
  int32_t result = 0;
  double seconds = 0;
};

Walked walkAgent() {
  std::vector<std::string> args = {
      "snmpwalk",        "-Os", "-c", kAgentCommunity, "-v", "1", SnmpAgent::address(),
      kAgentProfileEntry};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  Walked walked;
  walked.result = mib_walk(int(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  walked.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return walked;
}

bool independentParserReads(const std::string& path) {
  const RunResult r =
      runProgram({"/usr/bin/python3", "-c",
                  "import plistlib, sys; plistlib.load(open(sys.argv[1], 'rb'))", path});
  return r.status == 0;
}

TEST_P(HostilePrinterTest, WalkEndsInTimeAndTheFileKeepsItsProfiles) {
  const HostileCase& c = GetParam();
  const auto before = storeKnownProfiles();
  const std::string file = readFile(profileListPath());
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = c.lines;
  ASSERT_TRUE(agent_.start(options));

  std::optional<ScopedWalkVariableBound> bound;
  if (c.variableBound > 0) bound.emplace(c.variableBound);
  const int32_t counted = numprinted;
  const Walked walked = walkAgent();
  agent_.stop();
  if (c.merge == WalkMerge::kNone) {
    EXPECT_EQ(walkVariableBound(), numprinted - counted) << "not cut at the bound";
  }
  EXPECT_EQ(c.result, walked.result);
  EXPECT_LT(walked.seconds, c.boundSeconds * timingAllowance());

  ASSERT_NE(nullptr, platform::readPropertyListFile(profileListPath()));
  EXPECT_TRUE(independentParserReads(profileListPath()));
  if (c.merge == WalkMerge::kNone) {
    EXPECT_EQ(file, readFile(profileListPath()));
    // The discovery report says so.
    EXPECT_TRUE(lastWalkEnd().cut);
    EXPECT_FALSE(lastWalkEnd().merged);
    EXPECT_NE(std::string::npos, lastWalkEnd().reason.find("did not end within"))
        << lastWalkEnd().reason;
    return;
  }
  EXPECT_TRUE(lastWalkEnd().merged) << lastWalkEnd().reason;
  const auto after = readBack();
  for (ListClass classIndex : kListClasses) {
    const ProfileList& was = before->of(classIndex);
    const ProfileList& now = after->of(classIndex);
    ASSERT_LE(now.iNum, kProfileSlots);
    for (int i = 0; i < was.iNum; ++i) {
      const ProfileItem& item = was.litem[i];
      const bool walkOnly =
          item.iInMenu == kStateFoundHidden || item.iInMenu == kStateEarlierHidden;
      EXPECT_EQ(!walkOnly || c.merge == WalkMerge::kAsSucceeded, listHoldsProfile(now, item))
          << item.FileName;
    }
    for (int i = 0; i < now.iNum; ++i) {
      EXPECT_NE(kStateEarlierShown, now.litem[i].iInMenu) << now.litem[i].FileName;
      EXPECT_EQ(1, bJudgement8point3Format(now.litem[i].FileName)) << now.litem[i].FileName;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Agent, HostilePrinterTest, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           return info.param.name;
                         });

class HostileRowsTest : public HostilePrinterTest {};

// Rows 1 to 500 fill the spool; rows beyond 500 reach neither it nor a list.
TEST_F(HostileRowsTest, FiveHundredRowsFillTheSpoolAndRowsBeyondAreDropped) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = profileTableLines(sampleProfileRows(510));
  ASSERT_TRUE(agent_.start(options));
  ASSERT_EQ(0, walkAgent().result);
  EXPECT_EQ(kProfileSlots, PlistForSpool.iNum);
  const auto after = readBack();
  EXPECT_EQ(250, after->rgb.iNum);
  EXPECT_EQ(250, after->sim.iNum);
  EXPECT_EQ(250, after->dst.iNum);
  EXPECT_NE(nullptr, findEntry(after->rgb, "PROF0499.ICC"));
  EXPECT_NE(nullptr, findEntry(after->sim, "PROF0500.ICC"));
  for (const char* beyond : {"PROF0501.ICC", "PROF0502.ICC", "PROF0510.ICC"}) {
    EXPECT_EQ(nullptr, findEntry(after->rgb, beyond)) << beyond;
    EXPECT_EQ(nullptr, findEntry(after->sim, beyond)) << beyond;
  }
}

// Names are cut at a zero byte and at 31 bytes; a file name with a byte of
// 128 or more never reaches a list; a profile name that is not UTF-8 is
// left out of the file, not written as broken XML.
TEST_F(HostileRowsTest, StringsAreCutAndBrokenNamesNeverReachTheFile) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  for (const HostileCase& c : hostileCases()) {
    if (std::string(c.name) == "StringsWithHighZeroAnd255Bytes") options.tableLines = c.lines;
  }
  ASSERT_TRUE(agent_.start(options));
  ASSERT_EQ(0, walkAgent().result);
  EXPECT_EQ(std::string(31, 'L'), PlistForSpool.litem[2].ProfileName);
  EXPECT_EQ(std::string(31, 'F'), PlistForSpool.litem[2].FileName);
  EXPECT_STREQ("AB", PlistForSpool.litem[1].FileName);
  EXPECT_STREQ("ZE", PlistForSpool.litem[1].ProfileName);

  const auto after = readBack();
  EXPECT_EQ(nullptr, findEntry(after->rgb, std::string(31, 'F').c_str()));  // 31 without a dot
  EXPECT_EQ(nullptr, findEntry(after->rgb, "CAF\xC3\xA9.ICC"));
  const ProfileItem* high = findEntry(after->rgb, "HIGH.ICC");
  ASSERT_NE(nullptr, high);
  EXPECT_STREQ("", high->ProfileName);
  ASSERT_NE(nullptr, findEntry(after->rgb, "AB"));
  EXPECT_STREQ("ZE", findEntry(after->rgb, "AB")->ProfileName);
  ASSERT_NE(nullptr, findEntry(after->rgb, "LAST.ICC"));
}

}  // namespace
}  // namespace ZR_NS::test
