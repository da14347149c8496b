#include "support/test_env.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ZR_NS::test {

namespace {

// Whether every folder of the path lets other users through: tests that run
// as root run some of their code as user 65534, which must reach the home.
bool othersCanEnter(const std::filesystem::path& path) {
  for (std::filesystem::path p = path;; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    if (p == p.root_path() || p.empty()) return true;
  }
}

}  // namespace

const std::string& useThrowawayHome() {
  static const std::string home = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // Run as root from a folder closed to others (a home of mode 0700), the
    // home goes to /tmp, so that user 65534 reaches it; it goes as it does
    // elsewhere, and a failed run names it.
    if (::geteuid() == 0 && !othersCanEnter(base)) base = "/tmp";
    std::string pattern = base + "/zr450-test-home-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("HOME", pattern.c_str(), 1);
    setenv("ZR450_HOME", pattern.c_str(), 1);
    // pde-host keeps its cache there unless XDG_CACHE_HOME says otherwise.
    setenv("XDG_CACHE_HOME", (pattern + "/.cache").c_str(), 1);
    return pattern;
  }();
  return home;
}

void useScratchBesideTheBuild() {
  const std::string scratch = ZR_TEST_SCRATCH_DIR;
  const std::string runtime = scratch + "/runtime";
  ::mkdir(scratch.c_str(), 0755);
  ::mkdir(runtime.c_str(), 0700);
  setenv("TMPDIR", scratch.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

int endTestRun(int status) {
  if (status == 0) {
    removeThrowawayHome();
  } else {
    std::cerr << "The failed run's home is kept: " << useThrowawayHome() << std::endl;
  }
  return status;
}

void removeThrowawayHome() {
  // With an error_code remove_all reports a failure there instead of throwing; what cannot be
  // removed is left.
  std::error_code ignored;
  std::filesystem::remove_all(useThrowawayHome(), ignored);
}

std::string makeTempDir(const std::string& stem) {
  std::string pattern = useThrowawayHome() + "/" + stem + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

std::string sourcePath(const std::string& relative) {
  return std::string(ZR_SOURCE_DIR) + "/" + relative;
}
std::string bundlePath() {
  return ZR_BUNDLE_DIR;
}
std::string pdeHostPath() {
  return ZR_PDE_HOST;
}

// GCC announces AddressSanitizer by a macro, Clang through __has_feature, which needs an #if of
// its own because a preprocessor without it could not parse the call.
double timingAllowance() {
#if defined(__SANITIZE_ADDRESS__)
  return 4.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return 4.0;
#else
  return 1.0;
#endif
#else
  return 1.0;
#endif
}

// A file that cannot be opened reads as empty; SnmpAgent::start relies on this until the child has
// created its log.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty text, so that each can be put
// back as it was.
std::optional<std::string> environmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void setEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
  for (const auto& [name, value] : values) {
    // The old value has to be read before the new one is set.
    saved_.emplace_back(name, environmentValue(name));
    setEnvironmentValue(name, value);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Goes backwards so that a name listed twice ends with its first saved value, the one from
  // before the object.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    setEnvironmentValue(it->first, it->second);
}

RunResult runProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv) {
  RunResult result;
  // Everything the child needs is made before the fork: a test with threads
  // of its own (a relay, an agent's reader) may fork while one of them holds
  // the allocator's lock, and a child that allocated would then wait for ever.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& x : extraEnv) replaced = replaced || x.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Close-on-exec, so that a child another thread starts meanwhile does not
  // hold this one's output open; dup2 onto 1 and 2 keeps them for the child.
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // It ends with the test, also with one killed at its time-out.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, size_t(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void endChildProcess(int pid, std::chrono::milliseconds grace) {
  // kill would take 0 or a negative number for a group of processes.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace ZR_NS::test
