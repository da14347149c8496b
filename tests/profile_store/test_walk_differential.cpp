// The walk that asks for the cells ahead in the same request, and the walk
// that asks one variable per request, against the library walk tool's own
// way of walking (specified_walk.h: one variable per request through the
// whole subtree), on the same real agent: for every printer below (fixed
// tables, the hostile ones, random tables, columns of unequal length,
// requests that are never answered or fail, answers that end the view,
// tables far larger than the spool, slow printers, printers that garble the
// answers to requests of several variables) each must leave the same spool,
// answer the same result, print the same variables, count and note the
// same, and merge the same file, byte for byte. For a valid table both must
// also leave the spool that walking every one of its names would, and end
// with 0; and three walks in a row leave the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hostile_agents.h"
#include "profile_store/mib_walk.h"
#include "profile_store/plist_file.h"
#include "profile_store/spool_merge.h"
#include "specified_walk.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"
#include "support/udp_relay.h"
#include "test_merge_fixture.h"

namespace ZR_NS::test {
namespace {

constexpr char kBehindTable[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.2.0 integer 1";
constexpr char kLeafRoot[] = ".1.3.6.1.4.1.99999.3.0";
constexpr char kStall[] = "STALL";
constexpr unsigned kSeed = 20261223;
constexpr int kRandomTables = 10;

struct AgentCase {
  std::string name;
  std::vector<std::string> tableLines;  // served by the pass_persist helper
  std::vector<std::string> overrides;
  std::vector<std::string> unanswered;  // requests holding these OIDs get no answer
  size_t largestAnswer = 0;             // longer answers come back as tooBig
  std::string root = kAgentProfileEntry;
  bool includeRequested = false;
  bool dontCheckOrdering = false;
  // A finite table whose names increase, served in order by tableLines.
  bool valid = false;
  std::chrono::microseconds answerDelay{0};
  ManyVariableAnswer manyVariableAnswer = ManyVariableAnswer::kAsAnswered;
  int32_t variableBound = 0;                        // the walks' hard bound; 0: the program's
  std::vector<std::string> genErrOids = {};         // requests holding these fail with genErr
  std::vector<std::string> endOfMibViewNames = {};  // answers under these end the view
  // The agent stays busy after a walk (a slow answer it still works
  // through): each walk starts once it answers again.
  bool busyAgent = false;
  // The program's walk of one variable per request is compared as well
  // (slow printers: only the walk that asks ahead).
  bool compareOneVariable = true;
  // The result the walk of the whole table gives, where a case states it.
  std::optional<int32_t> result = std::nullopt;
};

void PrintTo(const AgentCase& c, std::ostream* os) {
  *os << c.name;
}

// A printer that stops answering at a STALL line, here as one that never
// answers the request that would reach past it: the agent itself keeps
// answering everything else.
AgentCase fromHostile(const HostileCase& hostile) {
  AgentCase c{std::string("Hostile") + hostile.name, {}, {}, {}};
  for (const std::string& line : hostile.lines) {
    if (line == kStall) {
      const std::string& before = c.tableLines.back();
      c.unanswered.push_back(before.substr(0, before.find(' ')));
    } else {
      c.tableLines.push_back(line);
    }
  }
  c.variableBound = hostile.variableBound;
  return c;
}

std::vector<std::string> withoutColumn(const std::vector<std::string>& lines, int column) {
  std::vector<std::string> kept;
  const std::string prefix = std::string(kAgentProfileEntry) + "." + std::to_string(column) + ".";
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) != 0) kept.push_back(line);
  }
  return kept;
}

