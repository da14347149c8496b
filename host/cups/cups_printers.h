// The CUPS side of the host: the scheduler's destinations, a queue's PPD and
// device URI, and handing a job to a queue. Every request goes through a
// connection whose opening and whose answers are bounded in time, so a
// scheduler that accepts connections and never answers cannot hang the host.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cups/destination_name.h"
#include "host/cups/printer_status.h"
#include "platform/names.h"
#include "platform/os/socket_deadline.h"

typedef struct _http_s http_t;

namespace ZR_NS::host {

// A queue's state as the scheduler reports it; a paused (disabled) queue is
// stopped.
enum class QueueState { Idle, Processing, Stopped };
// "idle", "processing", "stopped".
const char* queueStateName(QueueState state);

struct Destination {
  std::string name;  // the queue name
  // One of the queue's instances, offered when lpoptions makes it the
  // default (libcups's Default Q/INSTANCE).
  std::optional<std::string> instance;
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

  DestinationName destination() const { return {name, instance}; }
  // "Q", or "Q/INSTANCE" for an instance.
  std::string text() const;
};

// How long opening a connection to the scheduler may take, and how long a
// request may wait in silence for its answer.
inline constexpr int kSchedulerConnectTimeoutMs = 3000;
inline constexpr int kSchedulerAnswerTimeoutMs = 3000;
// How many times the silence bound one request's whole exchange may take,
// however steadily the answer trickles in.
inline constexpr int kSchedulerWholeAnswerFactor = 3;
// What a request that sends a file (a job) gets on top, per megabyte sent.
inline constexpr int kSchedulerMsPerSentMegabyte = 1000;
// Replaces the connect and silence bounds, in seconds (tests that wait out a
// scheduler that stays silent); the whole-answer bound follows.
inline constexpr const char* kSchedulerTimeoutVariable = "ZR450_SCHEDULER_TIMEOUT";

struct SchedulerTimeouts {
  int connectMs = kSchedulerConnectTimeoutMs;
  int answerMs = kSchedulerAnswerTimeoutMs;
  int wholeMs() const { return answerMs * kSchedulerWholeAnswerFactor; }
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
// time-out, whose whole exchange outlasts the whole-answer bound, or that
// runs once *cancelled is set fails and closes the connection, and every
// later request fails at once.
class SchedulerConnection {
 public:
  enum class State { Open, Unreachable, NoAnswer };

  explicit SchedulerConnection(SchedulerAddress address = currentSchedulerAddress(),
                               const std::atomic<bool>* cancelled = nullptr);
  ~SchedulerConnection();
  SchedulerConnection(const SchedulerConnection&) = delete;
  SchedulerConnection& operator=(const SchedulerConnection&) = delete;

  State state() const { return expired_.load() ? State::NoAnswer : state_; }
  bool isOpen() const { return state() == State::Open; }
  const SchedulerAddress& address() const { return address_; }
  const SchedulerTimeouts& timeouts() const { return timeouts_; }
  // The connection for the next request, its silence reset; null when the
  // connection is not open (never hand null to libcups: it means its own
  // unbounded connection). A SchedulerRequest also bounds the whole answer.
  http_t* beginRequest();

 private:
  friend class SchedulerRequest;
  static int onSilence(http_t* http, void* self);
  void close();

  SchedulerAddress address_;
  const std::atomic<bool>* cancelled_;
  http_t* http_ = nullptr;
  State state_ = State::Unreachable;
  SchedulerTimeouts timeouts_;
  int silentMs_ = 0;
  std::chrono::steady_clock::time_point lastLook_;  // the request's start or last silence
  std::atomic<bool> expired_{false};                // a whole-answer bound shut the socket
};

// One request on the connection, from its start to the end of its answer:
// the silence reset, and the whole exchange bounded by the whole-answer
// bound (plus the time for `sentBytes`, what the request sends beside
// itself). Made right before the library call and kept until its answer is
// read.
class SchedulerRequest {
 public:
  explicit SchedulerRequest(SchedulerConnection& scheduler, long long sentBytes = 0);
  ~SchedulerRequest();
  SchedulerRequest(const SchedulerRequest&) = delete;
  SchedulerRequest& operator=(const SchedulerRequest&) = delete;

  // Null when the connection is not open.
  http_t* http() const { return http_; }

 private:
  http_t* http_;
  std::unique_ptr<platform::SocketDeadline> deadline_;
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

// The user's default as libcups finds it before it asks the scheduler:
// LPDEST (when set, even empty), else PRINTER (but "lp"), else the first
// Default line of the user's lpoptions, else of the server root's, each
// read as cupsFileGetConf reads it. A name that names no queue is still
// the default: then there is none (as lpstat -d says).
struct UserDefault {
  // The destination named, when one is.
  std::optional<DestinationName> named;
  // None named, the instance of a Default line whose name is empty
  // ("Default /NAME"): libcups keeps it for the scheduler's default.
  std::optional<std::string> schedulerInstance;
};
UserDefault userDefaultDestination();

// The server root's lpoptions as libcups finds it: CUPS_SERVERROOT's (when
// set, even empty), else /etc/cups's.
std::string serverRootLpoptionsPath();

// The scheduler's queues in one request, the default one first and
// marked, the others by name; when the default is one of a queue's
// instances, it leads, and the queue is listed too. A user's default that
// names no queue leaves none marked. False when the scheduler did not
// answer.
bool listDestinations(SchedulerConnection& scheduler, std::vector<Destination>* dests);
// The default destination as lpstat -d names it (the user's environment or
// lpoptions, else the scheduler's), an instance included; nothing when there
// is none (a user's default that names no queue) or no answer.
std::optional<Destination> defaultDestination(SchedulerConnection& scheduler);
// The destination named ("Q" or "Q/INSTANCE", the queue in any case);
// nothing when the scheduler does not know the queue (or did not answer:
// then the connection is no longer open).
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

// A job as the scheduler lists it.
struct JobSummary {
  int id = 0;
  std::string name;
  std::string state;  // "pending", "processing", "completed", ...
};
// The queue's newest job, waiting or done; none when it has none or the
// scheduler cannot be asked.
std::optional<JobSummary> lastJobOf(SchedulerConnection& scheduler, const std::string& queue);

// Prints the file on the queue with those options (cupsPrintFile2); answers
// the job id, or 0 with a message in *error: that the scheduler cannot be
// reached, or the scheduler's own words for a refusal; or, when the request
// went out and its answer was lost (no answer, a connection cut), that the
// job may have been queued, with the queue's last job.
int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error);

}  // namespace ZR_NS::host
