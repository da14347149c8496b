/*
 * Walks one subtree of an SNMP agent by repeated GETNEXT requests and reports how the walk ended.
 * specifiedWalk opens the session and sends each request through ask. It hands the variables of
 * each answer to specifiedVariableStep, which decides whether a variable is taken and whether the
 * walk goes on. The name of the last variable taken becomes the next one asked for. The running
 * count starts from the caller's value and, with the status of the last request, decides whether a
 * closing GET of the root follows.
 */
#include "specified_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ZR_NS::test {

namespace {

// Four attempts in all with the retries below, so a silent agent costs about one second per
// request.
constexpr long kAttemptMicroseconds = 250000;
constexpr int kRetries = 3;
constexpr size_t kDiagnosticBytes = 128;
constexpr char kNotIncreasing[] = "[SNMP] Error: OID not increasing: %s >= %s";

struct PduFree {
  void operator()(netsnmp_pdu* p) const { snmp_free_pdu(p); }
};
using Response = std::unique_ptr<netsnmp_pdu, PduFree>;

struct SessionClose {
  void operator()(netsnmp_session* s) const { snmp_close(s); }
};

// read_objid takes the capacity in length and leaves the number of parts there. Text it cannot
// parse gives an empty vector, which specifiedWalk treats as a failed walk when it is the root.
std::vector<oid> parsed(const std::string& dotted) {
  oid name[MAX_OID_LEN];
  size_t length = MAX_OID_LEN;
  if (!read_objid(dotted.c_str(), name, &length)) return {};
  return std::vector<oid>(name, name + length);
}

std::string dottedText(const oid* name, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i) text += '.';
    text += std::to_string(name[i]);
  }
  return text;
}

// The length test comes first because std::equal reads prefix.size() parts of name. A name equal
// to the prefix matches, and so does any name when the prefix is empty.
bool startsWith(const oid* name, size_t length, const std::vector<oid>& prefix) {
  return length >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name);
}

bool isException(u_char type) {
  return type == SNMP_NOSUCHOBJECT || type == SNMP_NOSUCHINSTANCE || type == SNMP_ENDOFMIBVIEW;
}

// One request of one variable; the status of the exchange.
int ask(netsnmp_session* session, int command, const std::vector<oid>& name, Response* response) {
  netsnmp_pdu* request = snmp_pdu_create(command);
  snmp_add_null_var(request, name.data(), name.size());
  netsnmp_pdu* answer = nullptr;
  const int status = snmp_synch_response(session, request, &answer);
  // The library takes over the request, so just the answer needs an owner here. It stays null
  // after a timeout, and callers must test for that as well as the status.
  response->reset(answer);
  return status;
}

// GET of the root; each variable of a clean answer is printed and counted.
void getAndPrint(netsnmp_session* session, const std::vector<oid>& root, int32_t* counted) {
  Response response;
  if (ask(session, SNMP_MSG_GET, root, &response) != STAT_SUCCESS || !response ||
      response->errstat != SNMP_ERR_NOERROR) {
    return;
  }
  for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
    ++*counted;
    print_variable(v->name, v->name_length, v);
  }
}

std::string notIncreasingText(const std::vector<oid>& asked, const netsnmp_variable_list* v) {
  char text[kDiagnosticBytes * 16];
  std::snprintf(text, sizeof text, kNotIncreasing, dottedText(asked.data(), asked.size()).c_str(),
                dottedText(v->name, v->name_length).c_str());
  // Keeps at most 127 characters, as a 128-byte buffer with its terminator would.
  return std::string(text).substr(0, kDiagnosticBytes - 1);
}

}  // namespace

VariableStep specifiedVariableStep(const std::vector<oid>& root, const std::vector<oid>& asked,
                                   const netsnmp_variable_list* v, bool checkOrdering) {
  if (!startsWith(v->name, v->name_length, root)) return VariableStep::kSkipAndEnd;
  // Tested before the order, because an end-of-view answer repeats the name asked and would
  // otherwise count as not increasing.
  if (isException(v->type)) return VariableStep::kTakeAndEnd;
  if (checkOrdering && snmp_oid_compare(asked.data(), asked.size(), v->name, v->name_length) >= 0) {
    return VariableStep::kTakeAndFail;
  }
  return VariableStep::kTakeAndGoOn;
}

