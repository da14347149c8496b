// A real SNMP agent for the tests: Debian's snmpd on 127.0.0.1 at a port of
// this process, with a generated configuration. `override` lines serve fixed
// values; a pass_persist script (tests/fixtures/snmp/table_agent.py) serves a
// table in a given order, for answers a faulty printer would give. The
// library in this process is pointed at the port with SNMPCONFPATH and
// defaultPort, so a walk of "127.0.0.1" reaches the agent; with the agent
// stopped the port is closed and stands for a printer that does not answer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

inline constexpr char kAgentProfileEntry[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1";
inline constexpr char kAgentCommunity[] = "tulgey";

// One row of the printer's profile table.
struct AgentProfileRow {
  int row;
  int indexOnDevice;
  int location;
  std::string profileName;
  std::string fileName;
  int profileClass;
  int availability;
};

// OID of a cell of the profile table ("<entry>.<column>.1.<row>").
std::string profileCellOid(int column, int row);
// The same lines in the form of `override` ("string" becomes "octet_str").
std::vector<std::string> asOverrides(const std::vector<std::string>& lines);
// "OID TYPE VALUE" lines of the rows (columns 1 to 7), in walk order: column
// by column, rows in the given order.
std::vector<std::string> profileTableLines(const std::vector<AgentProfileRow>& rows);
// n rows numbered 1..n with names PROF0001.ICC..., class 1 and 3 in turn.
std::vector<AgentProfileRow> sampleProfileRows(int n);

class SnmpAgent {
 public:
  struct Options {
    std::vector<std::string> communities = {kAgentCommunity};
    // The subtree the communities may read; empty for everything.
    std::string view;
    // "OID TYPE VALUE" lines served with `override` (the agent sorts them).
    std::vector<std::string> overrides;
    // "OID TYPE VALUE" lines served through pass_persist below the profile
    // entry, in exactly this order.
    std::vector<std::string> tableLines;
    // The address it listens on and serves (an IPv6 one without brackets).
    std::string listenHost = "127.0.0.1";
    // Its port: 0 for the process's port(); SNMP's own 161 for a client
    // that always asks there (the scheduler's backends).
    int listenPort = 0;
    // Who may ask, when not listenHost itself (a client that sends from
    // 127.0.0.1 to another loopback address).
    std::string clientHost;
  };

  // The port all agents of this process use. The first call also writes the
  // library's snmp.conf (defaultPort) and sets SNMPCONFPATH; make it before
  // the first walk of the process.
  static int port();
  // "127.0.0.1:<port>"
  static std::string address();

  SnmpAgent() = default;
  ~SnmpAgent();
  SnmpAgent(const SnmpAgent&) = delete;
  SnmpAgent& operator=(const SnmpAgent&) = delete;

  // Starts snmpd and waits until it serves; false when it did not come up.
  bool start(const Options& options);
  // Stops it and waits for it; the port is closed afterwards.
  void stop();
  bool running() const { return pid_ > 0; }
  // The agent's process (-1 when none runs).
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool stalls_ = false;  // its table has a STALL line
  std::string folder_;
};

}  // namespace ZR_NS::test
