// The CUPS side of the host: the scheduler's destinations, a queue's PPD and
// device URI, and handing a job to a queue.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

struct Destination {
  std::string name;  // the queue name (an instance is not offered)
  bool isDefault = false;
  std::optional<std::string> deviceURI;
};

// The scheduler's destinations, the default one marked; empty when there is
// no scheduler or no queue.
std::vector<Destination> cupsDestinations();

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
// queue has none or the scheduler cannot be reached.
FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error);

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// Prints the file on the queue with those options (cupsPrintFile2); answers
// the job id, or 0 with the scheduler's message in *error.
int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error);

}  // namespace ZR_NS::host
