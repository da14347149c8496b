/*
 * Runs a real Avahi daemon on its own D-Bus system bus, inside a network namespace that holds only
 * loopback and a veth pair. The process enters the namespace first, then gives the link its
 * addresses, starts the bus and the daemon, and publishes services, each through a child process
 * of its own. Readiness is read from the children's log files, and stopping ends them in the
 * reverse order of their dependence.
 */
#include "support/avahi_network.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr char kLink[] = "zrveth0";
// The pair's other end is brought up as well, because a veth link has no carrier while its peer is
// down.
constexpr char kPeer[] = "zrveth1";
constexpr char kIp[] = "/usr/sbin/ip";
constexpr char kDbusDaemon[] = "/usr/bin/dbus-daemon";
constexpr char kAvahiDaemon[] = "/usr/sbin/avahi-daemon";
constexpr char kAvahiPublish[] = "/usr/bin/avahi-publish";
// Holds for each wait, not for a whole start: bus and daemon together may take up to 20 seconds.
constexpr auto kStartLimit = std::chrono::seconds(10);

// Empty means the private network was entered. The initial text makes a process that never tried
// count as refused.
std::string& refusal() {
  static std::string text = "not entered";
  return text;
}

// Writes `why` only on failure, so a chain of calls joined by && keeps the text of the first
// command that failed.
bool ip(const std::vector<std::string>& words, std::string* why) {
  std::vector<std::string> argv = {kIp};
  argv.insert(argv.end(), words.begin(), words.end());
  const RunResult r = runProgram(argv);
  if (r.status == 0) return true;
  std::string line;
  for (const std::string& w : argv) line += w + " ";
  *why = line + "failed: " + r.err;
  return false;
}

// A system bus denies owning names unless a policy allows it. This open policy lets the daemon
// claim its name without any installed policy file.
std::string busConfig(const std::string& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" +
         socket +
         "</listen>\n  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow receive_sender=\"*\"/>\n  </policy>\n</busconfig>\n";
}

// allow-interfaces keeps the daemon to the veth link and off loopback. Host-info and workstation
// records are turned off so that they do not mix with the services a test publishes.
std::string daemonConfig() {
  return std::string("[server]\nhost-name=") + kResponderHostName +
         "\ndomain-name=local\nuse-ipv4=yes\nuse-ipv6=yes\nallow-interfaces=" + kLink +
         "\nenable-dbus=yes\nratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
         "[wide-area]\nenable-wide-area=no\n"
         "[publish]\npublish-hinfo=no\npublish-workstation=no\n";
}

}  // namespace

// Returns an empty string on success, else the reason. unshare moves only the calling thread, so
// call this before starting others; children forked later inherit the namespaces. Mounts are made
// private before the tmpfs goes over /run, otherwise that mount could spread to the host's
// namespace.
std::string enterPrivateNetwork() {
  std::string why;
  if (geteuid() != 0) {
    why = "needs root to make a network namespace";
  } else if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
    why = std::string("network namespaces are not allowed here: ") + std::strerror(errno);
  } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("zr450-run", "/run", "tmpfs", 0, "mode=0755") != 0) {
    // The daemon keeps its pid file and socket in /run: a private one keeps
    // it apart from any other daemon and from parallel tests.
    why = std::string("a private /run cannot be mounted: ") + std::strerror(errno);
  } else if (ip({"link", "set", "lo", "up"}, &why) &&
             ip({"link", "add", kLink, "type", "veth", "peer", "name", kPeer}, &why) &&
             // Only the addresses a test gives: no link-local ones of the kernel's.
             ip({"link", "set", kLink, "addrgenmode", "none"}, &why) &&
             ip({"link", "set", kPeer, "addrgenmode", "none"}, &why) &&
             ip({"link", "set", kLink, "up"}, &why) && ip({"link", "set", kPeer, "up"}, &why)) {
    why.clear();
  }
  refusal() = why;
  return why;
}

const std::string& privateNetworkRefusal() {
  return refusal();
}