int32_t specifiedResultForErrorStatus(long errorStatus, int32_t resultSoFar) {
  // Version 1 reports the end of the MIB as noSuchName, so that is no failure.
  return errorStatus == SNMP_ERR_NOSUCHNAME ? resultSoFar : 2;
}

bool specifiedClosingGet(bool lastRequestSucceeded, int32_t counted) {
  // The count includes variables from before this walk, so an earlier non-zero count suppresses
  // the GET even if this walk found nothing.
  return lastRequestSucceeded && counted == 0;
}

SpecifiedWalkEnd specifiedWalk(const std::string& peer, const std::string& community,
                               const std::string& rootText, const SpecifiedWalkSettings& settings,
                               int32_t counted, const SpoolHandOff& spool) {
  // As the walk tool's argument parser does before anything else.
  init_snmp("snmpapp");
  SpecifiedWalkEnd end;
  end.counted = counted;
  const std::vector<oid> root = parsed(rootText);
  const std::vector<oid> bounded = parsed(settings.boundedPrefix);
  netsnmp_session setup;
  snmp_sess_init(&setup);
  // The session structure wants writable pointers, so both texts are copied into locals that
  // outlive snmp_open.
  std::string peerName = peer;
  std::string communityText = community;
  setup.peername = peerName.data();
  setup.version = SNMP_VERSION_1;
  setup.community = reinterpret_cast<u_char*>(communityText.data());
  setup.community_len = communityText.size();
  setup.timeout = kAttemptMicroseconds;
  setup.retries = kRetries;
  std::unique_ptr<netsnmp_session, SessionClose> session(snmp_open(&setup));
  if (root.empty() || !session) {
    end.result = 1;
    return end;
  }
  if (settings.includeRequested) getAndPrint(session.get(), root, &end.counted);

  std::vector<oid> name = root;
  int status = STAT_SUCCESS;
  int32_t boundedTaken = 0;
  bool running = true;
  while (running) {
    Response response;
    status = ask(session.get(), SNMP_MSG_GETNEXT, name, &response);
    if (status != STAT_SUCCESS || !response) {
      ++end.requestsFailed;
      end.result = 1;
      break;
    }
    if (response->errstat != SNMP_ERR_NOERROR) {
      end.result = specifiedResultForErrorStatus(response->errstat, end.result);
      break;
    }
    for (netsnmp_variable_list* v = response->variables; v && running; v = v->next_variable) {
      const VariableStep step = specifiedVariableStep(root, name, v, !settings.dontCheckOrdering);
      if (step == VariableStep::kSkipAndEnd) {
        running = false;
        break;
      }
      if (settings.bound > 0 && startsWith(v->name, v->name_length, bounded)) {
        // Tested before counting: with a bound of 2, two variables are taken and the third ends
        // the walk, neither counted nor spooled.
        if (boundedTaken == settings.bound) {
          end.cut = true;
          end.result = 1;
          running = false;
          break;
        }
        ++boundedTaken;
      }
      ++end.counted;
      spool(v);
      if (step == VariableStep::kTakeAndEnd) running = false;
      if (step == VariableStep::kTakeAndFail) {
        // Must run before name is overwritten below, since the text quotes the name asked first
        // and the one received second.
        end.diagnostic = notIncreasingText(name, v);
        end.result = 1;
        running = false;
      }
      // Copies the parts out, because the response that owns them is freed at the end of this
      // round.
      if (step != VariableStep::kTakeAndEnd) name.assign(v->name, v->name + v->name_length);
    }
  }
  if (specifiedClosingGet(status == STAT_SUCCESS, end.counted)) {
    getAndPrint(session.get(), root, &end.counted);
  }
  return end;
}

}  // namespace ZR_NS::test
