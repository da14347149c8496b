// The profile walk: GETNEXT from the root until the printer's answers leave
// the subtree, fail or stop increasing, with every variable handed to the
// spool and one merge on every way out.
#include "profile_store/mib_walk.h"

#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "profile_store/spool_merge.h"

namespace ZR_NS {

int32_t numprinted = 0;
char sDEBUGmsg[kDebugMessageBytes];
const oid objid_mib[kMibRootLength] = {1, 3, 6, 1, 2, 1};

namespace {

constexpr char kToolName[] = "snmpwalk";
constexpr char kConfigType[] = "snmpwalk";
constexpr char kLocalOptions[] = "C:";
constexpr char kOpenError[] = "[UTIL-MIB] SNMP Open Err\n";
constexpr char kVariablesFound[] = "[UTIL-MIB] Variables found: ";
constexpr char kNotIncreasing[] = "[SNMP] Error: OID not increasing: %s >= %s";
constexpr long kDefaultTimeoutMicroseconds = 250000;
constexpr int kDefaultRetries = 3;
constexpr size_t kOidTextBytes = MAX_OID_LEN * 11 + 1;

using Clock = std::chrono::steady_clock;

struct WalkSetting {
  const char* token;
  int slot;
  char letter;  // its "-C" letter
};

constexpr WalkSetting kWalkSettings[] = {
    {"includeRequested", kWalkIncludeRequested, 'i'},
    {"printStatistics", kWalkPrintStatistics, 'p'},
    {"dontCheckOrdering", kWalkDontCheckOrdering, 'c'},
};

struct SessionCloser {
  void operator()(netsnmp_session* s) const { snmp_close(s); }
};
using SessionHandle = std::unique_ptr<netsnmp_session, SessionCloser>;

struct PduFree {
  void operator()(netsnmp_pdu* p) const { snmp_free_pdu(p); }
};
using PduHandle = std::unique_ptr<netsnmp_pdu, PduFree>;

bool walkSetting(int slot) {
  return netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, slot) != 0;
}

void countVariable() {
  if (numprinted < INT32_MAX) ++numprinted;
}

// A library user must not print: the library's log goes to a handler that
// discards it, and MIB loading stays quiet. Set before the library starts.
void quietLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
  netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
}

void registerWalkSettings() {
  for (const WalkSetting& s : kWalkSettings) {
    netsnmp_ds_register_config(ASN_BOOLEAN, kConfigType, s.token, NETSNMP_DS_APPLICATION_ID,
                               s.slot);
  }
}

// The parser restarts getopt at index 1, which keeps getopt's place inside
// an argument of the previous vector, freed since. Reinitialise the scanner
// on a vector of our own first.
void resetOptionScanner() {
  char name[] = "snmpwalk";
  char* none[] = {name, nullptr};
  optind = 0;
  getopt(1, none, "");
}

// The parser scans with getopt: start it afresh for every walk and keep its
// complaints about unknown options off the terminal.
int parseArguments(int argc, char** argv, netsnmp_session* session) {
  const int savedOpterr = opterr;
  opterr = 0;
  resetOptionScanner();
  const int arg =
      netsnmp_parse_args(argc, argv, session, kLocalOptions, optProc, NETSNMP_PARSE_ARGS_NOLOGGING);
  opterr = savedOpterr;
  return arg;
}

// The parser hands the session its own copy of a community given with "-c"
// (blanking the argument) and never frees it; the session that snmp_open
// makes holds a copy of its own. Wipe and free the parser's copy when the
// walk is done, so no read community stays behind in memory.
class ParsedCommunity {
 public:
  ParsedCommunity(netsnmp_session* session, int argc, char** argv)
      : session_(session), argc_(argc), argv_(argv) {}
  ~ParsedCommunity() {
    char* community = reinterpret_cast<char*>(session_->community);
    if (!community) return;
    if (community == netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_COMMUNITY)) return;
    for (int i = 0; i < argc_; ++i) {
      if (community == argv_[i]) return;
    }
    std::memset(community, 0, session_->community_len);
    std::free(community);
    session_->community = nullptr;
    session_->community_len = 0;
  }
  ParsedCommunity(const ParsedCommunity&) = delete;
  ParsedCommunity& operator=(const ParsedCommunity&) = delete;

 private:
  netsnmp_session* session_;
  int argc_;
  char** argv_;
};

