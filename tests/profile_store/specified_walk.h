// The walk as the library's walk tool does it, written apart from the
// program's own for the walk tests to compare with: one GETNEXT of one
// variable at a time from the root, following the printer's answers through
// the whole subtree, each rule a function of its own.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

struct SpecifiedWalkSettings {
  bool includeRequested = false;
  bool dontCheckOrdering = false;
  // Variables below this prefix (dotted) after which the walk stops as cut,
  // for tables that never end; 0 for no bound.
  std::string boundedPrefix;
  int32_t bound = 0;
};

struct SpecifiedWalkEnd {
  int32_t result = 0;
  bool cut = false;        // stopped by the bound: no merge follows
  int32_t counted = 0;     // the counter after the walk, from the one given
  std::string diagnostic;  // the "OID not increasing" text, else empty
  int requestsFailed = 0;  // requests that timed out or failed
};

// Each variable inside the subtree, in the order the walk hands it on.
using SpoolHandOff = std::function<void(const netsnmp_variable_list*)>;

// Walks `root` (dotted) at `peer` ("127.0.0.1:port") with the community,
// version 1, 0.25 s per attempt and 3 retries. `counted` is the process's
// variable counter before the walk (it decides the closing GET). Printed
// variables go to standard output through the library's printer.
SpecifiedWalkEnd specifiedWalk(const std::string& peer, const std::string& community,
                               const std::string& root, const SpecifiedWalkSettings& settings,
                               int32_t counted, const SpoolHandOff& spool);

// The rules, one by one.
enum class VariableStep {
  kSkipAndEnd,   // outside the subtree: skipped, the walk ends
  kTakeAndEnd,   // an exception value: taken, the walk ends
  kTakeAndFail,  // not greater than the name asked: taken, result 1
  kTakeAndGoOn,  // taken, asked for next
};
// What a received variable does to the walk.
VariableStep specifiedVariableStep(const std::vector<oid>& root, const std::vector<oid>& asked,
                                   const netsnmp_variable_list* v, bool checkOrdering);
// The result after a response with an error status.
int32_t specifiedResultForErrorStatus(long errorStatus, int32_t resultSoFar);
// Whether the closing GET of the root is sent.
bool specifiedClosingGet(bool lastRequestSucceeded, int32_t counted);

}  // namespace ZR_NS::test
