// The profile walk: GETNEXT from the root until the printer's answers leave
// the subtree, fail or stop increasing, with every variable handed to the
// spool and one merge on every way out.
#include "profile_store/mib_walk.h"

#include <getopt.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "profile_store/file_failure.h"
#include "profile_store/snmp_library.h"
#include "profile_store/spool_merge.h"

namespace ZR_NS {

int32_t numprinted = 0;

namespace {
std::atomic<int32_t> gWalkVariableBound{kMaxWalkVariables};
}  // namespace

int32_t walkVariableBound() {
  return gWalkVariableBound.load();
}

void setWalkVariableBound(int32_t variables) {
  gWalkVariableBound.store(variables);
}
char sDEBUGmsg[kDebugMessageBytes];
const oid objid_mib[kMibRootLength] = {1, 3, 6, 1, 2, 1};

namespace {

constexpr char kToolName[] = "snmpwalk";
constexpr char kConfigType[] = "snmpwalk";
constexpr char kLocalOptions[] = "C:";
constexpr char kOpenError[] = "[UTIL-MIB] SNMP Open Err\n";
constexpr char kVariablesFound[] = "[UTIL-MIB] Variables found: ";
constexpr char kNotIncreasing[] = "[SNMP] Error: OID not increasing: %s >= %s";
constexpr char kUnknownMergeFailure[] = "the profile list file could not be written";
constexpr long kDefaultTimeoutMicroseconds = 250000;
constexpr int kDefaultRetries = 3;
constexpr size_t kOidTextBytes = MAX_OID_LEN * 11 + 1;

// Asking ahead: the rows asked at once, the variables of one request, and
// how many answers may be kept at once.
constexpr oid kRowsAhead = 4;
constexpr size_t kRequestVariables = 28;
constexpr size_t kMaxKeptAnswers = 8000;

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

void applyDefaultTiming(netsnmp_session* session) {
  if (session->timeout == SNMP_DEFAULT_TIMEOUT) session->timeout = kDefaultTimeoutMicroseconds;
  if (session->retries == SNMP_DEFAULT_RETRIES) session->retries = kDefaultRetries;
}

// Sends the request once, waiting as long as the session's attempts take
// together: a slow printer answers it within that, and a busy one is sent
// nothing more meanwhile. The library owns the request from here.
int requestOnceForAllAttempts(netsnmp_session* session, netsnmp_pdu* request,
                              netsnmp_pdu** answer) {
  const int sessionRetries = session->retries;
  const long sessionTimeout = session->timeout;
  session->timeout = sessionTimeout * (std::max(sessionRetries, 0) + 1);
  session->retries = 0;
  const int status = snmp_synch_response(session, request, answer);
  session->retries = sessionRetries;
  session->timeout = sessionTimeout;
  return status;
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

using Name = std::vector<oid>;

bool hasPrefix(const oid* name, size_t length, const Name& prefix) {
  return length >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name);
}

// The profile table below its entry OID, and the columns a walk of it asks
// ahead: those of the table's own rows (1 to 7, the ignored 6 included).
class ProfileTable {
 public:
  ProfileTable() : entry_(iOidIndexOnDevice, iOidIndexOnDevice + kColumnOidLength - 1) {}

  // Whether the walk of this root stays within the table.
  bool contains(const Name& root) const { return hasPrefix(root.data(), root.size(), entry_); }
  // Whether a received variable is one of the table's.
  bool holds(const netsnmp_variable_list* v) const {
    return hasPrefix(v->name, v->name_length, entry_);
  }
  size_t columnAt() const { return entry_.size(); }
  // The columns to ask ahead from a name in `column`: that one, then the
  // table's later ones.
  std::vector<oid> columnsFrom(oid column) const {
    std::vector<oid> columns = {column};
    for (oid c = kFirstColumn; c <= kLastColumn; ++c) {
      if (c > column) columns.push_back(c);
    }
    return columns;
  }

