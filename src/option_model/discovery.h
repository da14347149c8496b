// The steps of the profile discovery that PDECommon's discovery methods take:
// from a device URI to the host to walk, and the walk's argument vector.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/names.h"
#include "platform/os/dns_sd.h"

namespace ZR_NS {

inline constexpr int kWalkArgumentCount = 8;
inline constexpr char kProfileTableRootOid[] = "1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1";
inline constexpr size_t kNetLocationBytes = 254;
inline constexpr size_t kWalkHostBytes = 255;
inline constexpr double kBonjourResolveSeconds = 1.0;

// The bound the resolutions use: kBonjourResolveSeconds unless lowered, which
// only tests do, so that a service that never answers costs less waiting.
double bonjourResolveSeconds();
void setBonjourResolveSeconds(double seconds);

// A Bonjour service named by the host part of a device URI.
struct BonjourService {
  std::string name;  // escapes replaced
  std::string type;  // "_printer._tcp"
  std::string domain;
};

// Splits "name.type1.type2.domain[...]" at every dot; none with fewer than
// four parts or a name whose escapes do not decode.
std::optional<BonjourService> splitBonjourHostName(const std::string& hostName);

// The text of the first resolved IPv4 address, else of the first IPv6 one;
// none when nothing resolved.
std::optional<std::string> hostFromAddresses(const std::vector<platform::ServiceAddress>& found);

// The walk's host from a host name or address text: up to its first ":",
// at most 255 characters; an IPv6 address as the peer "udp6:[address]". None
// when empty or when it would read as an option of the walk's argument parser
// (a leading "-").
std::optional<std::string> walkHostFromText(const std::string& text);

// The host to walk for a device URI: the host of the LPD net location or the
// resolved address of the Bonjour service; none when nothing is to be walked.
std::optional<std::string> discoveryWalkHost(const std::string& uri);

// The walk tool's argument vector; argv points into text, which the walk may
// overwrite (the parser blanks the community).
struct WalkArguments {
  std::vector<std::string> text;
  std::vector<char*> argv;
  WalkArguments() = default;
  WalkArguments(const WalkArguments&) = delete;
  WalkArguments& operator=(const WalkArguments&) = delete;
  ~WalkArguments();  // blanks the community
};
void buildWalkArguments(const std::string& community, const std::string& host, WalkArguments* out);

}  // namespace ZR_NS
