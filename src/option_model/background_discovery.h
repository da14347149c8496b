// The profile discovery off the dialog's thread: the backup twin, the
// connection kind, the Bonjour resolution, the walk and the merge run on the
// process's one worker, one discovery at a time, in the order they were
// asked for. The main thread learns of each end from its event loop (or
// from a wait), never from the worker directly.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "option_model/device_protocol.h"
#include "platform/names.h"
#include "platform/pde_host.h"

namespace ZR_NS {

// What the worker needs of the print session, taken on the main thread.
struct DiscoveryRequest {
  std::optional<std::string> deviceURI;  // none without a session, printer or URI
  std::string community;                 // the SNMP read community
};

// What one discovery did.
struct DiscoveryOutcome {
  bool walked = false;    // the printer was one to walk and its walk ran
  int32_t result = 0;     // the walk's result; 0 when nothing was walked
  int32_t variables = 0;  // variables the walk received, as the walk counts them
  bool merged = false;    // the walk's merge wrote the profile list file
  std::string reason;     // why nothing was merged, when nothing was
};

// The whole discovery on the calling thread: backs up the profile list file,
// finds the host to walk, walks it and merges.
DiscoveryOutcome runDiscovery(const DiscoveryRequest& request);

// True for the connections whose printers a discovery walks.
bool walkedProtocol(Protocol protocol);
// Loads the SNMP library on the worker, ahead of a walk whose start on the
// main thread would otherwise load it there (net-snmp with OpenSSL, some
// 5 ms). Main thread only.
void startLoadingWalkLibrary();
// Queues a discovery on the worker and answers at once. Main thread only.
void startDiscovery(DiscoveryRequest request);
// True while a discovery is queued or running.
bool discoveryInProgress();
// The latest discovery: Running while any is queued or running and not
// given up, else the one that ended or was given up last (None before any).
platform::BackgroundWorkReport discoveryReport();
// Waits until every discovery asked for has ended, or the deadline; past it
// every one still in hand is abandoned: its merge never happens, and the
// profile list file stays as it was (a merge already writing is let finish
// first). A discovery is waited for up to the deadline of the first wait
// for it, and not at all once given up. Answers the latest discovery's
// report, Abandoned for one given up.
platform::BackgroundWorkReport finishDiscoveries(std::chrono::steady_clock::time_point deadline);

// A change the user confirmed that is written once the discoveries in hand
// have ended (the profile window's OK): counted while it waits, so that the
// end of a session waits for it too, and its failure kept for the report.
void noteSaveWaitsForDiscovery(bool waits);
void noteSaveProblem(std::string message);

// Calls `ended` on the main thread whenever the discoveries in hand have all
// ended, for as long as the object lives.
class DiscoveryEndWatch {
 public:
  explicit DiscoveryEndWatch(std::function<void()> ended);
  ~DiscoveryEndWatch();
  DiscoveryEndWatch(const DiscoveryEndWatch&) = delete;
  DiscoveryEndWatch& operator=(const DiscoveryEndWatch&) = delete;

 private:
  uint64_t id_;
};

}  // namespace ZR_NS