// Flushing first makes each call replace the addresses of the last one. "nodad" skips duplicate
// address detection, so the IPv6 address is usable at once.
void setLinkAddresses(bool ipv4, bool ipv6) {
  std::string why;
  ip({"addr", "flush", "dev", kLink}, &why);
  if (ipv4) ip({"addr", "add", std::string(kPrivateIPv4Address) + "/24", "dev", kLink}, &why);
  if (ipv6) {
    ip({"addr", "add", std::string(kPrivateIPv6Address) + "/64", "dev", kLink, "nodad"}, &why);
  }
}

AvahiResponder::~AvahiResponder() {
  stop();
}

// True means only that the fork worked: a failed exec ends the child with 127, which shows up
// later in waitForLog. The argument array is built before the fork, so the child allocates nothing
// for it.
bool AvahiResponder::spawn(const std::vector<std::string>& argv, const std::string& logName,
                           Process* out) {
  out->log = folder_ + "/" + logName;
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t parent = getpid();
  out->pid = fork();
  if (out->pid == 0) {
    // Gone with the test process, whatever ends it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent pid reveals that.
    if (getppid() != parent) _exit(127);
    const int log = ::open(out->log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  return out->pid > 0;
}

// The log is read before the child's state, so a mark already written counts even if the process
// has since exited. An exit without the mark ends the wait early.
bool AvahiResponder::waitForLog(const Process& p, const std::string& mark, std::string* why) {
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < until) {
    if (readFile(p.log).find(mark) != std::string::npos) return true;
    int status = 0;
    if (waitpid(p.pid, &status, WNOHANG) == p.pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *why = "no \"" + mark + "\" in " + p.log + ": " + readFile(p.log);
  return false;
}

bool AvahiResponder::start(std::string* why) {
  stop();
  folder_ = makeTempDir("avahi");
  // One bus path for the whole process: the D-Bus library reads the bus's
  // address once.
  const std::string socket = useThrowawayHome() + "/avahi-system-bus";
  ::unlink(socket.c_str());
  // The socket path is the same at every start, and the bus could not bind to a leftover file,
  // hence the unlink above.
  writeFile(folder_ + "/bus.conf", busConfig(socket));
  writeFile(folder_ + "/avahi-daemon.conf", daemonConfig());
  // Set before the spawns because the children inherit it; the daemon needs the bus up and
  // listening when it connects.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
  if (!spawn({kDbusDaemon, "--config-file=" + folder_ + "/bus.conf", "--nofork", "--nopidfile",
              "--print-address"},
             "bus.log", &bus_) ||
      !waitForLog(bus_, "unix:path=", why)) {
    return false;
  }
  return spawn({kAvahiDaemon, "-f", folder_ + "/avahi-daemon.conf", "--no-drop-root", "--no-chroot",
                "--no-rlimits"},
               "avahi-daemon.log", &daemon_) &&
         waitForLog(daemon_, "Server startup complete", why);
}

bool AvahiResponder::publish(const std::string& name, const std::string& type, int port,
                             std::string* why) {
  Process p;
  const std::string logName = "publish-" + std::to_string(publishers_.size()) + ".log";
  if (!spawn({kAvahiPublish, "-s", name, type, std::to_string(port)}, logName, &p)) return false;
  // avahi-publish keeps a service announced only while it runs. It is stored before the wait so
  // that stop also ends one that never got established.
  publishers_.push_back(p);
  return waitForLog(p, "Established under name", why);
}

// Asks with SIGTERM, then kills after 3 seconds. The pid check matters because kill with 0 or a
// negative pid addresses whole process groups; setting -1 makes a second call do nothing.
void AvahiResponder::end(Process* p) {
  if (p->pid <= 0) return;
  kill(p->pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int status = 0;
  while (waitpid(p->pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(p->pid, SIGKILL);
      waitpid(p->pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  p->pid = -1;
}

// Publishers go first, while the daemon still runs, and the bus last, since both talk through it.
void AvahiResponder::stop() {
  for (Process& p : publishers_) end(&p);
  publishers_.clear();
  end(&daemon_);
  end(&bus_);
}

}  // namespace ZR_NS::test
