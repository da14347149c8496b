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
  uint32_t interfaceIndex = 0;      // where it was found; names the zone of a link-local one
};

// The address as text: "192.0.2.1", "2001:db8::1", and for a link-local IPv6
// address its zone, "fe80::1%eth0", without which it cannot be reached.
std::string serviceAddressText(const ServiceAddress& address);

// Resolves the service of that name, type ("_printer._tcp") and domain to its
// addresses, IPv4 ones first, waiting at most timeoutSeconds. Empty when the
// service cannot be looked up (no Avahi daemon: at once), does not resolve in
// time or has no address.
std::vector<ServiceAddress> resolveServiceAddresses(const std::string& name,
                                                    const std::string& type,
                                                    const std::string& domain,
                                                    double timeoutSeconds);

}  // namespace ZR_NS::platform
