// A UDP relay on loopback between a walk and the test agent, standing for the
// network between the dialog and a printer: it holds every answer for a
// while (a LAN hop, a slow printer) and can lose the requests that ask for
// given OIDs (a printer that never answers them), refuse long answers (a
// printer with a small message buffer), fall silent after a number of
// answers, or garble the answers to requests of several variables the way
// some printers do. Loopback only.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// What a printer does wrong with the answer to a request of several
// variables (a request of one variable is answered as the agent answers).
enum class ManyVariableAnswer {
  kAsAnswered,
  kReversed,       // the variables in the opposite order
  kEchoed,         // the later ones under the names asked, as a GET answers
  kFirstRepeated,  // every variable the first one
  kBackwards,      // the later ones under the name asked first
  kOutsideLast,    // the last one under a name outside the profile table
  kEndOfViewLast,  // the last one endOfMibView
  kOneFewer,       // the last one missing
  kOneMore,        // the last one twice
};

class UdpRelay {
 public:
  struct Options {
    int upstreamPort = 0;                      // the agent on 127.0.0.1
    std::chrono::microseconds answerDelay{0};  // each answer held this long
    // Dotted OIDs: a request holding any of them as a variable is dropped.
    std::vector<std::string> unansweredOids;
    // An answer longer than this many bytes comes back as the request with
    // the error status tooBig, as from a printer with a small message
    // buffer; 0 for no limit.
    size_t largestAnswer = 0;
    ManyVariableAnswer manyVariableAnswer = ManyVariableAnswer::kAsAnswered;
    // After this many answers no request gets through; negative for never.
    int silentAfterAnswers = -1;
    // A dotted OID: the answer to a request of one variable gets a second
    // variable under it, an INTEGER, as from a printer that answers more
    // than it was asked. Empty for none.
    std::string appendedToSingleAnswers = {};
    // Dotted OIDs: a request holding any of them as a variable is answered
    // with the error status genErr at the first such variable, as from a
    // printer that fails to find what follows them.
    std::vector<std::string> genErrOids = {};
    // Dotted OIDs: an answered variable under any of these names comes back
    // as endOfMibView, as from a printer that ends its view there.
    std::vector<std::string> endOfMibViewNames = {};
  };

  UdpRelay() = default;
  ~UdpRelay();
  UdpRelay(const UdpRelay&) = delete;
  UdpRelay& operator=(const UdpRelay&) = delete;

  // Binds a free port on 127.0.0.1 and relays in a thread of its own; false
  // when no socket could be had.
  bool start(const Options& options);
  void stop();
  int port() const { return port_; }
  // Requests received from the walk so far, dropped ones included.
  int requests() const { return requests_.load(); }
  // "127.0.0.1:<port>"
  std::string address() const;
  // When the latest answer went to the walk.
  std::chrono::steady_clock::time_point lastAnswerSent() const;

 private:
  void run();

  Options options_;
  std::vector<std::string> dropPatterns_;  // the OIDs as encoded in a request
  std::vector<std::string> genErrNames_;   // the same for genErrOids
  std::vector<std::string> endOfViewNames_;
  int clientSide_ = -1;
  int agentSide_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<std::chrono::steady_clock::rep> lastAnswerSent_{0};
  std::thread thread_;
};

// An SNMPv1 request made into the answer tooBig, which holds the request's
// variables as they were; empty when the bytes are no such request.
std::string tooBigAnswer(const std::string& request);

// The request made into the answer genErr at the first of its variables
// named by one of `encodedNames`; empty when it holds none of them.
std::string genErrAnswer(const std::string& request, const std::vector<std::string>& encodedNames);

// The answer with each variable named by one of `encodedNames` made
// endOfMibView.
std::string answerWithEndOfMibView(const std::string& answer,
                                   const std::vector<std::string>& encodedNames);

// The bytes that name the OID in an encoded request (tag, length, content).
std::string encodedOid(const std::string& dotted);

// The answer as the printer garbles it for that request; the answer itself
// when the request holds one variable or either is no SNMPv1 message.
std::string garbledAnswer(ManyVariableAnswer how, const std::string& request,
                          const std::string& answer);

// The answer with a variable under `dotted` (INTEGER 1) added when the
// request holds one variable.
std::string answerWithVariableAdded(const std::string& dotted, const std::string& request,
                                    const std::string& answer);

}  // namespace ZR_NS::test
