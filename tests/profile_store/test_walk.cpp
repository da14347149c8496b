// The profile walk against a real snmpd on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "profile_store/mib_walk.h"
#include "profile_store/spool_merge.h"
#include "support/case_names.h"
#include "support/snmp_agent.h"
#include "support/udp_relay.h"
#include "test_merge_fixture.h"
#include "walk_bound_for_tests.h"

namespace ZR_NS::test {
namespace {

constexpr char kRoot[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1";
constexpr char kPrivateMib[] = ".1.3.6.1.4.1.99999";
// The first variable behind the profile table, outside the walked subtree.
constexpr char kBehindTable[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.2.0 integer 1";

struct WalkRun {
  int32_t result = 0;
  std::string out;
  std::string err;
  double seconds = 0;
  std::chrono::steady_clock::time_point end;
};

std::vector<std::string> walkArguments(const std::string& root = kRoot,
                                       std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"snmpwalk", "-Os"};
  args.insert(args.end(), extra.begin(), extra.end());
  for (const char* a : {"-c", kAgentCommunity, "-v", "1"}) args.push_back(a);
  args.push_back(SnmpAgent::address());
  if (!root.empty()) args.push_back(root);
  return args;
}

WalkRun walk(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  WalkRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  run.result = mib_walk(int(argv.size()), argv.data());
  run.end = std::chrono::steady_clock::now();
  run.seconds = std::chrono::duration<double>(run.end - start).count();
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

class WalkTest : public MergeFileTest {
 protected:
  void SetUp() override {
    SnmpAgent::port();
    MergeFileTest::SetUp();
  }

  void startAgent(SnmpAgent::Options options) { ASSERT_TRUE(agent_.start(options)); }

  // The file holds one menu entry (state 4) and one walk result (state 2),
  // so the merge's flag shows in what becomes of them.
  void storeMenuAndWalkResult() {
    auto lists = std::make_unique<ThreeLists>();
    append(&lists->rgb, entry(90, kStateFoundShown, "MENU.ICC"));
    append(&lists->rgb, entry(91, kStateFoundHidden, "WALKED.ICC"));
    store(*lists);
  }
  void expectMergedAsFailed() {
    auto after = readBack();
    ASSERT_EQ(1, after->rgb.iNum);
    EXPECT_STREQ("MENU.ICC", after->rgb.litem[0].FileName);
    EXPECT_EQ(kStateUnconfirmedShown, after->rgb.litem[0].iInMenu);
  }

  SnmpAgent agent_;
};

// Tests that wait for a slow printer.
class SlowPrinterWalkTest : public WalkTest {};

TEST_F(WalkTest, TableEndingInAVariableOutsideTheSubtree) {
  SnmpAgent::Options options;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
  options.overrides.push_back(kBehindTable);
  startAgent(options);
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(3, PlistForSpool.iNum);
  EXPECT_STREQ("PROF0002.ICC", PlistForSpool.litem[1].FileName);
  EXPECT_STREQ("Profile 3", PlistForSpool.litem[2].ProfileName);
  auto after = readBack();
  EXPECT_EQ(2, after->rgb.iNum);  // rows 1 and 3 are class 1
  EXPECT_EQ(1, after->sim.iNum);
  EXPECT_EQ(1, after->dst.iNum);
  EXPECT_EQ(kStateFoundHidden, after->sim.litem[0].iInMenu);
}

TEST_F(WalkTest, NoSuchNamePastTheEndKeepsTheResult) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(2)));
  startAgent(options);
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(2, PlistForSpool.iNum);
  EXPECT_EQ(2, readBack()->rgb.iNum + readBack()->sim.iNum);
}

TEST_F(WalkTest, SilentPrinterFailsAfterAboutOneSecond) {
  storeMenuAndWalkResult();
  agent_.stop();
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(1, run.result);
  EXPECT_EQ("", run.err);
  // Four attempts of 0.25 s when the arguments set no time-out or retries.
  EXPECT_GT(run.seconds, 0.9);
  EXPECT_LT(run.seconds, 2.5 * timingAllowance());
  EXPECT_EQ(0, PlistForSpool.iNum);
  expectMergedAsFailed();
}

TEST_F(WalkTest, ArgumentsTimeOutAndRetriesAreKept) {
  agent_.stop();
  const WalkRun run = walk(walkArguments(kRoot, {"-t", "0.1", "-r", "1"}));
  EXPECT_EQ(1, run.result);
  EXPECT_LT(run.seconds, 0.6 * timingAllowance());
}

TEST_F(WalkTest, RepeatedOidEndsWithOneAfterSpoolingItAgain) {
  storeMenuAndWalkResult();
  SnmpAgent::Options options;
  options.tableLines = {profileCellOid(1, 1) + " integer 1", profileCellOid(1, 2) + " integer 2",
                        profileCellOid(1, 2) + " integer 2", profileCellOid(2, 1) + " integer 4"};
  startAgent(options);
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(1, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(3, PlistForSpool.iNum);
  EXPECT_EQ(0,
            locationNumber(PlistForSpool.litem[0].iLocation));  // the walk stopped before column 2
  const std::string expected = std::string("[SNMP] Error: OID not increasing: ") +
                               (profileCellOid(1, 2).c_str() + 1) +
                               " >= " + (profileCellOid(1, 2).c_str() + 1);
  EXPECT_EQ(expected.substr(0, kDebugMessageBytes - 1), std::string(sDEBUGmsg));
  expectMergedAsFailed();
}

// A printer that answers a request of one variable with two: the walk
// spooled the second also after the first had ended it, and then failed on
// it as not increasing. Once the walk has ended, nothing more is spooled.
TEST_F(WalkTest, NothingOfAnAnswerAfterTheEndOfTheWalkIsSpooled) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = {profileCellOid(1, 1) + " integer 1"};
  options.overrides = {kBehindTable};
  startAgent(options);
  UdpRelay::Options relayOptions;
  relayOptions.upstreamPort = SnmpAgent::port();
  relayOptions.appendedToSingleAnswers = profileCellOid(1, 7);
  UdpRelay relay;
  ASSERT_TRUE(relay.start(relayOptions));
  std::vector<std::string> args = walkArguments(kRoot, {"-Co"});
  args[args.size() - 2] = relay.address();
  std::memset(sDEBUGmsg, 0, sizeof sDEBUGmsg);
  const WalkRun run = walk(args);
  netsnmp_ds_toggle_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest);
  // Row 1 and the added row 7 from the first answer; the next answer lies
  // behind the table, and its added row 7 is left out.
  EXPECT_EQ(0, run.result);
  EXPECT_EQ(2, PlistForSpool.iNum);
  EXPECT_STREQ("", sDEBUGmsg);
}