// Sends the request and waits for its answer, but never past the deadline:
// only the attempts that fit before it are made, the last one cut short.
// Answers STAT_TIMEOUT without sending when no time is left. The library
// owns the request from here, sent or not.
int requestBefore(Clock::time_point deadline, netsnmp_session* session, netsnmp_pdu* request,
                  netsnmp_pdu** answer) {
  const long left =
      long(std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count());
  if (left <= 0) {
    snmp_free_pdu(request);
    return STAT_TIMEOUT;
  }
  const long timeout = session->timeout;
  const int retries = session->retries;
  if (timeout > 0 && timeout * (long(retries) + 1) > left) {
    if (left < timeout) {
      session->timeout = left;
      session->retries = 0;
    } else {
      session->retries = int(left / timeout) - 1;
    }
  }
  const int status = snmp_synch_response(session, request, answer);
  session->timeout = timeout;
  session->retries = retries;
  return status;
}

void applyDefaultTiming(netsnmp_session* session) {
  if (session->timeout == SNMP_DEFAULT_TIMEOUT) session->timeout = kDefaultTimeoutMicroseconds;
  if (session->retries == SNMP_DEFAULT_RETRIES) session->retries = kDefaultRetries;
}

void formatOid(char* out, size_t size, const oid* name, size_t length) {
  size_t used = 0;
  out[0] = '\0';
  for (size_t i = 0; i < length && used < size; ++i) {
    const int n = std::snprintf(out + used, size - used, i ? ".%lu" : "%lu",
                                static_cast<unsigned long>(name[i]));
    if (n < 0) break;
    used += size_t(n);
  }
}

void reportNotIncreasing(const oid* current, size_t currentLength, const netsnmp_variable_list* v) {
  char before[kOidTextBytes];
  char after[kOidTextBytes];
  formatOid(before, sizeof before, current, currentLength);
  formatOid(after, sizeof after, v->name, v->name_length);
  char message[sizeof before + sizeof after + sizeof kNotIncreasing];
  std::snprintf(message, sizeof message, kNotIncreasing, before, after);
  // The scratch buffer takes what fits.
  const size_t n = std::min(std::strlen(message), sizeof sDEBUGmsg - 1);
  std::memcpy(sDEBUGmsg, message, n);
  sDEBUGmsg[n] = '\0';
}

void getAndPrintBefore(Clock::time_point deadline, netsnmp_session* session, const oid* name,
                       size_t length) {
  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  if (!request) return;
  snmp_add_null_var(request, name, length);
  netsnmp_pdu* answer = nullptr;
  const int status = requestBefore(deadline, session, request, &answer);
  PduHandle response(answer);
  if (status != STAT_SUCCESS || !response || response->errstat != SNMP_ERR_NOERROR) return;
  for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
    countVariable();
    print_variable(v->name, v->name_length, v);
  }
}

