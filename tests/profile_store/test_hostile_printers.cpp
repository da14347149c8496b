// Hostile and failing printers, against the real agent: one that stops in
// the middle of a walk, answers with wrong types, repeats or goes back in
// OIDs, serves 500 rows and more, or holds strings with high bytes, zero
// bytes and 255 bytes. In every case the walk ends within its bound, the
// profile list file is a valid property list afterwards (for libplist and
// for an independent parser), and no profile the merge must keep is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/property_list.h"
#include "profile_store/list_ops.h"
#include "profile_store/mib_walk.h"
#include "profile_store/spool_merge.h"
#include "support/snmp_agent.h"
#include "test_merge_fixture.h"

namespace ZR_NS::test {
namespace {

constexpr char kPrivateMib[] = ".1.3.6.1.4.1.99999";
// A stalled printer costs the walk its time-out (0.25 s, three retries);
// the bounds leave room for a loaded machine and the sanitizers.
constexpr double kStalledWalkSeconds = 6.0;
constexpr double kShortWalkSeconds = 10.0;
constexpr double kLongWalkSeconds = 120.0;

struct HostileCase {
  const char* name;
  std::vector<std::string> lines;
  int32_t result;       // the walk's answer
  bool merged;          // whether the merge ran as after a successful walk
  double boundSeconds;  // the walk ends within this
};

std::string cell(int column, int row, const std::string& typeAndValue) {
  return profileCellOid(column, row) + " " + typeAndValue;
}

// One row: index, location, profile name, file name, class, availability.
std::vector<std::string> rowLines(int row, const std::string& profileName,
                                  const std::string& fileName, int profileClass = 1) {
  return {cell(1, row, "integer " + std::to_string(100 + row)),
          cell(2, row, "integer 4"),
          cell(3, row, profileName),
          cell(4, row, fileName),
          cell(5, row, "integer " + std::to_string(profileClass)),
          cell(7, row, "integer 1")};
}

// Rows in walk order, column by column, from row-wise groups of lines.
std::vector<std::string> columnOrder(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines;
  for (size_t column = 0; column < rows.front().size(); ++column) {
    for (const auto& row : rows) lines.push_back(row[column]);
  }
  return lines;
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return "octet " + out;
}

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  {
    auto lines = profileTableLines(sampleProfileRows(3));
    lines.insert(lines.begin() + 2, "STALL");
    cases.push_back({"StopsInTheMiddleOfTheWalk", lines, 1, false, kStalledWalkSeconds});
  }
  cases.push_back(
      {"AnswersWithWrongTypes",
       {cell(1, 1, "string 1"), cell(1, 2, "counter 2"), cell(1, 3, "integer 3"),
        cell(2, 1, "string 4"), cell(2, 2, "ipaddress 127.0.0.1"), cell(2, 3, "timeticks 4"),
        cell(3, 1, "integer 7"), cell(3, 3, "objectid .1.3.6"), cell(4, 1, "integer 9"),
        cell(4, 3, "integer 10"), cell(5, 1, "gauge 1"), cell(5, 3, "string 1"),
        cell(7, 3, "string 1")},
       0,
       true,
       kShortWalkSeconds});
  {
    auto lines =
        columnOrder({rowLines(1, "string One", "ONE.ICC"), rowLines(2, "string Two", "TWO.ICC")});
    lines.insert(lines.begin() + 2, lines[1]);  // row 2 of column 1 once more
    cases.push_back({"RepeatsAnOid", lines, 1, false, kShortWalkSeconds});
  }
  cases.push_back(
      {"GoesBackInOids",
       columnOrder({rowLines(1, "string One", "ONE.ICC"), rowLines(3, "string Three", "THREE.ICC"),
                    rowLines(2, "string Two", "TWO.ICC")}),
       1, false, kShortWalkSeconds});
  cases.push_back({"FiveHundredRowsAndRowsBeyond", profileTableLines(sampleProfileRows(510)), 0,
                   true, kLongWalkSeconds});
  cases.push_back(
      {"StringsWithHighZeroAnd255Bytes",
       columnOrder({rowLines(1, hex("\xFF\xFE\x80 not UTF-8"), "string HIGH.ICC"),
                    rowLines(2, hex(std::string("ZE\0RO", 5)), hex(std::string("AB\0CD.ICC", 9))),
                    rowLines(3, hex(std::string(255, 'L')), hex(std::string(255, 'F'))),
                    rowLines(4, hex("caf\xC3\xA9"), hex("CAF\xC3\xA9.ICC")),
                    rowLines(5, hex(std::string(255, '\xFF')), "string LAST.ICC")}),
       0, true, kShortWalkSeconds});
  return cases;
}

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
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = c.lines;
  ASSERT_TRUE(agent_.start(options));

  const Walked walked = walkAgent();
  agent_.stop();
  EXPECT_EQ(c.result, walked.result);
  EXPECT_LT(walked.seconds, c.boundSeconds * timingAllowance());

  ASSERT_NE(nullptr, platform::readPropertyListFile(profileListPath()));
  EXPECT_TRUE(independentParserReads(profileListPath()));
  const auto after = readBack();
  for (int classIndex : {kClassRGB, kClassSIM, kClassDST}) {
    const ProfileList& was = before->of(classIndex);
    const ProfileList& now = after->of(classIndex);
    ASSERT_LE(now.iNum, kProfileSlots);
    for (int i = 0; i < was.iNum; ++i) {
      const ProfileItem& item = was.litem[i];
      const bool walkOnly =
          item.iInMenu == kStateFoundHidden || item.iInMenu == kStateEarlierHidden;
      EXPECT_EQ(!walkOnly || c.merged, listHoldsProfile(now, item)) << item.FileName;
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
  options.tableLines = hostileCases().back().lines;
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
