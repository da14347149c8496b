/*
 * Runs a private cupsd from a temporary folder on a free loopback port and drives it with the CUPS
 * command line programs. Starting lays out folders, programs and configuration, forks the
 * scheduler and waits until its port accepts a connection. The queue and job methods build on the
 * folder and port set there, so they need a successful start first. They report failure through
 * the error text, which is left untouched on success. Stopping ends the process but keeps the
 * folder's path, so the logs can still be read.
 */
#include "support/cups_scheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char* kOurFilter = "zr450-9-color-options";
// filesConfig points the scheduler at these names, so the two must change together. The serverbin
// folder is absent because makeServerBin creates it.
constexpr const char* kFolders[] = {"root", "spool", "tmp", "cache", "state", "log", "ssl"};

// True means that something listens on the port, not that it is cupsd; start therefore checks
// first that its child is still alive.
bool accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, kLoopback, &addr.sin_addr);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Without authentication, lpadmin and the other programs run with no password prompt.
// JobPrivateValues none hides no job attribute, which jobAttributes relies on to see them all.
std::string schedulerConfig(int port) {
  std::ostringstream c;
  c << "Listen " << kLoopback << ":" << port << "\n"
    << "LogLevel warn\n"
       "Browsing Off\n"
       "BrowseLocalProtocols none\n"
       "DefaultAuthType None\n"
       "WebInterface No\n"
       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
       "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
       "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
       "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
       "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  return c.str();
}

// Keeps the scheduler's files below dir, away from those of the system's own scheduler. FileDevice
// Yes allows queues whose device is a file: URI.
std::string filesConfig(const std::string& dir) {
  std::ostringstream c;
  c << "ServerRoot " << dir << "/root\n"
    << "RequestRoot " << dir << "/spool\n"
    << "TempDir " << dir << "/tmp\n"
    << "CacheDir " << dir << "/cache\n"
    << "StateDir " << dir << "/state\n"
    << "ErrorLog " << dir << "/log/error_log\n"
    << "AccessLog " << dir << "/log/access_log\n"
    << "PageLog " << dir << "/log/page_log\n"
    << "ServerKeychain " << dir << "/ssl\n"
    << "CreateSelfSignedCerts no\n"
    << "FileDevice Yes\n"
    << "ServerBin " << dir << "/serverbin\n";
  // The administrators are the group of whoever runs the test.
  if (getuid() == 0) c << "SystemGroup root\n";
  return c.str();
}

// The system's CUPS programs, with our filter among the filters: the build
// tree's, as the package puts it beside them. Links to the system's; the
// scheduler checks the programs themselves (owner, mode) as it does the
// system's. Ours is a copy: the filters run as the scheduler's user (lp),
// which may not pass through the build tree (below a home of mode 0700).
bool makeServerBin(const std::string& dir, std::string* whyNot) {
  namespace fs = std::filesystem;
  const fs::path system = "/usr/lib/cups", ours = dir + "/serverbin";
  std::error_code error;
  fs::create_directory(ours, error);
  for (const fs::directory_entry& entry : fs::directory_iterator(system, error)) {
    const fs::path name = entry.path().filename();
    // The filter folder must be a real one with a link per filter: were it linked whole, our
    // filter would be copied into the system's folder. Everything else can be linked as it is.
    if (name != "filter") {
      fs::create_directory_symlink(entry.path(), ours / name, error);
      continue;
    }
    fs::create_directory(ours / name, error);
    for (const fs::directory_entry& filter : fs::directory_iterator(entry.path(), error)) {
      fs::create_symlink(filter.path(), ours / name / filter.path().filename(), error);
    }
  }
  const fs::path filter = fs::path(ZR_BINARY_DIR) / "cups-root/usr/lib/cups/filter" / kOurFilter;
  if (!fs::exists(filter)) {
    *whyNot = filter.string() + " is not built";
    return false;
  }
  fs::copy_file(filter, ours / "filter" / kOurFilter, fs::copy_options::overwrite_existing, error);
  // Each filesystem call resets error, so here it speaks for the copy alone. The look for the
  // socket backend catches links that failed earlier or a system folder without the CUPS programs.
  if (error || !fs::exists(ours / "backend" / "socket")) {
    *whyNot =
        "cannot lay out the scheduler's programs in " + ours.string() + ": " + error.message();
    return false;
  }
  return true;
}

}  // namespace

