// The SNMP walk of a printer's MIB subtree, behaving like the library's own
// walk tool: every variable inside the subtree goes to the walk spool, and
// every run ends with the merge of the spool into the profile list file.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/names.h"

namespace ZR_NS {

inline constexpr size_t kDebugMessageBytes = 128;
inline constexpr size_t kMibRootLength = 6;

// The hard bound of one walk, for profile tables that never end or go
// round: a walk that has received this many variables of the profile table
// (below its entry OID, whatever the root) is cut before the next one,
// answers 1 and leaves the profile list file as it was. A valid table of
// more variables is cut as well; 500 rows of the table's 7 columns are 3500.
// Variables elsewhere in the walked subtree do not count. Nothing bounds the
// time but the attempts of each request.
inline constexpr int32_t kMaxWalkVariables = 64 * 1000;

// The hard bound the walks use: kMaxWalkVariables unless lowered, which only
// tests do, so that cutting an endless table does not take 64 000 answers.
int32_t walkVariableBound();
void setWalkVariableBound(int32_t variables);

// Result codes of a walk.
enum : int32_t {
  kWalkResultOK = 0,
  kWalkResultFailed = 1,
  kWalkResultErrorStatus = 2,
};

// Walk settings: booleans in application slots of the library's default store.
enum : int {
  kWalkIncludeRequested = 1,
  kWalkPrintStatistics = 2,
  kWalkDontCheckOrdering = 3,
  // One variable per request, for printers that mishandle requests of
  // several: "-Co", or "oneVariablePerRequest yes" in snmpwalk.conf.
  kWalkOneVariablePerRequest = 4,
};

extern int32_t numprinted;                   // variables received in this process
extern char sDEBUGmsg[kDebugMessageBytes];   // scratch for diagnostics, never shown
extern const oid objid_mib[kMibRootLength];  // default root 1.3.6.1.2.1

// Walks the subtree named by the walk-tool style arguments and merges what it
// found (also after a failure, but not after a cut by the hard bound).
// Answers 0, 1 (request failed or timed out, bad root, no session, OID not
// increasing, cut by the hard bound), 2 (error status from the printer) or
// the parser's refusal (negative). It follows the printer's answers through
// the whole subtree, as a walk of one variable per request does, and leaves
// the spool, the result and the merged file that walk leaves.
int32_t mib_walk(int argc, char** argv);

// How the latest walk on the calling thread ended for the profile list file.
struct WalkEnd {
  bool merged = false;  // the merge wrote the file
  bool cut = false;     // the hard bound ended the walk; nothing was merged
  std::string reason;   // why it was not merged; empty when it was
};
const WalkEnd& lastWalkEnd();

// The parser's callback for the "-C" option: toggles walk settings by letter.
void optProc(int argc, char* const* argv, int opt);

// GETs `name` and prints each variable of a clean answer on standard output,
// counting it in numprinted; prints nothing otherwise.
void snmp_get_and_print(netsnmp_session* session, const oid* name, size_t length);

// Sink of the walk's diagnostics; discards them.
void MyDebugMessage(const char* text, int32_t number);

// What one received variable means for the walk.
enum class WalkVerdict {
  kOutsideSubtree,  // skip it, end after this response
  kException,       // spool it, end after this response
  kNotIncreasing,   // spool it, end with result 1
  kNext,            // spool it, ask for the next one
};
WalkVerdict judgeWalkVariable(const oid* root, size_t rootLength, const oid* current,
                              size_t currentLength, const netsnmp_variable_list* var,
                              bool checkOrdering);

// Result code after a response with this error status (result so far kept for
// noSuchName, which ends a version 1 walk).
int32_t resultForErrorStatus(long errorStatus, int32_t resultSoFar);

}  // namespace ZR_NS
