/*
 * Starts a program with fork and execve, then loops until it ends, a stop arrives or the deadline
 * passes. Arguments, environment and the /dev/null descriptor are prepared before the fork, so the
 * child only makes system calls. The parent checks child, stop and deadline in that order on each
 * pass, then sleeps in poll on descriptors that wake it early. Both kill paths also reap the child
 * before returning. Two helpers prepare a call: one finds a program on PATH, the other builds its
 * environment.
 */
#include "platform/os/bounded_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ZR_NS::platform {

namespace {

constexpr const char* kSearchPathVariable = "PATH";
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
// How often a wait without a process descriptor looks at the child.
constexpr std::chrono::milliseconds kPollSlice{10};
// What a child whose program could not be started exits with, as shells do.
constexpr int kExecFailedStatus = 127;

bool isExecutableFile(const std::string& path) {
  struct stat st;
  // Folders can pass the X_OK test too, so the entry must also be a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Pointers into the strings for execve, null-terminated.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  // The pointers stay usable only while the strings are neither changed nor destroyed.
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const char* program, char* const* argv, char* const* envp,
                              int devNull, uint64_t addressSpace) {
  ::setpgid(0, 0);
  if (addressSpace > 0) {
    // Soft and hard limit are equal, so an unprivileged program cannot raise its ceiling again.
    const struct rlimit limit { addressSpace, addressSpace };
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // The signal mask survives execve; without this the program would inherit whatever the calling
  // thread had blocked.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(devNull, fd);
  ::close_range(3, ~0U, 0);
  ::execve(program, argv, envp);
  ::_exit(kExecFailedStatus);
}

// A descriptor that becomes readable when the child ends; invalid where the
// kernel has none.
FileDescriptor processDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return FileDescriptor(int(::syscall(SYS_pidfd_open, pid, 0)));
#else
  static_cast<void>(pid);
  return FileDescriptor();
#endif
}

void killGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  // Waiting after the kill reaps the child, which would otherwise stay a zombie; EINTR only
  // restarts the wait.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopSignal::stop() {
  // The flag is set before the write, so a waiter woken by the descriptor already finds stopped()
  // true.
  stopped_.store(true, std::memory_order_release);
  if (fd_.valid()) {
    const uint64_t one = 1;
    const ssize_t written = ::write(fd_.get(), &one, sizeof one);
    static_cast<void>(written);  // a full counter is readable already
  }
}

std::string findOnSearchPath(const char* name) {
  const char* value = std::getenv(kSearchPathVariable);
  const std::string path = value != nullptr && *value != '\0' ? value : kDefaultSearchPath;
  size_t start = 0;
  // With "bin:/usr/bin" (12 characters), "bin" is skipped as relative, start becomes 4, "/usr/bin"
  // is tried, and start 13 ends the loop.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') {
      const std::string candidate = dir + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& removed) {
  auto named = [](const char* entry, const std::string& name) {
    // The "=" test keeps PATH from matching "PATHEXT=x"; an equal prefix guarantees that the index
    // lies within the entry.
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
  };
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    const bool replaced =
        std::any_of(set.begin(), set.end(), [&](const auto& v) { return named(*e, v.first); }) ||
        std::any_of(removed.begin(), removed.end(),
                    [&](const std::string& name) { return named(*e, name); });
    if (!replaced) out.emplace_back(*e);
  }
  // Added last, so a name in both lists ends up set.
  for (const auto& [name, value] : set) out.push_back(name + "=" + value);
  return out;
}

ChildEnd runBoundedChild(const std::string& program, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const ChildBounds& bounds,
                         const StopSignal* stop) {
  if (program.empty() || argv.empty()) return ChildEnd::NotStarted;
  if (stop && stop->stopped()) return ChildEnd::Stopped;
  // Copied because execve takes non-const pointers, and before the fork because allocating in the
  // child is not async-signal-safe.
  std::vector<std::string> args = argv;
  std::vector<std::string> variables = env;
  const std::vector<char*> argp = pointersTo(args);
  const std::vector<char*> envp = pointersTo(variables);
  const FileDescriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!devNull.valid()) return ChildEnd::NotStarted;

  const auto deadline = std::chrono::steady_clock::now() + bounds.time;
  const pid_t pid = ::fork();
  if (pid < 0) return ChildEnd::NotStarted;
  if (pid == 0) {
    becomeChild(program.c_str(), argp.data(), envp.data(), devNull.get(), bounds.addressSpaceBytes);
  }
  // Both sides set the group, so a kill right after fork finds it.
  ::setpgid(pid, pid);
  const FileDescriptor ended = processDescriptor(pid);
  for (;;) {
    int status = 0;
    // Asked before stop and deadline, so a child that has already ended reports its own result.
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (WIFSIGNALED(status)) return ChildEnd::Crashed;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Succeeded : ChildEnd::Failed;
    }
    if (got < 0 && errno != EINTR) return ChildEnd::Failed;
    if (stop && stop->stopped()) {
      killGroup(pid);
      return ChildEnd::Stopped;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      killGroup(pid);
      return ChildEnd::TimedOut;
    }
    // Rounded up: 0.4 ms left waits 1 ms, where rounding down to 0 would make the loop spin until
    // the deadline.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    pollfd fds[2];
    nfds_t count = 0;
    if (ended.valid()) fds[count++] = {ended.get(), POLLIN, 0};
    if (stop && stop->descriptor() >= 0) fds[count++] = {stop->descriptor(), POLLIN, 0};
    // Nothing wakes the poll at the child's end here, so the sleep is cut to 10 ms at most.
    if (!ended.valid()) wait = std::min(wait, kPollSlice);
    ::poll(fds, count, int(std::min<int64_t>(wait.count(), 60000)));
  }
}

}  // namespace ZR_NS::platform
