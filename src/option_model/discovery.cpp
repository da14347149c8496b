// Device protocol of the current printer and the discovery of the profiles
// it holds: back up the profile list file, find the printer's host, walk it.
#include "option_model/discovery.h"

#include <algorithm>
#include <atomic>

#include "option_model/background_discovery.h"
#include "option_model/pde_common.h"
#include "platform/os/preferences.h"
#include "platform/os/url.h"
#include "platform/print_core.h"

namespace ZR_NS {

namespace {

struct SchemeRule {
  const char* prefix;
  Protocol protocol;
};

// Tested in order, case-sensitive, at the very start of the URI.
constexpr SchemeRule kSchemeRules[] = {
    {"mdns://", kProtocolBonjour},  {"dnssd://", kProtocolBonjour}, {"lpd://", kProtocolLPD},
    {"pap://", kProtocolAppleTalk}, {"usb://", kProtocolUSB},
};

constexpr size_t kBonjourMinParts = 4;
constexpr size_t kCommunityIndex = 3;
constexpr char kHostEnd = ':';
constexpr char kOptionMark = '-';
constexpr char kIPv6PeerPrefix[] = "udp6:[";

std::atomic<double> gBonjourResolveSeconds{kBonjourResolveSeconds};

std::vector<std::string> splitAtDots(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t dot = text.find('.', from);
    parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return parts;
    from = dot + 1;
  }
}

// The host of the LPD net location as libcups separates it, so that the
// walk asks the host that CUPS prints to: without a user part, a port or
// the brackets of an IPv6 literal, which would each name another host.
std::optional<std::string> lpdText(const std::string& uri) {
  const std::optional<std::string> location = platform::urlNetLocation(uri);
  if (!location || !platform::toMacRomanText(*location, kNetLocationBytes)) return std::nullopt;
  const std::optional<std::string> host = platform::deviceUriHost(uri);
  if (!host || !platform::toMacRomanText(*host, kNetLocationBytes)) return std::nullopt;
  // Only an IPv6 literal holds a colon once separated.
  const bool literal = host->find(':') != std::string::npos;
  if (!literal) return host;
  // Brackets hold an IPv6 address only; its zone is written "%25eth0".
  std::optional<std::string> address = platform::replacePercentEscapes(*host);
  if (!address || !platform::isIPv6Address(*address)) return std::nullopt;
  return address;
}

std::optional<std::string> bonjourText(const std::string& uri) {
  const std::optional<std::string> hostName = platform::urlHostName(uri);
  if (!hostName) return std::nullopt;
  const std::optional<BonjourService> service = splitBonjourHostName(*hostName);
  if (!service) return std::nullopt;
  return hostFromAddresses(platform::resolveServiceAddresses(
      service->name, service->type, service->domain, bonjourResolveSeconds()));
}

// The current printer's device URI; none without a session, a printer or a
// URI.
std::optional<std::string> currentDeviceURI(const platform::PrintSession* session) {
  const platform::Printer* printer = nullptr;
  if (!session || platform::PMSessionGetCurrentPrinter(session, &printer) != platform::kPMNoError ||
      !printer) {
    return std::nullopt;
  }
  std::string uri;
  if (platform::PMPrinterCopyDeviceURI(printer, &uri) != platform::kPMNoError) return std::nullopt;
  return uri;
}

}  // namespace

double bonjourResolveSeconds() {
  return gBonjourResolveSeconds.load();
}

void setBonjourResolveSeconds(double seconds) {
  gBonjourResolveSeconds.store(seconds);
}

std::optional<BonjourService> splitBonjourHostName(const std::string& hostName) {
  const std::vector<std::string> parts = splitAtDots(hostName);
  if (parts.size() < kBonjourMinParts) return std::nullopt;
  const std::optional<std::string> name = platform::replacePercentEscapes(parts[0]);
  if (!name) return std::nullopt;
  return BonjourService{*name, parts[1] + "." + parts[2], parts[3]};
}

std::optional<std::string> hostFromAddresses(const std::vector<platform::ServiceAddress>& found) {
  using Family = platform::ServiceAddress::Family;
  for (const Family family : {Family::kIPv4, Family::kIPv6}) {
    const auto first = std::find_if(found.begin(), found.end(),
                                    [family](const auto& a) { return a.family == family; });
    if (first != found.end()) return platform::serviceAddressText(*first);
  }
  return std::nullopt;
}

std::optional<std::string> walkHostFromText(const std::string& text) {
  // An IPv6 address is all colons: it goes to the walk as an explicit peer.
  if (platform::isIPv6Address(text)) {
    std::string peer = std::string(kIPv6PeerPrefix) + text + "]";
    if (peer.size() > kWalkHostBytes) return std::nullopt;
    return peer;
  }
  std::string host = text.substr(0, text.find(kHostEnd));
  if (host.size() > kWalkHostBytes) host.resize(kWalkHostBytes);
  if (host.empty() || host[0] == kOptionMark) return std::nullopt;
  return host;
}

std::optional<std::string> discoveryWalkHost(const std::string& uri) {
  std::optional<std::string> text;
  switch (PDECommon::commoniGetProtocolByUrl(&uri)) {
    case kProtocolLPD:
      text = lpdText(uri);
      break;
    case kProtocolBonjour:
      text = bonjourText(uri);
      break;
    default:
      return std::nullopt;
  }
  if (!text) return std::nullopt;
  return walkHostFromText(*text);
}

WalkArguments::~WalkArguments() {
  if (text.size() > kCommunityIndex)
    std::fill(text[kCommunityIndex].begin(), text[kCommunityIndex].end(), '\0');
}

void buildWalkArguments(const std::string& community, const std::string& host, WalkArguments* out) {
  out->text = {"snmpwalk", "-Os", "-c", community, "-v", "1", host, kProfileTableRootOid};
  out->argv.clear();
  for (std::string& s : out->text) out->argv.push_back(s.data());
}

Protocol PDECommon::commoniGetProtocolByUrl(const std::string* uri) {
  if (!uri) return kProtocolOther;
  for (const SchemeRule& rule : kSchemeRules) {
    if (uri->rfind(rule.prefix, 0) == 0) return rule.protocol;
  }
  return kProtocolOther;
}

Protocol PDECommon::commoniGetProtocol(const platform::PrintSession* session) {
  const std::optional<std::string> uri = currentDeviceURI(session);
  if (!uri) return kProtocolOther;
  return commoniGetProtocolByUrl(&*uri);
}

namespace {

// What the worker needs, taken from the host's session on the main thread.
DiscoveryRequest discoveryRequest(const platform::PrintSession* session) {
  DiscoveryRequest request;
  request.deviceURI = currentDeviceURI(session);
  // Only a printer that may be walked needs the community.
  const Protocol protocol =
      PDECommon::commoniGetProtocolByUrl(request.deviceURI ? &*request.deviceURI : nullptr);
  if (protocol == kProtocolLPD || protocol == kProtocolBonjour) {
    request.community = platform::snmpReadCommunity();
  }
  return request;
}

}  // namespace

int32_t PDECommon::commonGetProfilesFromMIB(const platform::PrintSession* session) {
  startDiscovery(discoveryRequest(session));
  finishDiscoveries(std::chrono::steady_clock::time_point::max());
  return kStatusOK;
}

int32_t PDECommon::commonStartProfilesFromMIB(const platform::PrintSession* session) {
  startDiscovery(discoveryRequest(session));
  return kStatusOK;
}

}  // namespace ZR_NS