// Binding to port 0 makes the kernel choose, and getsockname tells which port it was. The socket
// never listens or connects, so the port can be bound again right after the close. Returns 0 on
// failure.
int unusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  inet_pton(AF_INET, kLoopback, &addr.sin_addr);
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

bool CupsScheduler::start(std::string* whyNot) {
  if (access(kCupsdPath, X_OK) != 0) {
    *whyNot = std::string(kCupsdPath) + " is not installed";
    return false;
  }
  dir_ = makeTempDir("cupsd");
  // The filters run as lp and must be able to pass through this folder to reach their programs and
  // tmp.
  chmod(dir_.c_str(), 0755);
  for (const char* folder : kFolders) mkdir((dir_ + "/" + folder).c_str(), 0755);
  // The filters run as the scheduler's user (lp) and write their temporary
  // files there.
  chmod((dir_ + "/tmp").c_str(), 01777);
  if (!makeServerBin(dir_, whyNot)) return false;
  port_ = unusedLoopbackPort();
  if (port_ == 0) {
    *whyNot = "no free loopback port";
    return false;
  }
  const std::string conf = dir_ + "/cupsd.conf";
  const std::string files = dir_ + "/cups-files.conf";
  writeFile(conf, schedulerConfig(port_));
  writeFile(files, filesConfig(dir_));
  const std::string log = dir_ + "/log/cupsd.out";
  pid_ = fork();
  if (pid_ == 0) {
    // The scheduler's output goes to a file so that start can quote it when cupsd ends early.
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    // In a process group of its own, the scheduler does not get a Ctrl-C typed at the test's
    // terminal.
    setpgid(0, 0);
    // A test that dies leaves no scheduler behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // With -f cupsd stays in the foreground, so pid_ remains the scheduler's own process, the one
    // that waitpid and stop deal with.
    execl(kCupsdPath, kCupsdPath, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test program; the parent then reports that cupsd ended at once.
    _exit(127);
  }
  if (pid_ < 0) {
    *whyNot = "cannot start cupsd";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // A child that has ended is reaped here, and pid_ is cleared so that a later stop does not
    // signal a number the system may have given to another process. With a look every 50 ms, 15
    // seconds allow about 300 looks.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *whyNot = "cupsd ended at once: " + readFile(log) + readFile(dir_ + "/log/error_log");
      return false;
    }
    if (accepts(port_)) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  stop();
  *whyNot = "cupsd did not accept connections on port " + std::to_string(port_);
  return false;
}

// Can be called again, or after a failed start: pid_ is then not positive and nothing happens.
void CupsScheduler::stop() {
  if (pid_ <= 0) return;
  endChildProcess(pid_, kStopTimeout);
  pid_ = -1;
}

// cupsd keeps each queue's PPD in the ppd folder below its ServerRoot. The path is only put
// together, not checked for existence.
std::string CupsScheduler::ppdPath(const std::string& queue) const {
  return dir_ + "/root/ppd/" + queue + ".ppd";
}

std::string CupsScheduler::pageLog() const {
  return readFile(dir_ + "/log/page_log");
}

std::string CupsScheduler::server() const {
  return std::string(kLoopback) + ":" + std::to_string(port_);
}

// Points CUPS client programs at this scheduler instead of the system's.
std::vector<std::string> CupsScheduler::clientEnvironment() const {
  return {"CUPS_SERVER=" + server()};
}

bool CupsScheduler::addQueue(const std::string& name, const std::string& ppd,
                             const std::string& deviceURI, std::string* error) {
  // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
  // it lpadmin would take it as a demand for encryption.
  std::vector<std::string> argv{kLpadminPath, "-h", server(), "-p", name, "-E", "-v", deviceURI};
  // With an empty ppd the option is left out, since -P needs a file name.
  if (!ppd.empty()) argv.insert(argv.end(), {"-P", ppd});
  RunResult r = runProgram(argv, clientEnvironment());
  if (r.status != 0) *error = "lpadmin failed: " + r.err;
  return r.status == 0;
}

bool CupsScheduler::removeQueue(const std::string& name, std::string* error) {
  RunResult r = runProgram({kLpadminPath, "-h", server(), "-x", name}, clientEnvironment());
  if (r.status != 0) *error = "lpadmin failed: " + r.err;
  return r.status == 0;
}

bool CupsScheduler::describeQueue(const std::string& name, const std::string& info,
                                  const std::string& location, std::string* error) {
  RunResult r = runProgram({kLpadminPath, "-h", server(), "-p", name, "-D", info, "-L", location},
                           clientEnvironment());
  if (r.status != 0) *error = "lpadmin failed: " + r.err;
  return r.status == 0;
}

bool CupsScheduler::makeDefault(const std::string& name, std::string* error) {
  RunResult r = runProgram({kLpadminPath, "-h", server(), "-d", name}, clientEnvironment());
  if (r.status != 0) *error = "lpadmin failed: " + r.err;
  return r.status == 0;
}

// The queue refuses new jobs with this reason, but goes on printing those it already holds.
bool CupsScheduler::rejectJobs(const std::string& name, const std::string& reason,
                               std::string* error) {
  RunResult r =
      runProgram({kCupsRejectPath, "-h", server(), "-r", reason, name}, clientEnvironment());
  if (r.status != 0) *error = "cupsreject failed: " + r.err;
  return r.status == 0;
}

// The reverse of rejectJobs: jobs are still accepted, but wait in the queue without being printed.
bool CupsScheduler::pauseQueue(const std::string& name, std::string* error) {
  RunResult r = runProgram({kCupsDisablePath, "-h", server(), name}, clientEnvironment());
  if (r.status != 0) *error = "cupsdisable failed: " + r.err;
  return r.status == 0;
}

// Writes an ipptool test file that asks for all attributes of one job and reads them from the
// verbose output. ipptool fills $uri from the address on its command line and $job from the -d
// option.
std::map<std::string, std::string> CupsScheduler::jobAttributes(const std::string& queue, int job,
                                                                std::string* error) {
  const std::string test = dir_ + "/get-job-attributes.test";
  writeFile(test,
            "{\n  OPERATION Get-Job-Attributes\n  GROUP operation-attributes-tag\n"
            "  ATTR charset attributes-charset utf-8\n"
            "  ATTR naturalLanguage attributes-natural-language en\n"
            "  ATTR uri printer-uri $uri\n  ATTR integer job-id $job\n"
            "  ATTR keyword requested-attributes all\n  STATUS successful-ok\n}\n");
  const std::string uri = "ipp://" + server() + "/printers/" + queue;
  RunResult r = runProgram({kIpptoolPath, "-tv", "-d", "job=" + std::to_string(job), uri, test},
                           clientEnvironment());
  std::map<std::string, std::string> attributes;
  // Response lines read "name (type) = value". They are kept when ipptool
  // fails its own checks of an answer, for the caller to judge with the error.
  static const std::regex line(R"(^\s+([A-Za-z0-9_.-]+) \([^)]*\) = (.*)$)");
  std::istringstream in(r.out);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    // A line such as "    job-id (integer) = 7" stores "7" under "job-id". Lines of another form
    // are skipped, and when a name comes twice the later value stays.
    if (std::regex_match(text, m, line)) attributes[m[1]] = m[2];
  }
  if (r.status != 0) *error = "ipptool failed: " + r.out + r.err;
  return attributes;
}

}  // namespace ZR_NS::test
