// DNS service discovery: resolving a Bonjour service to its addresses within
// a time limit, through the Avahi daemon.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::platform {

struct ServiceAddress {
  enum class Family { kIPv4, kIPv6 };
  Family family = Family::kIPv4;
  std::array<uint8_t, 16> bytes{};  // network order; the first four for IPv4
};

// Resolves the service of that name, type ("_printer._tcp") and domain to its
// IPv4 addresses, waiting at most timeoutSeconds. Empty when the service
// cannot be looked up (no Avahi daemon: at once), does not resolve in time or
// has no address.
std::vector<ServiceAddress> resolveServiceAddresses(const std::string& name,
                                                    const std::string& type,
                                                    const std::string& domain,
                                                    double timeoutSeconds);

}  // namespace ZR_NS::platform
