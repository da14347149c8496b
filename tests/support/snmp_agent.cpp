/*
 * Runs snmpd as a child process and builds the lines it serves. Rows become "OID TYPE VALUE"
 * lines, which reach the agent either as `override` directives or through a table file handed to
 * the pass_persist helper. start() writes the configuration into a fresh folder, forks, and
 * watches the log until the agent is up; stop() ends the child and reaps it. The default port is
 * chosen once per process, so an agent on it must be stopped before the next one can bind it.
 */
#include "support/snmp_agent.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr char kSnmpd[] = "/usr/sbin/snmpd";
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kSnmpget[] = "/usr/bin/snmpget";
constexpr char kReadyMark[] = "NET-SNMP version";
constexpr char kStallLine[] = "STALL";
constexpr auto kStartLimit = std::chrono::seconds(15);
constexpr auto kStopLimit = std::chrono::seconds(3);

// Binds to port 0 so that the kernel picks a free port, reads the number back with getsockname,
// then closes the socket to let snmpd bind it. Answers -1 when the socket, the bind or getsockname
// fails.
int pickFreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

// Wraps a value in double quotes and puts a backslash before quotes and backslashes inside it: a"b
// becomes "a\"b".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

std::string profileCellOid(int column, int row) {
  return std::string(kAgentProfileEntry) + "." + std::to_string(column) + ".1." +
         std::to_string(row);
}

std::vector<std::string> profileTableLines(const std::vector<AgentProfileRow>& rows) {
  std::vector<std::string> lines;
  // The column stands before the row in the OID, so with ascending rows this nesting gives
  // ascending OIDs. Rows passed out of order stay so within each column.
  for (int column = 1; column <= 7; ++column) {
    for (const AgentProfileRow& r : rows) {
      const std::string oid = profileCellOid(column, r.row);
      switch (column) {
        case 1:
          lines.push_back(oid + " integer " + std::to_string(r.indexOnDevice));
          break;
        case 2:
          lines.push_back(oid + " integer " + std::to_string(r.location));
          break;
        case 3:
          lines.push_back(oid + " string " + r.profileName);
          break;
        case 4:
          lines.push_back(oid + " string " + r.fileName);
          break;
        case 5:
          lines.push_back(oid + " integer " + std::to_string(r.profileClass));
          break;
        case 6:
          // Column 6 has no field in AgentProfileRow and is 0 in every row.
          lines.push_back(oid + " integer 0");
          break;
        case 7:
          lines.push_back(oid + " integer " + std::to_string(r.availability));
          break;
      }
    }
  }
  return lines;
}

std::vector<std::string> asOverrides(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Only the first two spaces split the line, so a value such as "Profile 1" keeps its own. Both
    // spaces must be there, since substr throws when the second is not found.
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    const std::string type = line.substr(a + 1, b - a - 1);
    out.push_back(line.substr(0, a + 1) + (type == "string" ? "octet_str" : type) + line.substr(b));
  }
  return out;
}

std::vector<AgentProfileRow> sampleProfileRows(int n) {
  std::vector<AgentProfileRow> rows;
  for (int i = 1; i <= n; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "PROF%04d.ICC", i);
    // Odd rows get location 4 and class 1, even rows location 5 and class 3: row 2 is {2, 2, 5,
    // "Profile 2", "PROF0002.ICC", 3, 1}.
    rows.push_back({i, i, i % 2 ? 4 : 5, "Profile " + std::to_string(i), file, i % 2 ? 1 : 3, 1});
  }
  return rows;
}

int SnmpAgent::port() {
  // The static makes the choice and the environment change happen once, so an agent started again
  // comes back where the client library already looks.
  static const int chosen = [] {
    const int p = pickFreeUdpPort();
    const std::string dir = makeTempDir("snmp-client");
    writeFile(dir + "/snmp.conf",
              "defaultPort " + std::to_string(p) + "\npersistentDir " + dir + "/persist\n");
    setenv("SNMPCONFPATH", dir.c_str(), 1);
    return p;
  }();
  return chosen;
}

std::string SnmpAgent::address() {
  return "127.0.0.1:" + std::to_string(port());
}

SnmpAgent::~SnmpAgent() {
  stop();
}

