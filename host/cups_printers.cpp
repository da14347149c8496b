/*
 * Wraps the CUPS client library: it lists queues, asks for their attributes, fetches PPDs and
 * submits jobs. Destinations pass through fromCups, which copies the strings out before the
 * library's memory is freed, and attributes are asked for over IPP in printerAttributes. Small
 * owner structs free lists, messages and connections when they go out of scope. Requests use the
 * default CUPS connection, apart from schedulerReachable, which opens and closes one of its own.
 */
#include "cups_printers.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace ZR_NS::host {

namespace {

constexpr const char* kDeviceURIOption = "device-uri";
constexpr const char* kPrinterURIAttribute = "printer-uri";
constexpr const char* kRequestedAttributes = "requested-attributes";
constexpr const char* kInfoOption = "printer-info";
constexpr const char* kLocationOption = "printer-location";
constexpr const char* kMakeModelOption = "printer-make-and-model";
constexpr const char* kStateOption = "printer-state";
constexpr const char* kAcceptingOption = "printer-is-accepting-jobs";
constexpr const char* kMediaSupported = "media-supported";
constexpr const char* kMediaDefault = "media-default";
constexpr const char* kSidesSupported = "sides-supported";
constexpr const char* kSidesDefault = "sides-default";
// How long the reachability probe waits for the scheduler.
constexpr int kConnectTimeoutMs = 3000;

// One row per state, read both ways: stateOf goes from the IPP number to the enum, queueStateName
// from the enum to the name. A state without a row comes out as idle in both.
struct StateRow {
  ipp_pstate_t ipp;
  QueueState state;
  const char* name;
};

constexpr StateRow kStateTable[] = {
    {IPP_PSTATE_IDLE, QueueState::Idle, "idle"},
    {IPP_PSTATE_PROCESSING, QueueState::Processing, "processing"},
    {IPP_PSTATE_STOPPED, QueueState::Stopped, "stopped"},
};

// The array is freed with the count it was filled with, so the two must be set together.
struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() { cupsFreeDests(count, dests); }
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// Each cupsAddOption returns the new count and may move the array, so the destructor needs the
// pair as the last call left it.
struct OptionList {
  int count = 0;
  cups_option_t* options = nullptr;
  ~OptionList() { cupsFreeOptions(count, options); }
};

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};

// The scheduler's printer attributes of those names; null when it cannot be
// asked.
IppMessage printerAttributes(const std::string& queue, std::initializer_list<const char*> names) {
  IppMessage request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  if (!request) return nullptr;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, kPrinterURIAttribute, nullptr, uri);
  std::vector<const char*> wanted(names);
  // Naming the attributes keeps the answer to these few instead of all that the scheduler can tell
  // of the printer.
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, kRequestedAttributes,
                int(wanted.size()), nullptr, wanted.data());
  // cupsDoRequest frees the request.
  IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), "/"));
  // The successful IPP codes end at this one; a not-found answer, for example, lies above it and
  // gives null.
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return nullptr;
  }
  return response;
}

// Empty for a missing attribute and for one whose value is no string. The text is copied, so it
// outlives the response.
std::string firstString(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return value ? value : "";
}

std::vector<std::string> allStrings(ipp_t* response, const char* name) {
  std::vector<std::string> out;
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  // A missing attribute counts as having 0 values and gives an empty list.
  for (int i = 0, n = attr ? ippGetCount(attr) : 0; i < n; ++i) {
    if (const char* value = ippGetString(attr, i, nullptr)) out.emplace_back(value);
  }
  return out;
}

// The scheduler's own record of the queue's device, for destinations whose
// options do not carry it.
std::optional<std::string> schedulerDeviceURI(const std::string& queue) {
  IppMessage response = printerAttributes(queue, {kDeviceURIOption});
  if (!response) return std::nullopt;
  std::string value = firstString(response.get(), kDeviceURIOption);
  if (value.empty()) return std::nullopt;
  return value;
}

std::string optionText(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

QueueState stateOf(const std::string& value) {
  // The state comes as a number in text: "5" is stopped. A missing option is "", which atoi turns
  // into 0, a number without a row, hence Idle.
  const int code = std::atoi(value.c_str());
  for (const auto& row : kStateTable) {
    if (row.ipp == code) return row.state;
  }
  return QueueState::Idle;
}

Destination fromCups(const cups_dest_t& dest) {
  Destination d;
  d.name = dest.name ? dest.name : "";
  d.isDefault = dest.is_default != 0;
  // Left unset rather than empty, for cupsDestinationNamed takes an unset URI as the cue to ask
  // the scheduler.
  if (std::string uri = optionText(dest, kDeviceURIOption); !uri.empty()) d.deviceURI = uri;
  d.info = optionText(dest, kInfoOption);
  d.location = optionText(dest, kLocationOption);
  d.makeModel = optionText(dest, kMakeModelOption);
  d.state = stateOf(optionText(dest, kStateOption));
  // Only the word false closes the queue; a destination without the option counts as accepting.
  d.accepting = optionText(dest, kAcceptingOption) != "false";
  return d;
}

}  // namespace

