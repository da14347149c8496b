// The CUPS side of the host: the scheduler's destinations, a queue's PPD and
// device URI, and handing a job to a queue. Every request goes through a
// connection whose opening and whose answers are bounded in time, so a
// scheduler that accepts connections and never answers cannot hang the host.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cups/printer_status.h"
#include "platform/names.h"

typedef struct _http_s http_t;

namespace ZR_NS::host {

// A queue's state as the scheduler reports it; a paused (disabled) queue is
// stopped.
enum class QueueState { Idle, Processing, Stopped };
// "idle", "processing", "stopped".
const char* queueStateName(QueueState state);

struct Destination {
  std::string name;  // the queue name (an instance is not offered)
  bool isDefault = false;
  std::optional<std::string> deviceURI;
  std::string info;       // printer-info, the queue's description
  std::string location;   // printer-location
  std::string makeModel;  // printer-make-and-model
  QueueState state = QueueState::Idle;
  bool accepting = true;  // printer-is-accepting-jobs
  PrinterStatus status;   // its message, reasons and supplies
  // printer-config-change-time: moves whenever the queue's PPD or settings
  // change; 0 when the scheduler does not tell.
  long long configChanged = 0;
};

// How long opening a connection to the scheduler may take, and how long a
// request may wait in silence for its answer.
inline constexpr int kSchedulerConnectTimeoutMs = 3000;
inline constexpr int kSchedulerAnswerTimeoutMs = 3000;
// Replaces both, in seconds (tests that wait out a scheduler that stays
// silent); the silence is counted in quarters of a second.
inline constexpr const char* kSchedulerTimeoutVariable = "ZR450_SCHEDULER_TIMEOUT";

struct SchedulerTimeouts {
  int connectMs = kSchedulerConnectTimeoutMs;
  int answerMs = kSchedulerAnswerTimeoutMs;
};
// The time-outs in force: the variable's, else the defaults above.
SchedulerTimeouts schedulerTimeouts();

// Where the client library looks for the scheduler. libcups keeps the
// server per thread, so a worker thread is handed the address its starter
// took.
struct SchedulerAddress {
  std::string host;  // a name, an address or the path of a local socket
  int port = 0;
  int encryption = 0;  // http_encryption_t
  // "HOST:PORT", or the socket's path.
  std::string text() const;
};
SchedulerAddress currentSchedulerAddress();

// One connection to the scheduler for a series of requests. It is opened
// within the connect time-out; a request that hears nothing for the answer
// time-out (or once *cancelled is set) fails and closes the connection, and
// every later request fails at once.
class SchedulerConnection {
 public:
  enum class State { Open, Unreachable, NoAnswer };

  explicit SchedulerConnection(SchedulerAddress address = currentSchedulerAddress(),
                               const std::atomic<bool>* cancelled = nullptr);
  ~SchedulerConnection();
  SchedulerConnection(const SchedulerConnection&) = delete;
  SchedulerConnection& operator=(const SchedulerConnection&) = delete;

  State state() const { return state_; }
  bool isOpen() const { return state_ == State::Open; }
  const SchedulerAddress& address() const { return address_; }
  // The connection for the next request, its silence reset; null when the
  // connection is not open (never hand null to libcups: it means its own
  // unbounded connection).
  http_t* beginRequest();

 private:
  static int onSilence(http_t* http, void* self);
  void close();

