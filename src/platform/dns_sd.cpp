// Avahi-backed service resolution: a simple poll runs the client and one
// service resolver until the answer or the time limit.
#include "platform/dns_sd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/timeval.h>
#include <sys/time.h>

#include <cstring>
#include <memory>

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

// Shared by the three callbacks through their data pointer, so it must outlive the client, the
// resolver and the timeout.
struct Resolution {
  AvahiSimplePoll* poll = nullptr;
  bool finished = false;
  std::vector<ServiceAddress> addresses;

  // Quitting the poll ends a waiting iteration; the flag also covers a finish that comes before
  // the loop starts.
  void finish() {
    finished = true;
    avahi_simple_poll_quit(poll);
  }
};

// The poll's timeout, freed through the poll API that made it.
class PollTimeout {
 public:
  PollTimeout(const AvahiPoll* api, const struct timeval* when, AvahiTimeoutCallback callback,
              void* data)
      : api_(api), timeout_(api->timeout_new(api, when, callback, data)) {}
  ~PollTimeout() {
    // The Avahi poll must still exist here, because the timeout is freed through its function
    // table.
    if (timeout_) api_->timeout_free(timeout_);
  }
  PollTimeout(const PollTimeout&) = delete;
  PollTimeout& operator=(const PollTimeout&) = delete;
  bool valid() const { return timeout_ != nullptr; }

 private:
  const AvahiPoll* api_;
  AvahiTimeout* timeout_;
};

// Only a failed client ends the wait; the other states leave the resolver running.
void onClientState(AvahiClient*, AvahiClientState state, void* data) {
  if (state == AVAHI_CLIENT_FAILURE) static_cast<Resolution*>(data)->finish();
}

// The address is only valid inside the callback: copy it out here.
void onResolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char*, const char*, const char*, const char*, const AvahiAddress* address,
                uint16_t, AvahiStringList*, AvahiLookupResultFlags, void* data) {
  auto* resolution = static_cast<Resolution*>(data);
  // A failure event adds nothing but still finishes below, so the first event of either kind ends
  // the wait and a failed lookup gives an empty list.
  if (event == AVAHI_RESOLVER_FOUND && address) {
    ServiceAddress found;
    if (address->proto == AVAHI_PROTO_INET) {
      found.family = ServiceAddress::Family::kIPv4;
      // Avahi keeps the address in network byte order, and the copy preserves it.
      std::memcpy(found.bytes.data(), &address->data.ipv4.address, 4);
      resolution->addresses.push_back(found);
    } else if (address->proto == AVAHI_PROTO_INET6) {
      found.family = ServiceAddress::Family::kIPv6;
      std::memcpy(found.bytes.data(), address->data.ipv6.address, 16);
      resolution->addresses.push_back(found);
    }
  }
  resolution->finish();
}

void onTimeout(AvahiTimeout*, void* data) {
  static_cast<Resolution*>(data)->finish();
}

}  // namespace

std::vector<ServiceAddress> resolveServiceAddresses(const std::string& name,
                                                    const std::string& type,
                                                    const std::string& domain,
                                                    double timeoutSeconds) {
  // Declaration order matters: destruction runs backwards, so timeout, resolver and client go
  // before the poll they use, and the resolver goes before its client, which would otherwise free
  // it first.
  std::unique_ptr<AvahiSimplePoll, PollFree> poll(avahi_simple_poll_new());
  if (!poll) return {};
  Resolution resolution;
  // Set before the client is made, since avahi_client_new can already call onClientState, and
  // finish needs the poll.
  resolution.poll = poll.get();
  const AvahiPoll* api = avahi_simple_poll_get(poll.get());

  int error = 0;
  // Without the daemon this fails at once rather than waiting for it.
  std::unique_ptr<AvahiClient, ClientFree> client(
      avahi_client_new(api, AvahiClientFlags(0), onClientState, &resolution, &error));
  if (!client) return {};

  std::unique_ptr<AvahiServiceResolver, ResolverFree> resolver(
      avahi_service_resolver_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.c_str(),
                                 type.c_str(), domain.empty() ? nullptr : domain.c_str(),
                                 AVAHI_PROTO_INET, AvahiLookupFlags(0), onResolved, &resolution));
  if (!resolver) return {};

  struct timeval deadline;
  // Fractions of a millisecond are cut off: 2.5 seconds gives 2500, 0.0004 gives 0. Zero, negative
  // and NaN limits all give 0, a deadline that is due at once.
  const long milliseconds = timeoutSeconds > 0 ? long(timeoutSeconds * 1000.0) : 0;
  avahi_elapse_time(&deadline, unsigned(milliseconds), 0);
  PollTimeout timeout(api, &deadline, onTimeout, &resolution);
  // The loop below waits without a limit of its own, so without this timeout a silent network
  // could block the caller forever.
  if (!timeout.valid()) return {};

  while (!resolution.finished) {
    // With -1 the poll sleeps until an event or the deadline. A nonzero result means quit or an
    // error; either way the addresses gathered so far are used.
    if (avahi_simple_poll_iterate(poll.get(), -1) != 0) break;
  }
  // Answers come only from the IPv4 lookup, but keep the promise explicit.
  std::vector<ServiceAddress> ipv4;
  for (const ServiceAddress& a : resolution.addresses) {
    if (a.family == ServiceAddress::Family::kIPv4) ipv4.push_back(a);
  }
  return ipv4;
}

}  // namespace ZR_NS::platform
