// The CUPS side of the host: the scheduler's destinations, a queue's PPD and
// device URI, and handing a job to a queue.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/names.h"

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
};

// The scheduler's destinations, the default one first and marked; empty
// when there is no scheduler or no queue.
std::vector<Destination> cupsDestinations();

// Where the client library looks for the scheduler: "HOST:PORT", or the
// path of its local socket.
std::string schedulerAddress();
// True when a connection to the scheduler can be opened now.
bool schedulerReachable();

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

// The queue named, with its device URI (the destination's "device-uri"
// option, else the scheduler's printer attribute); nothing when the
// scheduler does not know it.
std::optional<Destination> cupsDestinationNamed(const std::string& name);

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

// The queue's PPD (cupsGetPPD2); invalid with a message in *error when the
// queue has none (then *hasNone, when given, is set) or the scheduler cannot
// be reached.
FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error, bool* hasNone = nullptr);

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// Prints the file on the queue with those options (cupsPrintFile2); answers
// the job id, or 0 with a message in *error: that the scheduler cannot be
// reached, or the scheduler's own words for a refusal.
int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error);

}  // namespace ZR_NS::host