  SchedulerAddress address_;
  const std::atomic<bool>* cancelled_;
  http_t* http_ = nullptr;
  State state_ = State::Unreachable;
  SchedulerTimeouts timeouts_;
  int silentMs_ = 0;
};

// The calling thread's connection to the scheduler it is pointed at,
// opened on first use and kept for the requests that follow within a few
// seconds (well inside the scheduler's keep-alive), as the client library
// keeps its own; a new one replaces it once it stopped answering, sat idle
// or the thread points elsewhere.
SchedulerConnection& threadScheduler();

// The user's lpoptions as libcups finds it: ~/.cups/lpoptions under HOME,
// else under the password database's home; "" without a home.
std::string userLpoptionsPath();

// The scheduler's queues in one request, the default one first and
// marked, the others by name. False when the scheduler did not answer.
bool listDestinations(SchedulerConnection& scheduler, std::vector<Destination>* dests);
// The default queue (the user's lpoptions or environment, else the
// scheduler's); nothing when there is none or no answer.
std::optional<Destination> defaultDestination(SchedulerConnection& scheduler);
// The queue named; nothing when the scheduler does not know it (or did not
// answer: then the connection is no longer open).
std::optional<Destination> destinationNamed(SchedulerConnection& scheduler,
                                            const std::string& name);

// The scheduler's destinations on a connection of their own; empty when
// there is no scheduler or no queue.
std::vector<Destination> cupsDestinations();

// What a queue offers beyond its PPD, from the scheduler's printer
// attributes: media-supported/-default and sides-supported/-default. Empty
// lists when the scheduler has none (or cannot be asked).
struct QueueCapabilities {
  std::vector<std::string> media;
  std::string mediaDefault;
  std::vector<std::string> sides;
  std::string sidesDefault;
};
QueueCapabilities queueCapabilities(const std::string& queue);
QueueCapabilities queueCapabilities(SchedulerConnection& scheduler, const std::string& queue);

// The queue named, with its device URI (the scheduler's printer attribute);
// nothing when the scheduler does not know it, with the reason in *whyNot
// when given: no answering scheduler, or no such queue.
std::optional<Destination> cupsDestinationNamed(const std::string& name,
                                                std::string* whyNot = nullptr);

// A PPD fetched from the scheduler into a temporary file, removed with the
// object.
class FetchedPPD {
 public:
  FetchedPPD() = default;
  explicit FetchedPPD(std::string path) : path_(std::move(path)) {}
  ~FetchedPPD();
  FetchedPPD(FetchedPPD&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  FetchedPPD& operator=(FetchedPPD&& other) noexcept;
  FetchedPPD(const FetchedPPD&) = delete;
  FetchedPPD& operator=(const FetchedPPD&) = delete;
  const std::string& path() const { return path_; }
  bool valid() const { return !path_.empty(); }

 private:
  std::string path_;
};

// What a GET of the scheduler answered: the HTTP status (0 when the
// request failed or the body was cut short) and the times of its
// Last-Modified and Date fields (0 when absent).
struct HttpAnswer {
  int status = 0;
  long long lastModified = 0;
  long long date = 0;
};

// The queue's PPD from the scheduler, only when changed since
// ifModifiedSince (when above 0; else an answer of 304). Its body goes to
// sink in pieces until sink answers false; the rest is read and dropped,
// so that the connection serves the next request.
HttpAnswer getQueuePPD(SchedulerConnection& scheduler, const std::string& queue,
                       long long ifModifiedSince,
                       const std::function<bool(std::string_view)>& sink);

// The queue's PPD (a GET of the scheduler's copy); invalid with a message in *error when the
// queue has none (then *hasNone, when given, is set) or the scheduler cannot
// be reached or does not answer.
FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error, bool* hasNone = nullptr);
// The same on that connection, for a thread that has no connection of its
// own yet.
FetchedPPD fetchQueuePPD(SchedulerConnection& scheduler, const std::string& queue,
                         std::string* error, bool* hasNone = nullptr);

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// What the scheduler answered for a queue ahead of the window's opening of
// it: every option a CUPS client sees for it (readQueueOptions picks from
// them) and its capabilities.
struct QueueAnswers {
  JobOptions options;
  QueueCapabilities capabilities;
};

// Prints the file on the queue with those options (cupsPrintFile2); answers
// the job id, or 0 with a message in *error: that the scheduler cannot be
// reached or did not answer, or the scheduler's own words for a refusal.
int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error);

}  // namespace ZR_NS::host
