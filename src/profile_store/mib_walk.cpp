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
#include <map>
#include <memory>
#include <vector>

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

// Asking ahead: the columns of the profile table, the rows asked at once,
// the variables of one request, how many answers may be kept in all, and
// how many requests of several variables may go unanswered.
constexpr oid kColumnsAhead = 7;
constexpr oid kRowsAhead = 4;
constexpr size_t kRequestVariables = 28;
constexpr size_t kMaxKeptAnswers = 2 * size_t(kMaxWalkVariables);
constexpr int kMaxLostRequestsAhead = 2;

struct WalkSetting {
  const char* token;
  int slot;
  char letter;  // its "-C" letter
};

constexpr WalkSetting kWalkSettings[] = {
    {"includeRequested", kWalkIncludeRequested, 'i'},
    {"printStatistics", kWalkPrintStatistics, 'p'},
    {"dontCheckOrdering", kWalkDontCheckOrdering, 'c'},
    {"oneVariablePerRequest", kWalkOneVariablePerRequest, 'o'},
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

// The GETNEXT loop. Its results are those of asking one variable per
// request, following the printer's answers from the root; to spare round
// trips it asks, in the same request, for the cells that the walk is about
// to reach (the same row in the later columns, and the next rows), keeps
// those answers, and takes each when the walk reaches the OID it answers.
// Such a request that fails never ends the walk: it is asked again smaller,
// or the current name alone, so the walk ends on the answer that a request
// of one variable gets.
class SubtreeWalk {
 public:
  SubtreeWalk(netsnmp_session* session, const oid* root, size_t rootLength,
              Clock::time_point deadline)
      : session_(session),
        root_(root, root + rootLength),
        name_(root_),
        deadline_(deadline),
        checkOrdering_(!walkSetting(kWalkDontCheckOrdering)),
        askAhead_(!walkSetting(kWalkOneVariablePerRequest)) {}

  // Answers the walk's result code.
  int32_t run() {
    while (running_) {
      // A printer whose table never ends, or that answers each request just
      // within the time-out, is cut off here: as a failed walk.
      if (taken_ >= kMaxWalkVariables) {
        result_ = kWalkResultFailed;
        break;
      }
      auto known = answers_.find(name_);
      if (known != answers_.end()) {
        const netsnmp_variable_list* v = known->second;
        answers_.erase(known);
        status_ = STAT_SUCCESS;
        take(v);
        continue;
      }
      if (askAhead_ && askWithCellsAhead()) continue;
      askOne();
    }
    return result_;
  }

  // Whether the walk's last request (as asked one variable at a time)
  // succeeded.
  bool lastRequestSucceeded() const { return status_ == STAT_SUCCESS; }

 private:
  using Name = std::vector<oid>;

  // One GETNEXT of the current name alone, its answer taken as a whole.
  void askOne() {
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    if (!request) {
      status_ = STAT_ERROR;
      result_ = kWalkResultFailed;
      running_ = false;
      return;
    }
    snmp_add_null_var(request, name_.data(), name_.size());
    netsnmp_pdu* answer = nullptr;
    status_ = requestBefore(deadline_, session_, request, &answer);
    PduHandle response(answer);
    if (status_ != STAT_SUCCESS || !response) {
      if (status_ != STAT_TIMEOUT) snmp_sess_perror(kToolName, session_);
      result_ = kWalkResultFailed;
      running_ = false;
      return;
    }
    if (response->errstat != SNMP_ERR_NOERROR) {
      result_ = resultForErrorStatus(response->errstat, result_);
      running_ = false;
      return;
    }
    for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) take(v);
  }

  // One GETNEXT of the current name and of the cells ahead of it, in one
  // attempt. On a clean answer with one variable per name, keeps each answer
  // under its name and answers true. Answers false when the current name is
  // to be asked alone.
  bool askWithCellsAhead() {
    std::vector<Name> names = namesAhead();
    if (names.size() < 2) return false;
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    if (!request) return false;
    for (const Name& n : names) snmp_add_null_var(request, n.data(), n.size());
    netsnmp_pdu* answer = nullptr;
    // A lost answer costs one time-out, not all the attempts: the name is
    // asked alone next, with the retries.
    const int retries = session_->retries;
    session_->retries = 0;
    const int status = requestBefore(deadline_, session_, request, &answer);
    session_->retries = retries;
    PduHandle response(answer);
    if (status != STAT_SUCCESS || !response) {
      // Printers that drop requests of several variables, or answers too
      // large to come through, are asked one variable at a time after this.
      if (++lostRequests_ >= kMaxLostRequestsAhead) askAhead_ = false;
      return false;
    }
    if (response->errstat == SNMP_ERR_NOSUCHNAME && response->errindex > 1 &&
        size_t(response->errindex) <= names.size()) {
      // That name lies past the end of the printer's view, and so does
      // everything after it: ask again without them.
      const Name& past = names[size_t(response->errindex) - 1];
      if (ceiling_.empty() || past < ceiling_) ceiling_ = past;
      return true;
    }
    if (response->errstat == SNMP_ERR_TOOBIG && requestVariables_ > 2) {
      requestVariables_ /= 2;
      return true;
    }
    if (response->errstat != SNMP_ERR_NOERROR) {
      // The current name itself may be what failed: ask it alone, as the
      // one-variable walk would, and go on that way.
      askAhead_ = false;
      return false;
    }
    size_t count = 0;
    for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) ++count;
    if (count != names.size()) {
      askAhead_ = false;
      return false;
    }
    netsnmp_variable_list* v = response->variables;
    for (Name& n : names) {
      answers_.emplace(std::move(n), v);
      v = v->next_variable;
    }
    kept_ += count;
    responses_.push_back(std::move(response));
    if (kept_ >= kMaxKeptAnswers) askAhead_ = false;
    return true;
  }

  // The current name first, then the cells the walk is about to reach if
  // the table is the usual one (rows numbered in steps of one, the same rows
  // in every column): the same row in each later column, and the following
  // rows in this and each later column. Only names inside the root's
  // subtree, below a column, below any name known to lie past the printer's
  // view, that no kept answer covers yet.
  std::vector<Name> namesAhead() const {
    std::vector<Name> names = {name_};
    const size_t columnAt = root_.size();
    if (name_.size() <= columnAt + 1 || name_.size() > MAX_OID_LEN) return names;
    const oid column = name_[columnAt];
    for (oid ahead = 0; ahead < kRowsAhead; ++ahead) {
      for (oid c = column; c <= kColumnsAhead; ++c) {
        Name n = name_;
        n[columnAt] = c;
        n.back() += ahead;
        if (n.back() < name_.back()) return names;  // the row number wrapped
        if (!ceiling_.empty() && n >= ceiling_) continue;
        if (n == name_ || answers_.count(n)) continue;
        names.push_back(std::move(n));
        if (names.size() >= requestVariables_) return names;
      }
    }
    return names;
  }

  // What one answered variable means for the walk, as its own response.
  void take(const netsnmp_variable_list* v) {
    const WalkVerdict verdict = judgeWalkVariable(root_.data(), root_.size(), name_.data(),
                                                  name_.size(), v, checkOrdering_);
    if (verdict == WalkVerdict::kOutsideSubtree) {
      running_ = false;
      return;
    }
    countVariable();
    ++taken_;
    vSpoolPlist(v->name, v->name_length, v, 0);
    if (verdict == WalkVerdict::kException) {
      running_ = false;
      return;
    }
    if (verdict == WalkVerdict::kNotIncreasing) {
      reportNotIncreasing(name_.data(), name_.size(), v);
      result_ = kWalkResultFailed;
      running_ = false;
    }
    name_.assign(v->name, v->name + std::min<size_t>(v->name_length, MAX_OID_LEN));
  }

  netsnmp_session* session_;
  const Name root_;
  Name name_;  // the OID the next GETNEXT asks for
  const Clock::time_point deadline_;
  const bool checkOrdering_;
  bool askAhead_;
  int32_t result_ = kWalkResultOK;
  int status_ = STAT_SUCCESS;
  int32_t taken_ = 0;  // variables of this walk
  bool running_ = true;
  std::map<Name, const netsnmp_variable_list*> answers_;  // not yet taken
  std::vector<PduHandle> responses_;                      // hold the kept answers
  size_t kept_ = 0;
  size_t requestVariables_ = kRequestVariables;
  int lostRequests_ = 0;
  Name ceiling_;  // names from here on have no successor
};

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

  if (walkSetting(kWalkIncludeRequested)) getAndPrintBefore(deadline, ss.get(), root, rootLength);
  SubtreeWalk walk(ss.get(), root, rootLength, deadline);
  const int32_t result = walk.run();
  if (walk.lastRequestSucceeded() && numprinted == 0) {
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