// The hard bound is for the profile table: a long valid table elsewhere in
// the walked subtree is walked to its end, and the profile table after it
// merged.
TEST_F(WalkTest, LongTableOutsideTheProfileTableIsWalkedToItsEnd) {
  const ScopedWalkVariableBound bound(kEndlessTableWalkVariableBound);
  const int32_t rows = kEndlessTableWalkVariableBound + 16;
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  for (int row = 1; row <= rows; ++row) {
    options.overrides.push_back(".1.3.6.1.4.1.99999.1.1.1.1.6.12.1.1.1." + std::to_string(row) +
                                " integer " + std::to_string(row));
  }
  for (const std::string& line : asOverrides(profileTableLines(sampleProfileRows(3)))) {
    options.overrides.push_back(line);
  }
  options.overrides.push_back(kBehindTable);
  startAgent(options);
  const int32_t counted = numprinted;
  const WalkRun run = walk(walkArguments(kPrivateMib));
  EXPECT_EQ(0, run.result);
  EXPECT_EQ(rows + 3 * 7 + 1, numprinted - counted);
  EXPECT_EQ(3, PlistForSpool.iNum);
  EXPECT_TRUE(lastWalkEnd().merged) << lastWalkEnd().reason;
  auto after = readBack();
  EXPECT_EQ(2, after->rgb.iNum);
}