// A table drawn at random: rows numbered with gaps (now and then 0 or past
// 500), every column missing some rows, now and then a wrong type, names of
// any length with multi-byte characters, ending behind the table or at the
// end of the agent's view, some with a request that is never answered.
AgentCase randomTable(std::mt19937& random, int number) {
  auto chance = [&](int percent) { return int(random() % 100) < percent; };
  auto pick = [&](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
  AgentCase c{"RandomTable" + std::to_string(number), {}, {}, {}};
  std::vector<int> rows;
  int row = chance(10) ? 0 : 1;
  for (int n = pick(0, 30); n > 0; --n) {
    rows.push_back(row);
    row += chance(75) ? 1 : pick(2, 200);
  }
  const std::string letters[] = {"a", "Z", "7", ".", "-", "\xC3\xA9", "\xE2\x82\xAC", " "};
  for (int column = 1; column <= 7; ++column) {
    if (chance(10)) continue;
    for (int r : rows) {
      if (chance(10)) continue;
      const bool text = column == 3 || column == 4;
      std::string value;
      if (text != chance(5)) {
        std::string s;
        for (int n = pick(1, 40); n > 0; --n) s += letters[random() % std::size(letters)];
        value = "string " + s;
      } else {
        value = "integer " + std::to_string(column == 2 ? pick(3, 6) : pick(-2, 600));
      }
      c.tableLines.push_back(profileCellOid(column, r) + " " + value);
    }
  }
  if (chance(50)) c.overrides.push_back(kBehindTable);
  if (!c.tableLines.empty() && chance(25)) {
    const std::string& line = c.tableLines[random() % c.tableLines.size()];
    c.unanswered.push_back(line.substr(0, line.find(' ')));
  }
  return c;
}

AgentCase validTable(const std::string& name, std::vector<std::string> lines) {
  AgentCase c{name, std::move(lines), {}, {}};
  c.valid = true;
  return c;
}

// Cells of columns `from` to `to` that the spool has no use for.
std::vector<std::string> extraColumns(int from, int to, int rows) {
  std::vector<std::string> lines;
  for (int column = from; column <= to; ++column) {
    for (int row = 1; row <= rows; ++row) lines.push_back(cell(column, row, "integer 8"));
  }
  return lines;
}

// Rows numbered with gaps, some past 500, and a second value of the first
// index in every column, whose rows the spool takes as well.
std::vector<std::string> gappedTwoIndexLines() {
  const std::vector<int> rows = {2, 3, 7, 40, 41, 499, 500, 501, 502, 900, 70000};
  std::vector<std::string> lines;
  const std::string entry = kAgentProfileEntry;
  for (int column = 1; column <= 9; ++column) {
    for (int index : {1, 2}) {
      for (int row : rows) {
        if (index == 2 && row > 41) break;
        const std::string oid = entry + "." + std::to_string(column) + "." + std::to_string(index) +
                                "." + std::to_string(row);
        const std::string file = "G" + std::to_string(index) + "R" + std::to_string(row) + ".ICC";
        switch (column) {
          case 3:
            lines.push_back(oid + " string Gapped " + std::to_string(row));
            break;
          case 4:
            lines.push_back(oid + " string " + file);
            break;
          case 2:
            lines.push_back(oid + " integer 4");
            break;
          case 5:
            lines.push_back(oid + " integer " + std::to_string(1 + row % 3));
            break;
          default:
            lines.push_back(oid + " integer " + std::to_string(row));
        }
      }
    }
  }
  return lines;
}

std::vector<AgentCase> largeTableCases() {
  std::vector<AgentCase> cases;
  {
    std::vector<std::string> lines = profileTableLines(sampleProfileRows(500));
    for (const std::string& l : extraColumns(8, 8, 500)) lines.push_back(l);
    cases.push_back(validTable("FiveHundredRowsOfEightColumns", lines));
  }
  cases.push_back(validTable("SevenHundredRows", profileTableLines(sampleProfileRows(700))));
  {
    // Far more variables than the tests' lowered bound: walked to its end
    // under the program's own.
    AgentCase c = validTable("FiveThousandRows", profileTableLines(sampleProfileRows(5000)));
    c.variableBound = kMaxWalkVariables;
    cases.push_back(c);
  }
  {
    std::vector<std::string> lines = profileTableLines(sampleProfileRows(200));
    for (const std::string& l : extraColumns(8, 40, 200)) lines.push_back(l);
    cases.push_back(validTable("FortyColumns", lines));
  }
  cases.push_back(validTable("RowGapsPastFiveHundredAndASecondIndex", gappedTwoIndexLines()));
  return cases;
}

// Printers that answer a request of one variable as they should and garble
// the answer to a request of several.
std::vector<AgentCase> garblingCases() {
  const std::pair<const char*, ManyVariableAnswer> kinds[] = {
      {"Reversed", ManyVariableAnswer::kReversed},
      {"Echoed", ManyVariableAnswer::kEchoed},
      {"FirstRepeated", ManyVariableAnswer::kFirstRepeated},
      {"GoingBackwards", ManyVariableAnswer::kBackwards},
      {"OutsideTheTableLast", ManyVariableAnswer::kOutsideLast},
      {"EndOfMibViewLast", ManyVariableAnswer::kEndOfViewLast},
      {"OneVariableFewer", ManyVariableAnswer::kOneFewer},
      {"OneVariableMore", ManyVariableAnswer::kOneMore},
  };
  std::vector<AgentCase> cases;
  for (const auto& [name, how] : kinds) {
    AgentCase c = validTable(std::string("ManyVariableAnswers") + name,
                             profileTableLines(sampleProfileRows(16)));
    c.manyVariableAnswer = how;
    cases.push_back(c);
  }
  return cases;
}

std::vector<AgentCase> slowPrinterCases() {
  std::vector<AgentCase> cases;
  for (int ms : {4, 90}) {
    AgentCase c = validTable("FiveHundredRowsAnswered" + std::to_string(ms) + "msLate",
                             profileTableLines(sampleProfileRows(500)));
    c.answerDelay = std::chrono::milliseconds(ms);
    c.compareOneVariable = ms < 10;
    cases.push_back(c);
  }
  {
    // The agent itself takes 2 s to find what follows the first cell of
    // column 6, and answers nothing else meanwhile: the walk of the whole
    // table times out there, also when that cell was asked ahead.
    AgentCase c{"TwoSecondsToAnswerAfterTheFirstCellOfColumnSix",
                profileTableLines(sampleProfileRows(3)),
                {},
                {}};
    const std::string slow = profileCellOid(6, 1) + " ";
    for (size_t i = 0; i < c.tableLines.size(); ++i) {
      if (c.tableLines[i].rfind(slow, 0) == 0) {
        c.tableLines.insert(c.tableLines.begin() + long(i) + 1, "SLEEP 2");
        break;
      }
    }
    c.busyAgent = true;
    cases.push_back(c);
  }
  {
    // The agent takes 60 ms for every name it answers, also within a
    // request of several: such a request of the walk that asks ahead takes
    // longer than the attempts of one request.
    AgentCase c =
        validTable("SixtyMillisecondsForEveryName", profileTableLines(sampleProfileRows(5)));
    std::vector<std::string> lines;
    for (const std::string& line : c.tableLines) {
      lines.push_back(line);
      lines.push_back("SLEEP 0.06");
    }
    c.tableLines = lines;
    c.busyAgent = true;
    cases.push_back(c);
  }
  return cases;
}

// Waits until the agent answers a request again (it answers in turn, so
// everything sent before has been answered).
void waitUntilTheAgentAnswers() {
  netsnmp_session setup;
  snmp_sess_init(&setup);
  std::string peer = SnmpAgent::address();
  std::string community = kAgentCommunity;
  setup.peername = peer.data();
  setup.version = SNMP_VERSION_1;
  setup.community = reinterpret_cast<u_char*>(community.data());
  setup.community_len = community.size();
  setup.timeout = 60 * 1000 * 1000;
  setup.retries = 0;
  netsnmp_session* session = snmp_open(&setup);
  ASSERT_NE(nullptr, session);
  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  const oid probe[] = {1, 3, 6, 1, 4, 1, 99999, 9, 0};
  snmp_add_null_var(request, probe, std::size(probe));
  netsnmp_pdu* answer = nullptr;
  EXPECT_EQ(STAT_SUCCESS, snmp_synch_response(session, request, &answer));
  if (answer) snmp_free_pdu(answer);
  snmp_close(session);
}

// The sub-identifiers of a table line's OID.
std::vector<unsigned long> subIdentifiers(const std::string& line) {
  std::vector<unsigned long> ids;
  std::istringstream in(line.substr(0, line.find(' ')));
  for (std::string part; std::getline(in, part, '.');) {
    if (!part.empty()) ids.push_back(std::stoul(part));
  }
  return ids;
}

// Three full rows of columns 1 to 7 and what the walk of the whole table
// meets past the cells the spool takes.
AgentCase threeRows(const std::string& name, std::vector<std::string> extraLines = {}) {
  AgentCase c{name, profileTableLines(sampleProfileRows(3)), {}, {}};
  for (std::string& line : extraLines) c.tableLines.push_back(std::move(line));
  // In OID order, as the agent answers GETNEXT (the cases are made before
  // the library reads its MIBs, so without it).
  std::stable_sort(c.tableLines.begin(), c.tableLines.end(),
                   [](const std::string& a, const std::string& b) {
                     return subIdentifiers(a) < subIdentifiers(b);
                   });
  return c;
}

std::string cellOf(int column, int index, int row) {
  return std::string(kAgentProfileEntry) + "." + std::to_string(column) + "." +
         std::to_string(index) + "." + std::to_string(row);
}

// What the walk meets where nothing more reaches the spool: in column 6, in
// column 0, past row 500, past column 7. The walk of the whole table ends
// there as its answers say.
std::vector<AgentCase> beyondTheSpoolCases() {
  std::vector<AgentCase> cases;
  {
    AgentCase c = threeRows("GenErrAfterTheFirstCellOfColumnSix");
    c.genErrOids = {profileCellOid(6, 1)};
    c.result = 2;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("NoAnswerAfterTheFirstCellOfColumnSix");
    c.unanswered = {profileCellOid(6, 1)};
    c.result = 1;
    cases.push_back(c);
  }
  {
    // The table goes round: after row 3 of column 6 the first cell again.
    AgentCase c = threeRows("WrapsAroundAfterColumnSix");
    std::vector<std::string> lines;
    for (const std::string& line : c.tableLines) {
      lines.push_back(line);
      if (line.rfind(profileCellOid(6, 3) + " ", 0) == 0) lines.push_back(c.tableLines.front());
    }
    c.tableLines = lines;
    c.result = 1;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("GenErrInColumnEight", extraColumns(8, 8, 3));
    c.genErrOids = {profileCellOid(8, 1)};
    c.result = 2;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("GenErrPastRowFiveHundred", {cellOf(1, 1, 501) + " integer 501",
                                                         cellOf(1, 1, 502) + " integer 502"});
    c.genErrOids = {cellOf(1, 1, 501)};
    c.result = 2;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("NoAnswerPastRowFiveHundred",
                            {cellOf(2, 1, 700) + " integer 4", cellOf(2, 1, 701) + " integer 4"});
    c.unanswered = {cellOf(2, 1, 700)};
    c.result = 1;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("GenErrInColumnZero",
                            {cellOf(0, 1, 1) + " integer 1", cellOf(0, 1, 2) + " integer 2"});
    c.genErrOids = {cellOf(0, 1, 1)};
    c.result = 2;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("EndOfMibViewInColumnZero",
                            {cellOf(0, 1, 1) + " integer 1", cellOf(0, 1, 2) + " integer 2"});
    c.endOfMibViewNames = {cellOf(0, 1, 2)};
    c.result = 0;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("EndOfMibViewInColumnSix");
    c.endOfMibViewNames = {profileCellOid(6, 2)};
    c.result = 0;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("GoesBackInColumnSix");
    std::swap(c.tableLines[5 * 3 + 1], c.tableLines[5 * 3 + 2]);
    c.result = 1;
    cases.push_back(c);
  }
  {
    AgentCase c = threeRows("GenErrAtASecondFirstIndex",
                            {cellOf(1, 2, 1) + " integer 9", cellOf(1, 2, 2) + " integer 9"});
    c.genErrOids = {cellOf(1, 2, 1)};
    c.result = 2;
    cases.push_back(c);
  }
  return cases;
}

std::vector<AgentCase> agentCases() {
  std::vector<AgentCase> cases;
  for (const AgentCase& c : beyondTheSpoolCases()) cases.push_back(c);
  {
    AgentCase c{"ThreeRowsEndingBehindTheTable", {}, {}, {}};
    c.overrides = asOverrides(profileTableLines(sampleProfileRows(3)));
    c.overrides.push_back(kBehindTable);
    cases.push_back(c);
  }
  cases.push_back({"NoSuchNameAtTheEndOfTheView",
                   {},
                   asOverrides(profileTableLines(sampleProfileRows(2))),
                   {}});
  cases.push_back({"FiveHundredRowsWithoutColumnSix",
                   {},
                   asOverrides(withoutColumn(profileTableLines(sampleProfileRows(500)), 6)),
                   {}});
  cases.push_back(
      {"ColumnsOfUnequalLength",
       {cell(1, 1, "integer 1"), cell(1, 2, "integer 2"), cell(1, 3, "integer 3"),
        cell(2, 1, "integer 4"), cell(2, 3, "integer 5"), cell(2, 4, "integer 4"),
        cell(3, 2, "string Two"), cell(3, 3, "string Three"), cell(3, 9, "string Nine"),
        cell(4, 1, "string ONE.ICC"), cell(4, 2, "string TWO.ICC"), cell(4, 3, "string THREE.ICC"),
        cell(4, 4, "string FOUR.ICC"), cell(5, 3, "integer 3"), cell(7, 1, "integer 1")},
       {},
       {}});
  {
    // A printer with a small message buffer: one variable's answer fits,
    // seven with a long name do not.
    std::vector<AgentProfileRow> rows = sampleProfileRows(30);
    for (AgentProfileRow& r : rows) r.profileName = std::string(100, 'N');
    AgentCase c{"AnswersTooLargeForThePrintersBuffer", profileTableLines(rows), {}, {}};
    c.largestAnswer = 400;
    cases.push_back(c);
  }
  cases.push_back({"NeverAnsweredInTheThirdColumn",
                   profileTableLines(sampleProfileRows(20)),
                   {},
                   {profileCellOid(3, 7)}});
  cases.push_back({"NeverAnsweredFromTheStart",
                   profileTableLines(sampleProfileRows(3)),
                   {},
                   {kAgentProfileEntry}});
  {
    AgentCase c{"ClosingGetPrintsTheRootValue", {}, {".1.3.6.1.4.1.99999.3.0 integer 5"}, {}};
    c.root = kLeafRoot;
    cases.push_back(c);
    c.name = "IncludeRequestedPrintsTheRootValueFirst";
    c.includeRequested = true;
    cases.push_back(c);
  }
  for (const HostileCase& hostile : hostileCases()) cases.push_back(fromHostile(hostile));
  {
    AgentCase c;
    for (const HostileCase& hostile : hostileCases()) {
      if (std::string(hostile.name) == "RepeatsAnOid") c = fromHostile(hostile);
    }
    c.name = "UncheckedOrderingGoesRoundUntilTheBound";
    c.dontCheckOrdering = true;
    c.variableBound = kEndlessTableWalkVariableBound;
    cases.push_back(c);
  }
  std::mt19937 random(kSeed);
  for (int i = 1; i <= kRandomTables; ++i) cases.push_back(randomTable(random, i));
  for (const AgentCase& c : largeTableCases()) cases.push_back(c);
  for (const AgentCase& c : garblingCases()) cases.push_back(c);
  return cases;
}

// Everything a walk leaves behind.
struct WalkOutcome {
  int32_t result = 0;
  std::string spool;
  std::string printed;
  int32_t counted = 0;
  std::string diagnostic;
  std::string file;
  std::string twin;
  int requests = 0;
};

// The spool that a walk of every line of the table leaves.
std::string spoolOfEveryLine(const std::vector<std::string>& lines) {
  vSpoolPlist(nullptr, 0, nullptr, 1);
  for (const std::string& line : lines) {
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    const std::string type = line.substr(a + 1, b - a - 1);
    std::string value = line.substr(b + 1);
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    if (!read_objid(line.substr(0, a).c_str(), name, &length)) continue;
    netsnmp_variable_list var{};
    long number = 0;
    if (type == "integer") {
      number = std::stol(value);
      var.type = ASN_INTEGER;
      var.val.integer = &number;
      var.val_len = sizeof number;
    } else if (type == "string") {
      var.type = ASN_OCTET_STR;
      var.val.string = reinterpret_cast<u_char*>(value.data());
      var.val_len = value.size();
    } else {
      continue;
    }
    vSpoolPlist(name, length, &var, 0);
  }
  return std::string(reinterpret_cast<const char*>(&PlistForSpool), sizeof PlistForSpool);
}

class WalkComparisonTest : public MergeFileTest, public testing::WithParamInterface<AgentCase> {
 protected:
  void SetUp() override {
    SnmpAgent::port();
    MergeFileTest::SetUp();
  }
  void TearDown() override {
    for (int slot : {kWalkOneVariablePerRequest, kWalkIncludeRequested, kWalkDontCheckOrdering}) {
      netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, slot, 0);
    }
    MergeFileTest::TearDown();
  }

  // Profiles in every state the merge treats differently.
  void storeKnownProfiles() {
    auto lists = std::make_unique<ThreeLists>();
    append(&lists->rgb, entry(90, kStateFoundShown, "MENU.ICC"));
    append(&lists->rgb, entry(91, kStateFoundHidden, "WALKED.ICC"));
    append(&lists->rgb, entry(92, kStateEarlierHidden, "PROF0001.ICC"));
    append(&lists->rgb, entry(93, kStateUnconfirmedHidden, "HAND.ICC"));
    append(&lists->sim, entry(94, kStateUnconfirmedShown, "PROF0002.ICC", kLocationCard, 3));
    append(&lists->dst, entry(95, kStateEarlierShown, "PROF0002.ICC", kLocationCard, 3));
    store(*lists);
  }

  WalkOutcome walkWith(bool oneVariable, const UdpRelay& relay) {
    const AgentCase& c = GetParam();
    storeKnownProfiles();
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest, oneVariable);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkIncludeRequested, c.includeRequested);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkDontCheckOrdering, c.dontCheckOrdering);
    std::vector<std::string> args = {"snmpwalk", "-Os",           "-c",  kAgentCommunity, "-v",
                                     "1",        relay.address(), c.root};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    numprinted = 0;
    std::memset(sDEBUGmsg, 0, sizeof sDEBUGmsg);
    const int requestsBefore = relay.requests();
    WalkOutcome out;
    testing::internal::CaptureStdout();
    out.result = mib_walk(int(argv.size()), argv.data());
    out.printed = testing::internal::GetCapturedStdout();
    out.requests = relay.requests() - requestsBefore;
    out.spool.assign(reinterpret_cast<const char*>(&PlistForSpool), sizeof PlistForSpool);
    out.counted = numprinted;
    out.diagnostic = sDEBUGmsg;
    out.file = readFile(profileListPath());
    out.twin = readFile(profileTwinPath());
    return out;
  }

  // The library walk tool's walk of the same agent, its spool merged as a
  // walk ends (not after a cut).
  WalkOutcome specifiedWalkOf(const UdpRelay& relay) {
    const AgentCase& c = GetParam();
    storeKnownProfiles();
    SpecifiedWalkSettings settings;
    settings.includeRequested = c.includeRequested;
    settings.dontCheckOrdering = c.dontCheckOrdering;
    settings.boundedPrefix = kAgentProfileEntry;
    settings.bound = walkVariableBound();
    vSpoolPlist(nullptr, 0, nullptr, 1);
    const int requestsBefore = relay.requests();
    WalkOutcome out;
    testing::internal::CaptureStdout();
    const SpecifiedWalkEnd end = specifiedWalk(
        relay.address(), kAgentCommunity, c.root, settings, 0,
        [](const netsnmp_variable_list* v) { vSpoolPlist(v->name, v->name_length, v, 0); });
    out.printed = testing::internal::GetCapturedStdout();
    out.requests = relay.requests() - requestsBefore;
    out.result = end.result;
    out.spool.assign(reinterpret_cast<const char*>(&PlistForSpool), sizeof PlistForSpool);
    out.counted = end.counted;
    out.diagnostic = end.diagnostic;
    if (!end.cut) vRestructPlistSpool2Current(end.result);
    out.file = readFile(profileListPath());
    out.twin = readFile(profileTwinPath());
    return out;
  }

  static void expectSameOutcome(const WalkOutcome& specified, const WalkOutcome& walked,
                                const char* how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(specified.result, walked.result);
    EXPECT_TRUE(specified.spool == walked.spool) << "the spools differ";
    EXPECT_EQ(specified.printed, walked.printed);
    EXPECT_EQ(specified.counted, walked.counted);
    EXPECT_EQ(specified.diagnostic, walked.diagnostic);
    EXPECT_EQ(specified.file, walked.file);
    EXPECT_EQ(specified.twin, walked.twin);
  }

  void compareWalks() {
    const AgentCase& c = GetParam();
    SnmpAgent::Options options;
    options.view = kPrivateMib;
    options.tableLines = c.tableLines;
    options.overrides = c.overrides;
    ASSERT_TRUE(agent_.start(options));
    UdpRelay relay;
    UdpRelay::Options relayOptions{SnmpAgent::port(), c.answerDelay, c.unanswered, c.largestAnswer,
                                   c.manyVariableAnswer};
    relayOptions.genErrOids = c.genErrOids;
    relayOptions.endOfMibViewNames = c.endOfMibViewNames;
    ASSERT_TRUE(relay.start(relayOptions));
    std::optional<ScopedWalkVariableBound> bound;
    if (c.variableBound > 0) bound.emplace(c.variableBound);

    const WalkOutcome specified = specifiedWalkOf(relay);
    if (c.result) {
      EXPECT_EQ(*c.result, specified.result) << "the agent does not answer as the case says";
    }
    if (c.busyAgent) waitUntilTheAgentAnswers();
    if (c.compareOneVariable) {
      const WalkOutcome one = walkWith(true, relay);
      expectSameOutcome(specified, one, "one variable per request");
      if (c.busyAgent) waitUntilTheAgentAnswers();
    }
    const WalkOutcome ahead = walkWith(false, relay);
    expectSameOutcome(specified, ahead, "asking ahead");
    if (c.variableBound > 0 && c.variableBound < kMaxWalkVariables) {
      EXPECT_EQ(c.variableBound, ahead.counted) << "not cut at the bound";
    }
    // Asking ahead costs at most one lost request of several variables and
    // the name's own four attempts once more.
    EXPECT_LE(ahead.requests, specified.requests + 1 + 4 + 4);
    if (!c.valid) return;

    EXPECT_EQ(0, specified.result);
    EXPECT_TRUE(spoolOfEveryLine(c.tableLines) == specified.spool)
        << "the spool is not that of walking every name";
    for (int again = 2; again <= 3; ++again) {
      const std::string before = readFile(profileListPath());
      EXPECT_EQ(0, walkAgain(relay)) << "walk " << again;
      EXPECT_EQ(before, readFile(profileListPath())) << "walk " << again;
    }
  }

  // The default walk once more, on the file as the last walk left it.
  int32_t walkAgain(const UdpRelay& relay) {
    std::vector<std::string> args = {
        "snmpwalk", "-Os", "-c", kAgentCommunity, "-v", "1", relay.address(), GetParam().root};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int32_t result = mib_walk(int(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return result;
  }

  SnmpAgent agent_;
};

TEST_P(WalkComparisonTest, AskingAheadLeavesWhatOneVariableAtATimeLeaves) {
  compareWalks();
}

INSTANTIATE_TEST_SUITE_P(Agents, WalkComparisonTest, testing::ValuesIn(agentCases()),
                         [](const testing::TestParamInfo<AgentCase>& info) {
                           return info.param.name;
                         });

// Printers that answer each request late, within the time-out: a walk of
// one variable per request waits minutes.
class SlowPrinterWalkComparisonTest : public WalkComparisonTest {};

TEST_P(SlowPrinterWalkComparisonTest, AskingAheadLeavesWhatOneVariableAtATimeLeaves) {
  compareWalks();
}

INSTANTIATE_TEST_SUITE_P(Agents, SlowPrinterWalkComparisonTest,
                         testing::ValuesIn(slowPrinterCases()),
                         [](const testing::TestParamInfo<AgentCase>& info) {
                           return info.param.name;
                         });

class AskingAheadTest : public WalkComparisonTest {};

// Without this the comparison could pass with a walk that never asks ahead.
TEST_F(AskingAheadTest, FiveHundredRowsTakeAQuarterOfTheRequestsOrFewer) {
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(kProfileSlots)));
  ASSERT_TRUE(agent_.start(options));
  UdpRelay relay;
  ASSERT_TRUE(relay.start({SnmpAgent::port(), std::chrono::microseconds(0), {}}));
  std::vector<std::string> args = {
      "snmpwalk", "-Os", "-c", kAgentCommunity, "-v", "1", relay.address(), kAgentProfileEntry};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, mib_walk(int(argv.size()), argv.data()));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(kProfileSlots, PlistForSpool.iNum);
  EXPECT_LE(relay.requests(), 3500 / 4);
}