bool SnmpAgent::start(const Options& options) {
  // A running agent has to go first: it may hold the port, and its pid would be lost when pid_ is
  // overwritten.
  stop();
  folder_ = makeTempDir("snmpd");
  const bool ipv6 = options.listenHost.find(':') != std::string::npos;
  const std::string endpoint =
      (ipv6 ? "udp6:[" + options.listenHost + "]" : "udp:" + options.listenHost) + ":" +
      std::to_string(options.listenPort ? options.listenPort : port());
  const std::string& client = options.clientHost.empty() ? options.listenHost : options.clientHost;
  std::string conf;
  for (const std::string& c : options.communities) {
    conf += std::string(ipv6 ? "rocommunity6 " : "rocommunity ") + c + " " + client + " " +
            options.view + "\n";
  }
  for (const std::string& line : options.overrides) {
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    const std::string type = line.substr(a + 1, b - a - 1);
    std::string value = line.substr(b + 1);
    // Strings are quoted here and not in asOverrides, so callers pass plain text and a value with
    // spaces stays one word.
    conf += "override " + line.substr(0, a) + " " + type + " " +
            (type == "octet_str" ? quoted(value) : value) + "\n";
  }
  stalls_ = std::find(options.tableLines.begin(), options.tableLines.end(), kStallLine) !=
            options.tableLines.end();
  if (!options.tableLines.empty()) {
    std::string table;
    for (const std::string& line : options.tableLines) table += line + "\n";
    writeFile(folder_ + "/table.txt", table);
    conf += std::string("pass_persist ") + kAgentProfileEntry + " " + kPython + " " +
            sourcePath("tests/fixtures/snmp/table_agent.py") + " " + folder_ + "/table.txt\n";
  }
  const std::string confPath = folder_ + "/snmpd.conf";
  const std::string logPath = folder_ + "/snmpd.log";
  writeFile(confPath, conf);
  const std::string persist = folder_ + "/persist";

  // Everything the child needs is made before the fork.
  std::vector<std::string> env;
  // SNMPCONFPATH is left out because port() set it for the client library in this process; the
  // agent gets its own persistent folder instead.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SNMPCONFPATH=", 0) != 0 && entry.rfind("SNMP_PERSISTENT_DIR=", 0) != 0) {
      env.push_back(entry);
    }
  }
  env.push_back("SNMP_PERSISTENT_DIR=" + persist);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, which must not grow or change until the child has
  // called execve.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Without SMUX, which would listen on TCP port 199 of every interface: the
  // agent's only socket is the loopback endpoint.
  std::vector<std::string> args = {kSnmpd,   "-f", "-Lo",   "-C",    "-c",
                                   confPath, "-I", "-smux", endpoint};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Taken before the fork for the child's check: had the parent died before prctl took effect, no
  // death signal would come, and the changed getppid tells the child to leave. Linux ties that
  // signal to the forking thread, so start() belongs on a thread that outlives the agent.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // It dies with the test, also with one killed at its time-out (its
    // table helper then reads the end of its input and leaves too).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      // snmpd logs to standard output (-Lo), so this is what fills the file that the parent
      // searches for the ready mark.
      dup2(log, 1);
      dup2(log, 2);
    }
    execve(kSnmpd, argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) return false;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < until) {
    if (readFile(logPath).find(kReadyMark) != std::string::npos) {
      // The pass_persist helper starts with the first request: start it now,
      // so that a walk's short time-outs never wait for the interpreter.
      if (!options.tableLines.empty() && !options.communities.empty()) {
        runProgram({kSnmpget, "-v", "1", "-c", options.communities.front(), "-t", "5", "-r", "0",
                    endpoint, kAgentProfileEntry});
      }
      return true;
    }
    int status = 0;
    // An agent that ended early is reaped here, and pid_ is cleared so that stop() does not signal
    // a pid the system may have given to another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void SnmpAgent::stop() {
  // Also guards kill(), which takes 0 and -1 as whole groups of processes rather than one.
  if (pid_ <= 0) return;
  // Once its helper stalled, the agent waits for the helper's answer and
  // gets to a SIGTERM only after the stop limit.
  kill(pid_, stalls_ ? SIGKILL : SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kStopLimit;
  int status = 0;
  // waitpid answers 0 while the child still runs; after the limit SIGKILL ends it, and the
  // blocking wait leaves no zombie.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

}  // namespace ZR_NS::test
