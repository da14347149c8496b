// Avahi-backed service resolution: a simple poll runs the client and one
// service resolver per address family until the answer or the time limit.
#include "platform/os/dns_sd.h"

#include <arpa/inet.h>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/timeval.h>
#include <net/if.h>
#include <sys/time.h>

#include <cstring>
#include <memory>
#include <optional>

namespace ZR_NS::platform {

namespace {

struct PollFree {
  void operator()(AvahiSimplePoll* p) const { avahi_simple_poll_free(p); }
};
struct ClientFree {
  void operator()(AvahiClient* c) const { avahi_client_free(c); }
};
struct ResolverFree {
  void operator()(AvahiServiceResolver* r) const { avahi_service_resolver_free(r); }
};

// How long an IPv6 answer waits for the IPv4 one: a responder sends a host's
// addresses together, so a late IPv4 answer means the host has none.
constexpr unsigned kIPv4GraceMilliseconds = 150;

// The poll's timeout, freed through the poll API that made it.
class PollTimeout {
 public:
  PollTimeout(const AvahiPoll* api, const struct timeval* when, AvahiTimeoutCallback callback,
              void* data)
      : api_(api), timeout_(api->timeout_new(api, when, callback, data)) {}
  ~PollTimeout() {
    if (timeout_) api_->timeout_free(timeout_);
  }
  PollTimeout(const PollTimeout&) = delete;
  PollTimeout& operator=(const PollTimeout&) = delete;
  bool valid() const { return timeout_ != nullptr; }

 private:
  const AvahiPoll* api_;
  AvahiTimeout* timeout_;
};

void onTimeout(AvahiTimeout*, void* data);

// One resolver per address family; IPv4 wins, IPv6 serves when the service
// has no IPv4 address.
struct Resolution {
  AvahiSimplePoll* poll = nullptr;
  const AvahiPoll* api = nullptr;
  bool finished = false;
  int pending = 0;  // resolvers that have not answered yet
  std::optional<ServiceAddress> ipv4;
  std::optional<ServiceAddress> ipv6;
  std::unique_ptr<PollTimeout> grace;

  void finish() {
    finished = true;
    avahi_simple_poll_quit(poll);
  }

  void answered() {
    --pending;
    if (ipv4 || pending <= 0) {
      finish();
    } else if (ipv6 && !grace) {
      struct timeval when;
      avahi_elapse_time(&when, kIPv4GraceMilliseconds, 0);
      grace = std::make_unique<PollTimeout>(api, &when, onTimeout, this);
    }
  }
};

void onClientState(AvahiClient*, AvahiClientState state, void* data) {
  if (state == AVAHI_CLIENT_FAILURE) static_cast<Resolution*>(data)->finish();
}

// The address is only valid inside the callback: copy it out here.
void onResolved(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol,
                AvahiResolverEvent event, const char*, const char*, const char*, const char*,
                const AvahiAddress* address, uint16_t, AvahiStringList*, AvahiLookupResultFlags,
                void* data) {
  auto* resolution = static_cast<Resolution*>(data);
  if (resolution->finished) return;
  if (event == AVAHI_RESOLVER_FOUND && address) {
    ServiceAddress found;
    found.interfaceIndex = interface >= 0 ? uint32_t(interface) : 0;
    if (address->proto == AVAHI_PROTO_INET && !resolution->ipv4) {
      found.family = ServiceAddress::Family::kIPv4;
      std::memcpy(found.bytes.data(), &address->data.ipv4.address, 4);
      resolution->ipv4 = found;
    } else if (address->proto == AVAHI_PROTO_INET6 && !resolution->ipv6) {
      found.family = ServiceAddress::Family::kIPv6;
      std::memcpy(found.bytes.data(), address->data.ipv6.address, 16);
      resolution->ipv6 = found;
    }
  }
  resolution->answered();
}

void onTimeout(AvahiTimeout*, void* data) {
  static_cast<Resolution*>(data)->finish();
}

bool isLinkLocal(const ServiceAddress& a) {
  return a.family == ServiceAddress::Family::kIPv6 && a.bytes[0] == 0xfe &&
         (a.bytes[1] & 0xc0) == 0x80;
}

}  // namespace

std::string serviceAddressText(const ServiceAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  const int family = address.family == ServiceAddress::Family::kIPv4 ? AF_INET : AF_INET6;
  if (!inet_ntop(family, address.bytes.data(), text, sizeof text)) return {};
  std::string out = text;
  char name[IF_NAMESIZE] = {};
  if (isLinkLocal(address) && address.interfaceIndex &&
      if_indextoname(address.interfaceIndex, name)) {
    out += std::string("%") + name;
  }
  return out;
}

std::vector<ServiceAddress> resolveServiceAddresses(const std::string& name,
                                                    const std::string& type,
                                                    const std::string& domain,
                                                    double timeoutSeconds) {
  std::unique_ptr<AvahiSimplePoll, PollFree> poll(avahi_simple_poll_new());
  if (!poll) return {};
  Resolution resolution;
  resolution.poll = poll.get();
  const AvahiPoll* api = avahi_simple_poll_get(poll.get());
  resolution.api = api;

  int error = 0;
  // Without the daemon this fails at once rather than waiting for it.
  std::unique_ptr<AvahiClient, ClientFree> client(
      avahi_client_new(api, AvahiClientFlags(0), onClientState, &resolution, &error));
  if (!client) return {};

  // Each family asked over its own transport: an answer that came over IPv6
  // carries no IPv4 address records.
  std::unique_ptr<AvahiServiceResolver, ResolverFree> resolvers[2];
  const AvahiProtocol families[2] = {AVAHI_PROTO_INET, AVAHI_PROTO_INET6};
  for (int i = 0; i < 2; ++i) {
    resolvers[i].reset(
        avahi_service_resolver_new(client.get(), AVAHI_IF_UNSPEC, families[i], name.c_str(),
                                   type.c_str(), domain.empty() ? nullptr : domain.c_str(),
                                   families[i], AvahiLookupFlags(0), onResolved, &resolution));
    if (!resolvers[i]) return {};
    ++resolution.pending;
  }

  struct timeval deadline;
  const long milliseconds = timeoutSeconds > 0 ? long(timeoutSeconds * 1000.0) : 0;
  avahi_elapse_time(&deadline, unsigned(milliseconds), 0);
  PollTimeout timeout(api, &deadline, onTimeout, &resolution);
  if (!timeout.valid()) return {};

  while (!resolution.finished) {
    if (avahi_simple_poll_iterate(poll.get(), -1) != 0) break;
  }
  std::vector<ServiceAddress> found;
  if (resolution.ipv4) found.push_back(*resolution.ipv4);
  if (resolution.ipv6) found.push_back(*resolution.ipv6);
  return found;
}

}  // namespace ZR_NS::platform