TEST_F(WalkTest, LongOidsInTheOrderingDiagnosticStayWithinItsBuffer) {
  const std::string deep = profileCellOid(1, 1) + ".1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17";
  SnmpAgent::Options options;
  options.tableLines = {deep + " integer 1", deep + " integer 1"};
  startAgent(options);
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(1, run.result);
  EXPECT_EQ(kDebugMessageBytes - 1, std::strlen(sDEBUGmsg));
  EXPECT_EQ(0, std::strncmp(sDEBUGmsg, "[SNMP] Error: OID not increasing: ", 34));
}

TEST_F(WalkTest, HostileValuesAreLeftOutOfTheSpool) {
  const std::string forty(40, 'L');
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = {
      profileCellOid(1, 0) + " integer 70",    // row 0
      profileCellOid(1, 1) + " integer 1",     //
      profileCellOid(1, 2) + " string 2",      // index as text
      profileCellOid(1, 501) + " integer 71",  // row 501
      profileCellOid(2, 1) + " integer 4",     //
      profileCellOid(2, 2) + " integer 5",     //
      profileCellOid(3, 1) + " string " + forty,
      profileCellOid(3, 2) + " integer 9",  // name as integer
      profileCellOid(4, 1) + " string HOSTILE.ICC",
      profileCellOid(4, 2) + " string SECOND.ICC",
      profileCellOid(5, 1) + " counter 1",  // class as counter
      profileCellOid(5, 2) + " integer 3",
  };
  startAgent(options);
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(1, PlistForSpool.iNum);
  EXPECT_EQ(1, PlistForSpool.litem[0].iIndexOnDevice);
  EXPECT_EQ(std::string(31, 'L'), PlistForSpool.litem[0].ProfileName);
  EXPECT_EQ(0, PlistForSpool.litem[0].iProfileClass);
  EXPECT_EQ(0, PlistForSpool.litem[1].iIndexOnDevice);
  EXPECT_STREQ("", PlistForSpool.litem[1].ProfileName);
  EXPECT_EQ(3, PlistForSpool.litem[1].iProfileClass);
  EXPECT_EQ(0, PlistForSpool.litem[499].iIndexOnDevice);
  // Row 2 lies behind the count of column 1 and so is not merged either.
  auto after = readBack();
  EXPECT_EQ(0, after->rgb.iNum + after->sim.iNum + after->dst.iNum);
}

TEST_F(WalkTest, ClosingGetOnlyWhileTheProcessHasReceivedNothing) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(1)));
  options.overrides.push_back(".1.3.6.1.4.1.99999.3.0 integer 5");
  startAgent(options);
  numprinted = 0;
  const WalkRun first = walk(walkArguments(".1.3.6.1.4.1.99999.3.0"));
  EXPECT_EQ(0, first.result);
  EXPECT_NE(std::string::npos, first.out.find("INTEGER: 5")) << first.out;
  EXPECT_EQ(1, numprinted);
  EXPECT_EQ(0, PlistForSpool.iNum);  // the closing GET is not spooled

  walk(walkArguments());
  EXPECT_GT(numprinted, 1);
  const WalkRun again = walk(walkArguments(".1.3.6.1.4.1.99999.3.0"));
  EXPECT_EQ(0, again.result);
  EXPECT_EQ("", again.out);
}

TEST_F(WalkTest, UnknownLetterOfDashCIsNotedAndTheOthersApply) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(1)));
  startAgent(options);
  const bool statistics = netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, kWalkPrintStatistics);
  const WalkRun run = walk(walkArguments(kRoot, {"-Cxp"}));
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_STREQ("Unknown flag passed to -C: x\n", sDEBUGmsg);
  EXPECT_NE(statistics, netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, kWalkPrintStatistics));
  EXPECT_EQ(1, PlistForSpool.iNum);
  // The settings are process-wide: put it back for later walks.
  netsnmp_ds_toggle_boolean(NETSNMP_DS_APPLICATION_ID, kWalkPrintStatistics);
}