// The setting as a user would write it into the library's snmpwalk.conf for
// such a printer reaches the dialog's own walk.
TEST_F(AskingAheadTest, SnmpwalkConfSettingMakesTheDialogAskOneVariablePerRequest) {
  constexpr int kRows = 10;
  SnmpAgent::Options options;
  options.view = kPrivateMib;
  options.overrides = asOverrides(profileTableLines(sampleProfileRows(kRows)));
  ASSERT_TRUE(agent_.start(options));
  UdpRelay relay;
  ASSERT_TRUE(relay.start({SnmpAgent::port(), std::chrono::microseconds(0), {}}));
  auto requestsOfAView = [&](bool oneVariable) {
    const std::string folder = makeTempDir("snmp-conf");
    writeFile(folder + "/snmp.conf", "defaultPort " + std::to_string(relay.port()) + "\n");
    if (oneVariable) writeFile(folder + "/snmpwalk.conf", "oneVariablePerRequest yes\n");
    const int before = relay.requests();
    const RunResult r = runProgram({pdeHostPath(), "--bundle", bundlePath(), "--device-uri",
                                    "lpd://127.0.0.1/q", "run", "view"},
                                   {"SNMPCONFPATH=" + folder, "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(0, r.status) << r.err;
    return relay.requests() - before;
  };
  // Each cell of the 7 columns, then the answer past the agent's view.
  EXPECT_EQ(kRows * 7 + 1, requestsOfAView(true));
  EXPECT_LE(requestsOfAView(false), kRows);
}

// For printers that mishandle requests of several variables.
TEST(WalkSettingLetters, DashCoTogglesOneVariablePerRequest) {
  char tool[] = "snmpwalk";
  char letters[] = "-Co";
  char* argv[] = {tool, letters};
  const bool before = netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest);
  optind = 2;
  optarg = letters + 2;
  optProc(2, argv, 'C');
  EXPECT_NE(before, netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest));
  netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, kWalkOneVariablePerRequest, before);
}

}  // namespace
}  // namespace ZR_NS::test