const char* queueStateName(QueueState state) {
  for (const auto& row : kStateTable) {
    if (row.state == state) return row.name;
  }
  return "idle";
}

std::vector<Destination> cupsDestinations() {
  DestList list;
  // The library allocates the array, and list frees it on return, once the copies are made.
  list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
  std::vector<Destination> out;
  for (int i = 0; i < list.count; ++i) {
    if (list.dests[i].instance) continue;  // instances share the queue and its PPD
    out.push_back(fromCups(list.dests[i]));
  }
  // The default leads, the others keep the scheduler's order.
  std::stable_partition(out.begin(), out.end(), [](const Destination& d) { return d.isDefault; });
  return out;
}

std::string schedulerAddress() {
  const std::string server = cupsServer();
  // A server that starts with a slash is the path of a domain socket and has no port. Otherwise
  // localhost and port 631 give localhost:631.
  if (server.starts_with("/")) return server;
  return server + ":" + std::to_string(ippPort());
}

bool schedulerReachable() {
  // A blocking connection of its own, given up after kConnectTimeoutMs; the closer ends it on
  // return, so it serves as a test and carries no request.
  std::unique_ptr<http_t, HttpCloser> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                        cupsEncryption(), 1, kConnectTimeoutMs,
                                                        nullptr));
  return http != nullptr;
}

QueueCapabilities queueCapabilities(const std::string& queue) {
  QueueCapabilities c;
  IppMessage response =
      printerAttributes(queue, {kMediaSupported, kMediaDefault, kSidesSupported, kSidesDefault});
  // No answer gives the untouched default, so a caller cannot tell it from a queue that reports
  // none of these attributes.
  if (!response) return c;
  c.media = allStrings(response.get(), kMediaSupported);
  c.mediaDefault = firstString(response.get(), kMediaDefault);
  c.sides = allStrings(response.get(), kSidesSupported);
  c.sidesDefault = firstString(response.get(), kSidesDefault);
  return c;
}

std::optional<Destination> cupsDestinationNamed(const std::string& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return std::nullopt;
  Destination d = fromCups(*dest);
  // fromCups has copied the strings, so dest can go; from here on only d is used.
  cupsFreeDests(1, dest);
  // Costs a second request, made just when the destination carried no URI; if that fails too, the
  // URI stays unset.
  if (!d.deviceURI) d.deviceURI = schedulerDeviceURI(d.name);
  return d;
}

FetchedPPD::~FetchedPPD() {
  // cupsGetPPD2 leaves a temporary file for its caller to delete. An empty path marks an object
  // that owns none, as after being moved from.
  if (!path_.empty()) unlink(path_.c_str());
}

FetchedPPD& FetchedPPD::operator=(FetchedPPD&& other) noexcept {
  // Without this test a self-move would delete the file that the object goes on naming.
  if (this != &other) {
    if (!path_.empty()) unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error, bool* hasNone) {
  const char* path = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.c_str());
  // Tells a queue without a PPD from a request that failed otherwise. It is read before another
  // library call, since cupsLastError speaks of the latest request.
  if (hasNone) *hasNone = !path && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  if (!path) {
    *error = "no PPD for the CUPS queue " + queue + ": " + cupsLastErrorString();
    return {};
  }
  return FetchedPPD(path);
}

int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error) {
  OptionList list;
  for (const auto& [name, value] : options) {
    // Of two options with the same name the later one wins, as cupsAddOption replaces the value.
    list.count = cupsAddOption(name.c_str(), value.c_str(), list.count, &list.options);
  }
  // Without a scheduler the library's message is the errno of its socket
  // call, which reads as if the file were missing.
  if (!schedulerReachable()) {
    *error = "cannot print " + file + ": the print scheduler at " + schedulerAddress() +
             " cannot be reached";
    return 0;
  }
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.c_str(), title.c_str(),
                                 list.count, list.options);
  // cupsPrintFile2 returns 0 on failure, and this function passes on 0 too, which printWithPanels
  // tests for.
  if (job <= 0) {
    *error =
        "the print scheduler refused the job for " + queue + ": \"" + cupsLastErrorString() + "\"";
    return 0;
  }
  return job;
}

}  // namespace ZR_NS::host