// The walk proper; negative answers are the parser's refusal.
int32_t walkSubtree(int argc, char** argv, Clock::time_point deadline) {
  netsnmp_session session;
  const int arg = parseArguments(argc, argv, &session);
  const ParsedCommunity community(&session, argc, argv);
  if (arg < 0) return arg;

  oid root[MAX_OID_LEN];
  size_t rootLength = MAX_OID_LEN;
  if (arg < argc) {
    if (!snmp_parse_oid(argv[arg], root, &rootLength)) {
      snmp_perror(argv[arg]);
      return kWalkResultFailed;
    }
  } else {
    std::memcpy(root, objid_mib, sizeof objid_mib);
    rootLength = kMibRootLength;
  }

  applyDefaultTiming(&session);
  SessionHandle ss(snmp_open(&session));
  if (!ss) {
    MyDebugMessage(kOpenError, 0);
    snmp_sess_perror(kToolName, &session);
    return kWalkResultFailed;
  }

  oid name[MAX_OID_LEN];
  std::memcpy(name, root, rootLength * sizeof(oid));
  size_t nameLength = rootLength;
  const bool checkOrdering = !walkSetting(kWalkDontCheckOrdering);
  if (walkSetting(kWalkIncludeRequested)) getAndPrintBefore(deadline, ss.get(), root, rootLength);

  int32_t result = kWalkResultOK;
  int status = STAT_SUCCESS;
  int32_t taken = 0;  // variables of this walk
  bool running = true;
  while (running) {
    // A printer whose table never ends, or that answers each request just
    // within the time-out, is cut off here: as a failed walk.
    if (taken >= kMaxWalkVariables) {
      result = kWalkResultFailed;
      break;
    }
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    if (!request) {
      status = STAT_ERROR;
      result = kWalkResultFailed;
      break;
    }
    snmp_add_null_var(request, name, nameLength);
    netsnmp_pdu* answer = nullptr;
    status = requestBefore(deadline, ss.get(), request, &answer);
    PduHandle response(answer);
    if (status != STAT_SUCCESS || !response) {
      if (status != STAT_TIMEOUT) snmp_sess_perror(kToolName, ss.get());
      result = kWalkResultFailed;
      break;
    }
    if (response->errstat != SNMP_ERR_NOERROR) {
      result = resultForErrorStatus(response->errstat, result);
      break;
    }
    for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
      const WalkVerdict verdict =
          judgeWalkVariable(root, rootLength, name, nameLength, v, checkOrdering);
      if (verdict == WalkVerdict::kOutsideSubtree) {
        running = false;
        continue;
      }
      countVariable();
      ++taken;
      vSpoolPlist(v->name, v->name_length, v, 0);
      if (verdict == WalkVerdict::kException) {
        running = false;
        continue;
      }
      if (verdict == WalkVerdict::kNotIncreasing) {
        reportNotIncreasing(name, nameLength, v);
        result = kWalkResultFailed;
        running = false;
      }
      nameLength = std::min<size_t>(v->name_length, MAX_OID_LEN);
      std::memcpy(name, v->name, nameLength * sizeof(oid));
    }
  }

  if (status == STAT_SUCCESS && numprinted == 0) {
    getAndPrintBefore(deadline, ss.get(), root, rootLength);
  }
  ss.reset();
  if (walkSetting(kWalkPrintStatistics)) MyDebugMessage(kVariablesFound, numprinted);
  return result;
}

}  // namespace

WalkVerdict judgeWalkVariable(const oid* root, size_t rootLength, const oid* current,
                              size_t currentLength, const netsnmp_variable_list* var,
                              bool checkOrdering) {
  if (var->name_length < rootLength ||
      std::memcmp(root, var->name, rootLength * sizeof(oid)) != 0) {
    return WalkVerdict::kOutsideSubtree;
  }
  if (var->type == SNMP_NOSUCHOBJECT || var->type == SNMP_NOSUCHINSTANCE ||
      var->type == SNMP_ENDOFMIBVIEW) {
    return WalkVerdict::kException;
  }
  if (checkOrdering && snmp_oid_compare(current, currentLength, var->name, var->name_length) >= 0) {
    return WalkVerdict::kNotIncreasing;
  }
  return WalkVerdict::kNext;
}

int32_t resultForErrorStatus(long errorStatus, int32_t resultSoFar) {
  if (errorStatus == SNMP_ERR_NOERROR || errorStatus == SNMP_ERR_NOSUCHNAME) return resultSoFar;
  return kWalkResultErrorStatus;
}

int32_t mib_walk(int argc, char** argv) {
  quietLibrary();
  registerWalkSettings();
  const Clock::time_point deadline = Clock::now() + kMaxWalkDuration;
  vSpoolPlist(nullptr, 0, nullptr, 1);
  const int32_t result = walkSubtree(argc, argv, deadline);
  // The parser's refusal counts as a failed walk for the merge.
  vRestructPlistSpool2Current(result < 0 ? kWalkFailed : result);
  return result;
}

void optProc(int /*argc*/, char* const* /*argv*/, int opt) {
  if (opt != 'C' || !optarg) return;
  for (const char* p = optarg; *p; ++p) {
    const WalkSetting* found = nullptr;
    for (const WalkSetting& s : kWalkSettings) {
      if (s.letter == *p) found = &s;
    }
    if (found) {
      netsnmp_ds_toggle_boolean(NETSNMP_DS_APPLICATION_ID, found->slot);
    } else {
      std::memset(sDEBUGmsg, 0, sizeof sDEBUGmsg);
      std::snprintf(sDEBUGmsg, sizeof sDEBUGmsg, "Unknown flag passed to -C: %c\n", *p);
    }
  }
}

void snmp_get_and_print(netsnmp_session* session, const oid* name, size_t length) {
  getAndPrintBefore(Clock::time_point::max(), session, name, length);
}

void MyDebugMessage(const char* /*text*/, int32_t /*number*/) {}

}  // namespace ZR_NS