TEST_F(WalkTest, WithoutARootTheStandardMibIsWalkedAndNothingSpooled) {
  SnmpAgent::Options options;
  options.view = ".1.3.6.1.2.1.1";
  startAgent(options);
  const int32_t before = numprinted;
  const WalkRun run = walk(walkArguments(""));
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_GT(numprinted, before);
  EXPECT_EQ(0, PlistForSpool.iNum);
}

TEST_F(WalkTest, UnparsableRootFailsAndStillMerges) {
  storeMenuAndWalkResult();
  const WalkRun run = walk(walkArguments("1.3.six"));
  EXPECT_EQ(1, run.result);
  EXPECT_EQ("", run.err);
  expectMergedAsFailed();
}

TEST_F(WalkTest, RefusedArgumentsAnswerTheParserAndStillMerge) {
  storeMenuAndWalkResult();
  const WalkRun run = walk({"snmpwalk", "-h"});
  EXPECT_LT(run.result, 0);
  EXPECT_EQ("", run.err);
  expectMergedAsFailed();
}

TEST_F(WalkTest, WalkAfterARefusedOneReadsOnlyItsOwnArguments) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(1)));
  startAgent(options);
  char tool[] = "snmpwalk";
  char help[] = "-h\0r7";
  char* refused[] = {tool, help};
  ASSERT_LT(mib_walk(2, refused), 0);
  // The option scanner kept its place in the refused vector, whose memory
  // now holds other bytes, and read them as options of the next walk.
  help[2] = 'r';
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(0, run.result) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_EQ(1, PlistForSpool.iNum);
}

TEST_F(WalkTest, SessionThatCannotOpenFailsAndStillMerges) {
  storeMenuAndWalkResult();
  agent_.stop();
  std::vector<std::string> args = walkArguments();
  // Nothing listens for TCP there, so the session cannot be opened.
  args[args.size() - 2] = "tcp:" + SnmpAgent::address();
  const WalkRun run = walk(args);
  EXPECT_EQ(1, run.result) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_LT(run.seconds, 0.5 * timingAllowance());
  expectMergedAsFailed();
}

// A walked name of 42 bytes was cut inside a character at byte 31; the file
// then left the broken name out, and every later walk did the same.
TEST_F(WalkTest, LongUtf8NameReachesTheFileCutOnAWholeCharacter) {
  std::string name = "AB";
  for (int i = 0; i < 20; ++i) name += "\xC3\xA9";
  std::vector<AgentProfileRow> rows = sampleProfileRows(1);
  rows[0].profileName = name;
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(rows));
  startAgent(options);
  ASSERT_EQ(0, walk(walkArguments()).result);
  const std::string cut = name.substr(0, 30);
  EXPECT_EQ(cut, PlistForSpool.litem[0].ProfileName);
  auto after = readBack();
  const ProfileItem* walked = findEntry(after->rgb, "PROF0001.ICC");
  ASSERT_NE(nullptr, walked);
  EXPECT_EQ(cut, walked->ProfileName);
}

// Control bytes in a walked name were written into the file raw, and every
// XML reader but ours refused the whole file; the name arrives without them.
TEST_F(WalkTest, ControlBytesInAWalkedNameLeaveTheFileValidXml) {
  std::vector<std::string> lines = profileTableLines(sampleProfileRows(1));
  const std::string nameCell = profileCellOid(3, 1) + " ";
  for (std::string& line : lines) {
    if (line.rfind(nameCell, 0) == 0) line = nameCell + "octet 63 74 6C 01 02 1B 65 6E 64";
  }
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = lines;
  startAgent(options);
  ASSERT_EQ(0, walk(walkArguments()).result);
  EXPECT_STREQ(
      "ctl\x01\x02\x1b"
      "end",
      PlistForSpool.litem[0].ProfileName);
  const RunResult xmllint = runProgram({"/usr/bin/xmllint", "--noout", profileListPath()});
  EXPECT_EQ(0, xmllint.status) << xmllint.err;
  auto after = readBack();
  const ProfileItem* walked = findEntry(after->rgb, "PROF0001.ICC");
  ASSERT_NE(nullptr, walked);
  EXPECT_STREQ("ctlend", walked->ProfileName);
}

