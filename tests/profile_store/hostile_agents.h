// The hostile printers' tables, shared by the hostile-printer tests and the
// comparison of the two ways of walking: lines for the test agent's
// pass_persist helper, and what a walk of each must end with.
#pragma once

#include <string>
#include <vector>

#include "support/snmp_agent.h"
#include "walk_bound_for_tests.h"

namespace ZR_NS::test {

inline constexpr char kPrivateMib[] = ".1.3.6.1.4.1.99999";

// A stalled printer costs the walk its time-out (0.25 s, three retries);
// the bounds leave room for a loaded machine and the sanitizers.
inline constexpr double kStalledWalkSeconds = 6.0;
inline constexpr double kShortWalkSeconds = 10.0;
inline constexpr double kLongWalkSeconds = 120.0;

// How the walk's end reaches the profile list file.
enum class WalkMerge {
  kAsFailed,
  kAsSucceeded,
  kNone,  // cut by the hard bound: the file stays as it was
};

struct HostileCase {
  const char* name;
  std::vector<std::string> lines;
  int32_t result;  // the walk's answer
  WalkMerge merge;
  double boundSeconds;        // the walk ends within this
  int32_t variableBound = 0;  // the walk's hard bound for this table; 0: the program's
};

inline std::string cell(int column, int row, const std::string& typeAndValue) {
  return profileCellOid(column, row) + " " + typeAndValue;
}

// One row: index, location, profile name, file name, class, availability.
inline std::vector<std::string> rowLines(int row, const std::string& profileName,
                                         const std::string& fileName, int profileClass = 1) {
  return {cell(1, row, "integer " + std::to_string(100 + row)),
          cell(2, row, "integer 4"),
          cell(3, row, profileName),
          cell(4, row, fileName),
          cell(5, row, "integer " + std::to_string(profileClass)),
          cell(7, row, "integer 1")};
}

// Rows in walk order, column by column, from row-wise groups of lines.
inline std::vector<std::string> columnOrder(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines;
  for (size_t column = 0; column < rows.front().size(); ++column) {
    for (const auto& row : rows) lines.push_back(row[column]);
  }
  return lines;
}

inline std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return "octet " + out;
}

inline std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  {
    auto lines = profileTableLines(sampleProfileRows(3));
    lines.insert(lines.begin() + 2, "STALL");
    cases.push_back(
        {"StopsInTheMiddleOfTheWalk", lines, 1, WalkMerge::kAsFailed, kStalledWalkSeconds});
  }
  cases.push_back(
      {"AnswersWithWrongTypes",
       {cell(1, 1, "string 1"), cell(1, 2, "counter 2"), cell(1, 3, "integer 3"),
        cell(2, 1, "string 4"), cell(2, 2, "ipaddress 127.0.0.1"), cell(2, 3, "timeticks 4"),
        cell(3, 1, "integer 7"), cell(3, 3, "objectid .1.3.6"), cell(4, 1, "integer 9"),
        cell(4, 3, "integer 10"), cell(5, 1, "gauge 1"), cell(5, 3, "string 1"),
        cell(7, 3, "string 1")},
       0,
       WalkMerge::kAsSucceeded,
       kShortWalkSeconds});
  {
    auto lines =
        columnOrder({rowLines(1, "string One", "ONE.ICC"), rowLines(2, "string Two", "TWO.ICC")});
    lines.insert(lines.begin() + 2, lines[1]);  // row 2 of column 1 once more
    cases.push_back({"RepeatsAnOid", lines, 1, WalkMerge::kAsFailed, kShortWalkSeconds});
  }
  cases.push_back(
      {"GoesBackInOids",
       columnOrder({rowLines(1, "string One", "ONE.ICC"), rowLines(3, "string Three", "THREE.ICC"),
                    rowLines(2, "string Two", "TWO.ICC")}),
       1, WalkMerge::kAsFailed, kShortWalkSeconds});
  cases.push_back({"FiveHundredRowsAndRowsBeyond", profileTableLines(sampleProfileRows(510)), 0,
                   WalkMerge::kAsSucceeded, kLongWalkSeconds});
  cases.push_back(
      {"StringsWithHighZeroAnd255Bytes",
       columnOrder({rowLines(1, hex("\xFF\xFE\x80 not UTF-8"), "string HIGH.ICC"),
                    rowLines(2, hex(std::string("ZE\0RO", 5)), hex(std::string("AB\0CD.ICC", 9))),
                    rowLines(3, hex(std::string(255, 'L')), hex(std::string(255, 'F'))),
                    rowLines(4, hex("caf\xC3\xA9"), hex("CAF\xC3\xA9.ICC")),
                    rowLines(5, hex(std::string(255, '\xFF')), "string LAST.ICC")}),
       0, WalkMerge::kAsSucceeded, kShortWalkSeconds});
  cases.push_back({"TableNeverEnds",
                   {"ENDLESS"},
                   1,
                   WalkMerge::kNone,
                   kShortWalkSeconds,
                   kEndlessTableWalkVariableBound});
  return cases;
}

}  // namespace ZR_NS::test