 private:
  static constexpr oid kFirstColumn = 1;
  static constexpr oid kLastColumn = 7;
  Name entry_;
};

// A response that holds kept answers; freed when the last of them is gone.
using SharedResponse = std::shared_ptr<netsnmp_pdu>;

// The answer kept for a name asked ahead; without a variable the name is
// to be asked alone when the walk reaches it.
struct KeptAnswer {
  SharedResponse response;
  const netsnmp_variable_list* var = nullptr;
};

// The GETNEXT loop. Its results are those of asking one variable per
// request, following the printer's answers from the root; to spare round
// trips it asks, in the same request, for the cells that the walk is about
// to reach (the same row in the later columns, and the next rows), keeps
// those answers that a request of one variable could have given, and takes
// each when the walk reaches the OID it answers. Such a request that fails
// never ends the walk on its own: it is asked again smaller, or the current
// name alone, within the attempts of one request.
class SubtreeWalk {
 public:
  SubtreeWalk(netsnmp_session* session, const oid* root, size_t rootLength)
      : session_(session),
        root_(root, root + rootLength),
        name_(root_),
        inTable_(table_.contains(root_)),
        checkOrdering_(!walkSetting(kWalkDontCheckOrdering)),
        askAhead_(!walkSetting(kWalkOneVariablePerRequest)) {}

  // Answers the walk's result code.
  int32_t run() {
    while (running_) {
      auto known = answers_.find(name_);
      if (known != answers_.end()) {
        const KeptAnswer kept = known->second;
        answers_.erase(known);
        if (kept.var) {
          status_ = STAT_SUCCESS;
          take(kept.var);
          continue;
        }
        // That answer would have ended the walk: only the name's own
        // request may, and the printer is asked one variable at a time.
        distrustAnswersAhead();
      }
      if (askAhead_ && askWithCellsAhead()) continue;
      askOne();
    }
    return result_;
  }

  // Whether the walk's last request (as asked one variable at a time)
  // succeeded.
  bool lastRequestSucceeded() const { return status_ == STAT_SUCCESS; }
  // Whether the hard bound ended the walk.
  bool cut() const { return cut_; }

 private:
  // One GETNEXT of the current name alone, its answer taken in order until
  // a variable ends the walk.
  void askOne() {
    // A printer that lost a request of several variables may still be busy
    // with it (an agent works through one request at a time): the name's own
    // request gets its four attempts once more before the walk counts it
    // lost, so that asking ahead never ends a walk earlier than asking one
    // variable at a time would.
    const int requests = afterLostRequestAhead_ ? 2 : 1;
    afterLostRequestAhead_ = false;
    netsnmp_pdu* answer = nullptr;
    for (int i = 0; i < requests; ++i) {
      netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
      if (!request) {
        status_ = STAT_ERROR;
        result_ = kWalkResultFailed;
        running_ = false;
        return;
      }
      snmp_add_null_var(request, name_.data(), name_.size());
      status_ = snmp_synch_response(session_, request, &answer);
      if (status_ != STAT_TIMEOUT) break;
    }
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
    for (netsnmp_variable_list* v = response->variables; v && running_; v = v->next_variable) {
      take(v);
    }
  }