// A table that never ends (every GETNEXT answered with the next row of
// column 1) kept the dialog waiting for ever. The walk stops at its hard
// bound, far above any valid table, and leaves the file as it was: a merge
// of a cut walk made a printer's profiles vanish and come back on
// alternate walks.
TEST_F(WalkTest, EndlessTableIsCutByTheHardBoundAndTheFileLeftAsItWas) {
  const ScopedWalkVariableBound bound(kEndlessTableWalkVariableBound);
  storeMenuAndWalkResult();
  const std::string before = readFile(profileListPath());
  SnmpAgent::Options options;
  options.tableLines = {"ENDLESS"};
  startAgent(options);
  const int32_t counted = numprinted;
  const WalkRun run = walk(walkArguments());
  EXPECT_EQ(1, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(walkVariableBound(), numprinted - counted);
  EXPECT_EQ(before, readFile(profileListPath()));
}

// A printer that answers every request 0.2 s late, within the time-out:
// the walk was cut after 10 s and merged as a failed one. Now nothing but
// the attempts of each request bounds its time.
TEST_F(SlowPrinterWalkTest, LateAnswersWithinTheTimeOutNeverCutTheWalk) {
  storeMenuAndWalkResult();
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.tableLines = profileTableLines(sampleProfileRows(kProfileSlots));
  startAgent(options);
  UdpRelay relay;
  ASSERT_TRUE(relay.start({SnmpAgent::port(), std::chrono::milliseconds(200), {}}));
  std::vector<std::string> args = walkArguments();
  args[args.size() - 2] = relay.address();
  const WalkRun run = walk(args);
  EXPECT_EQ(0, run.result);
  EXPECT_EQ("", run.err);
  EXPECT_GT(run.seconds, 10.0);
  EXPECT_EQ(kProfileSlots, PlistForSpool.iNum);
  auto after = readBack();
  EXPECT_NE(nullptr, findEntry(after->rgb, "PROF0499.ICC"));
  EXPECT_EQ(kProfileSlots / 2, after->sim.iNum);
  EXPECT_EQ(kProfileSlots / 2, after->dst.iNum);
}

struct SilenceCase {
  int answers;  // before the printer falls silent
  bool oneVariablePerRequest;
};

class SilentPrinterTest : public WalkTest, public testing::WithParamInterface<SilenceCase> {
 protected:
  void TearDown() override {
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest, 0);
    WalkTest::TearDown();
  }
};

// The walk lost one attempt on a request of several variables, then made
// the four of the single one: 1.26 s. Whichever request goes unanswered,
// the walk now ends four time-outs after the printer's last answer.
TEST_P(SilentPrinterTest, WalkEndsFourTimeOutsAfterTheLastAnswer) {
  const SilenceCase& c = GetParam();
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(kProfileSlots)));
  startAgent(options);
  UdpRelay::Options relayOptions;
  relayOptions.upstreamPort = SnmpAgent::port();
  relayOptions.silentAfterAnswers = c.answers;
  UdpRelay relay;
  ASSERT_TRUE(relay.start(relayOptions));
  netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest,
                         c.oneVariablePerRequest);
  std::vector<std::string> args = walkArguments();
  args[args.size() - 2] = relay.address();
  const WalkRun run = walk(args);
  EXPECT_EQ(1, run.result);
  const double silence = std::chrono::duration<double>(run.end - relay.lastAnswerSent()).count();
  EXPECT_GT(silence, 0.95);
  // A silence that starts at a request of several variables costs that
  // request's wait (as long as four attempts) and the name's own four
  // attempts twice (the printer might have been busy with the lost request).
  const double most = c.oneVariablePerRequest ? 1.0 : 3.0;
  EXPECT_LT(silence, most + 0.05 * timingAllowance());
}

