#include "cups_printers.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <memory>

namespace ZR_NS::host {

namespace {

constexpr const char* kDeviceURIOption = "device-uri";
constexpr const char* kPrinterURIAttribute = "printer-uri";
constexpr const char* kRequestedAttributes = "requested-attributes";

struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() { cupsFreeDests(count, dests); }
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

struct OptionList {
  int count = 0;
  cups_option_t* options = nullptr;
  ~OptionList() { cupsFreeOptions(count, options); }
};

// The scheduler's own record of the queue's device, for destinations whose
// options do not carry it.
std::optional<std::string> schedulerDeviceURI(const std::string& queue) {
  IppMessage request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  if (!request) return std::nullopt;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, kPrinterURIAttribute, nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, kRequestedAttributes, nullptr,
               kDeviceURIOption);
  // cupsDoRequest frees the request.
  IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), "/"));
  if (!response) return std::nullopt;
  ipp_attribute_t* attr = ippFindAttribute(response.get(), kDeviceURIOption, IPP_TAG_URI);
  if (!attr) return std::nullopt;
  const char* value = ippGetString(attr, 0, nullptr);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

Destination fromCups(const cups_dest_t& dest) {
  Destination d;
  d.name = dest.name ? dest.name : "";
  d.isDefault = dest.is_default != 0;
  if (const char* uri = cupsGetOption(kDeviceURIOption, dest.num_options, dest.options)) {
    if (*uri) d.deviceURI = uri;
  }
  return d;
}

}  // namespace

std::vector<Destination> cupsDestinations() {
  DestList list;
  list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
  std::vector<Destination> out;
  for (int i = 0; i < list.count; ++i) {
    if (list.dests[i].instance) continue;  // instances share the queue and its PPD
    out.push_back(fromCups(list.dests[i]));
  }
  return out;
}

std::optional<Destination> cupsDestinationNamed(const std::string& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return std::nullopt;
  Destination d = fromCups(*dest);
  cupsFreeDests(1, dest);
  if (!d.deviceURI) d.deviceURI = schedulerDeviceURI(d.name);
  return d;
}

FetchedPPD::~FetchedPPD() {
  if (!path_.empty()) unlink(path_.c_str());
}

FetchedPPD& FetchedPPD::operator=(FetchedPPD&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error) {
  const char* path = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.c_str());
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
    list.count = cupsAddOption(name.c_str(), value.c_str(), list.count, &list.options);
  }
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.c_str(), title.c_str(),
                                 list.count, list.options);
  if (job <= 0) {
    *error = "printing " + file + " on " + queue + " failed: " + cupsLastErrorString();
    return 0;
  }
  return job;
}

}  // namespace ZR_NS::host
