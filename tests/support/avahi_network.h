// A Bonjour network of the test's own: the test process moves into a new
// network namespace (a veth pair, nothing routed out) and a private mount
// namespace (its own /run), where a private D-Bus system bus, an Avahi daemon
// allowed on the pair's first interface only and avahi-publish announce a
// printer service. Every process it starts ends with the responder or with
// the test process. Needs root; refused elsewhere, with the reason.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

inline constexpr char kPrivateIPv4Address[] = "192.0.2.1";
inline constexpr char kPrivateIPv6Address[] = "2001:db8::1";
inline constexpr char kResponderHostName[] = "zrprinter";

// Moves this process into new network and mount namespaces and makes the
// veth pair there. Call it while the process has one thread (before any
// library starts one). Answers an empty text, or why it could not.
std::string enterPrivateNetwork();
// What enterPrivateNetwork answered, or "not entered" when it was not called.
const std::string& privateNetworkRefusal();

// The addresses the link carries: the publishing host answers with these.
void setLinkAddresses(bool ipv4, bool ipv6);

class AvahiResponder {
 public:
  AvahiResponder() = default;
  ~AvahiResponder();
  AvahiResponder(const AvahiResponder&) = delete;
  AvahiResponder& operator=(const AvahiResponder&) = delete;

  // Starts the bus and the daemon and points DBUS_SYSTEM_BUS_ADDRESS of this
  // process at the bus; false with a message when one did not come up.
  bool start(std::string* why);
  // Announces the service (name in UTF-8, type such as "_ipp._tcp") and
  // waits until it is established.
  bool publish(const std::string& name, const std::string& type, int port, std::string* why);
  void stop();

 private:
  struct Process {
    pid_t pid = -1;
    std::string log;
  };
  bool spawn(const std::vector<std::string>& argv, const std::string& logName, Process* out);
  bool waitForLog(const Process& p, const std::string& mark, std::string* why);
  static void end(Process* p);

  std::string folder_;
  Process bus_, daemon_;
  std::vector<Process> publishers_;
};

}  // namespace ZR_NS::test