  // One GETNEXT of the current name and of the cells ahead of it, in one
  // attempt. On a clean answer that a printer answering one variable at a
  // time could have given, keeps each answer under its name and answers
  // true. Answers false when the current name is to be asked alone.
  bool askWithCellsAhead() {
    std::vector<Name> names = namesAhead();
    if (names.size() < 2) return false;
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    if (!request) return false;
    for (const Name& n : names) snmp_add_null_var(request, n.data(), n.size());
    netsnmp_pdu* answer = nullptr;
    const int status = requestOnceForAllAttempts(session_, request, &answer);
    SharedResponse response(answer, PduFree());
    if (status != STAT_SUCCESS || !response) {
      // One of the names may be one the printer never answers, or the
      // request or its answer too large to come through: from here on the
      // printer is asked one variable at a time, as the walk of one variable
      // per request reaches each name.
      afterLostRequestAhead_ = status == STAT_TIMEOUT;
      distrustAnswersAhead();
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
    if (!keepAnswers(names, response)) {
      distrustAnswersAhead();
      return false;
    }
    return true;
  }

  // Keeps the answers of a response to `names`, when each is one that a
  // printer answering one variable at a time could have given: one
  // variable per name, the current name's answer going on with the walk,
  // and all of them in the order of the names they answer, as kept so far.
  // An answer that would end the walk is kept as the mark to ask that name
  // alone.
  bool keepAnswers(std::vector<Name>& names, const SharedResponse& response) {
    std::vector<const netsnmp_variable_list*> vars;
    for (const netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
      vars.push_back(v);
    }
    if (vars.size() != names.size()) return false;
    std::vector<Name> added;
    for (size_t i = 0; i < names.size(); ++i) {
      const Name& asked = names[i];
      const bool goesOn = judgeWalkVariable(root_.data(), root_.size(), asked.data(), asked.size(),
                                            vars[i], true) == WalkVerdict::kNext;
      if (!goesOn && i == 0) break;
      answers_.emplace(names[i], KeptAnswer{response, goesOn ? vars[i] : nullptr});
      added.push_back(std::move(names[i]));
    }
    const bool consistent = added.size() == names.size() &&
                            std::all_of(added.begin(), added.end(), [this](const Name& n) {
                              return inOrderAround(answers_.find(n));
                            });
    if (!consistent) {
      for (const Name& n : added) answers_.erase(n);
      return false;
    }
    return true;
  }

  // Whether the kept answer at `at` is in order with the nearest kept
  // answers on either side that go on with the walk (the marks to ask alone
  // take no part).
  bool inOrderAround(std::map<Name, KeptAnswer>::const_iterator at) const {
    if (!at->second.var) return true;
    auto before = at;
    while (before != answers_.begin()) {
      --before;
      if (before->second.var) {
        if (!answersInOrder(*before, *at)) return false;
        break;
      }
    }
    for (auto after = std::next(at); after != answers_.end(); ++after) {
      if (after->second.var) return answersInOrder(*at, *after);
    }
    return true;
  }

  // A GETNEXT answers the first name after the one asked: of two names
  // asked, the smaller one's answer is not later than the other's, and when
  // it lies past the larger name both answers are the same.
  static bool answersInOrder(const std::pair<const Name, KeptAnswer>& smaller,
                             const std::pair<const Name, KeptAnswer>& larger) {
    const netsnmp_variable_list* a = smaller.second.var;
    const netsnmp_variable_list* b = larger.second.var;
    const int answers = snmp_oid_compare(a->name, a->name_length, b->name, b->name_length);
    if (answers > 0) return false;
    const int pastLarger =
        snmp_oid_compare(a->name, a->name_length, larger.first.data(), larger.first.size());
    return pastLarger <= 0 || answers == 0;
  }

  // From here on the printer is asked one variable per request, and no
  // answer asked ahead is taken.
  void distrustAnswersAhead() {
    askAhead_ = false;
    answers_.clear();
  }

  // The current name first, then the cells the walk is about to reach if
  // the table is the usual one (rows numbered in steps of one, the same rows
  // in every column): the same row in each later column of the table, and
  // the following rows in this and each later column. Only cells of the
  // profile table inside the root's subtree, below any name known to lie
  // past the printer's view, that no kept answer covers yet. Each is a name
  // the walk asks for when the table is the usual one; its answer is taken
  // only when the walk reaches that name.
  std::vector<Name> namesAhead() const {
    std::vector<Name> names = {name_};
    const size_t columnAt = table_.columnAt();
    if (!inTable_ || name_.size() < kCellOidLength || name_.size() > MAX_OID_LEN) return names;
    if (answers_.size() >= kMaxKeptAnswers) return names;
    const std::vector<oid> columns = table_.columnsFrom(name_[columnAt]);
    for (oid ahead = 0; ahead < kRowsAhead; ++ahead) {
      for (const oid c : columns) {
        Name n = name_;
        n[columnAt] = c;
        n.back() += ahead;
        if (n.back() < name_.back()) return names;  // the row number wrapped
        if (!hasPrefix(n.data(), n.size(), root_)) continue;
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
    const bool inTable = table_.holds(v);
    if (inTable && takenInTable_ >= bound_) {
      // A profile table that never ends or goes round.
      cut_ = true;
      result_ = kWalkResultFailed;
      running_ = false;
      return;
    }
    countVariable();
    if (inTable) ++takenInTable_;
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
    if (running_ && checkOrdering_) {
      answers_.erase(answers_.begin(), answers_.lower_bound(name_));
    }
  }

  netsnmp_session* session_;
  const ProfileTable table_;
  const Name root_;
  Name name_;  // the OID the next GETNEXT asks for
  const bool inTable_;
  const bool checkOrdering_;
  bool askAhead_;
  int32_t result_ = kWalkResultOK;
  int status_ = STAT_SUCCESS;
  int32_t takenInTable_ = 0;  // variables of the profile table in this walk
  const int32_t bound_ = walkVariableBound();
  bool running_ = true;
  bool cut_ = false;
  std::map<Name, KeptAnswer> answers_;  // not yet taken
  size_t requestVariables_ = kRequestVariables;
  bool afterLostRequestAhead_ = false;  // the printer may still be busy with it
  Name ceiling_;                        // names from here on have no successor
};

void getAndPrint(netsnmp_session* session, const oid* name, size_t length) {
  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  if (!request) return;
  snmp_add_null_var(request, name, length);
  netsnmp_pdu* answer = nullptr;
  const int status = snmp_synch_response(session, request, &answer);
  PduHandle response(answer);
  if (status != STAT_SUCCESS || !response || response->errstat != SNMP_ERR_NOERROR) return;
  for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
    countVariable();
    print_variable(v->name, v->name_length, v);
  }
}

// The walk proper; negative answers are the parser's refusal. `cut` tells
// whether the hard bound ended it.
int32_t walkSubtree(int argc, char** argv, bool* cut) {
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

  if (walkSetting(kWalkIncludeRequested)) getAndPrint(ss.get(), root, rootLength);
  SubtreeWalk walk(ss.get(), root, rootLength);
  const int32_t result = walk.run();
  *cut = walk.cut();
  if (walk.lastRequestSucceeded() && numprinted == 0) getAndPrint(ss.get(), root, rootLength);
  ss.reset();
  if (walkSetting(kWalkPrintStatistics)) MyDebugMessage(kVariablesFound, numprinted);
  return result;
}

thread_local WalkEnd latestWalkEnd;

std::string cutReason() {
  return "the printer's profile table did not end within " + std::to_string(walkVariableBound()) +
         " variables; the profile list file was left as it was";
}

// The merge, its answer kept for the report: the file code notes why it
// failed on this thread.
void merge(int32_t walkFlag) {
  clearProfileFileFailure();
  if (vRestructPlistSpool2Current(walkFlag) == 0) {
    latestWalkEnd.merged = true;
    return;
  }
  latestWalkEnd.reason = lastProfileFileFailure();
  if (latestWalkEnd.reason.empty()) latestWalkEnd.reason = kUnknownMergeFailure;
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

const WalkEnd& lastWalkEnd() {
  return latestWalkEnd;
}

int32_t mib_walk(int argc, char** argv) {
  latestWalkEnd = WalkEnd{};
  vSpoolPlist(nullptr, 0, nullptr, 1);
  // Without the library no request goes out: a failed walk, merged as one.
  if (!snmpLibraryLoaded()) {
    merge(kWalkFailed);
    return kWalkResultFailed;
  }
  quietLibrary();
  registerWalkSettings();
  bool cut = false;
  const int32_t result = walkSubtree(argc, argv, &cut);
  // A cut walk says nothing about what the printer holds: the file stays as
  // it was, so that a list never turns empty and back on alternate walks.
  // The parser's refusal counts as a failed walk for the merge.
  if (cut) {
    latestWalkEnd.cut = true;
    latestWalkEnd.reason = cutReason();
  } else {
    merge(result < 0 ? kWalkFailed : result);
  }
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
  getAndPrint(session, name, length);
}

void MyDebugMessage(const char* /*text*/, int32_t /*number*/) {}

}  // namespace ZR_NS