INSTANTIATE_TEST_SUITE_P(AfterAnswers, SilentPrinterTest,
                         testing::Values(SilenceCase{1, false}, SilenceCase{2, false},
                                         SilenceCase{3, false}, SilenceCase{5, false},
                                         SilenceCase{40, false}, SilenceCase{1, true},
                                         SilenceCase{2, true}, SilenceCase{3, true},
                                         SilenceCase{5, true}, SilenceCase{40, true}),
                         [](const testing::TestParamInfo<SilenceCase>& info) {
                           return std::to_string(info.param.answers) +
                                  (info.param.oneVariablePerRequest ? "AnswersOneVariablePerRequest"
                                                                    : "Answers");
                         });

struct VerdictCase {
  const char* what;
  std::vector<oid> name;
  u_char type;
  bool checkOrdering;
  WalkVerdict verdict;
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, Judges) {
  const std::vector<oid> root = {1, 3, 6, 1, 4};
  const std::vector<oid> current = {1, 3, 6, 1, 4, 7};
  const VerdictCase& c = GetParam();
  std::vector<oid> name = c.name;
  netsnmp_variable_list var{};
  var.name = name.data();
  var.name_length = name.size();
  var.type = c.type;
  EXPECT_EQ(c.verdict, judgeWalkVariable(root.data(), root.size(), current.data(), current.size(),
                                         &var, c.checkOrdering))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Variables, VerdictTest,
    testing::Values(
        VerdictCase{"next", {1, 3, 6, 1, 4, 8}, ASN_INTEGER, true, WalkVerdict::kNext},
        VerdictCase{
            "shorter than the root", {1, 3, 6, 1}, ASN_INTEGER, true, WalkVerdict::kOutsideSubtree},
        VerdictCase{
            "another subtree", {1, 3, 6, 1, 5, 1}, ASN_INTEGER, true, WalkVerdict::kOutsideSubtree},
        VerdictCase{
            "same as asked", {1, 3, 6, 1, 4, 7}, ASN_INTEGER, true, WalkVerdict::kNotIncreasing},
        VerdictCase{
            "going back", {1, 3, 6, 1, 4, 6, 9}, ASN_INTEGER, true, WalkVerdict::kNotIncreasing},
        VerdictCase{
            "going back unchecked", {1, 3, 6, 1, 4, 6}, ASN_INTEGER, false, WalkVerdict::kNext},
        VerdictCase{
            "noSuchObject", {1, 3, 6, 1, 4, 7}, SNMP_NOSUCHOBJECT, true, WalkVerdict::kException},
        VerdictCase{"noSuchInstance",
                    {1, 3, 6, 1, 4, 9},
                    SNMP_NOSUCHINSTANCE,
                    true,
                    WalkVerdict::kException},
        VerdictCase{
            "endOfMibView", {1, 3, 6, 1, 4, 9}, SNMP_ENDOFMIBVIEW, true, WalkVerdict::kException}),
    caseNameOf(&VerdictCase::what));

TEST(WalkErrorStatus, NoSuchNameKeepsTheResultOthersGiveTwo) {
  EXPECT_EQ(0, resultForErrorStatus(SNMP_ERR_NOSUCHNAME, 0));
  for (long status : {SNMP_ERR_TOOBIG, SNMP_ERR_BADVALUE, SNMP_ERR_READONLY, SNMP_ERR_GENERR}) {
    EXPECT_EQ(2, resultForErrorStatus(status, 0)) << status;
  }
}

}  // namespace
}  // namespace ZR_NS::test
