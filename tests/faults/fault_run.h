// Running pde-host in a home of its own with the fault library preloaded:
// one file system call on the watched folders fails, or the process is
// killed at it. Shared by the sweep and the single-fault tests.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace ZR_NS::test {

// A fault at one numbered call of the watched folders (from 1).
struct Fault {
  enum Kind { Fail, Kill };
  Kind kind = Fail;
  long at = 0;
  int error = 0;  // for Fail
};

// A home and a temporary folder of one run, under one root.
struct RunPlace {
  std::string root;
  std::string home() const { return root + "/home"; }
  std::string temp() const { return root + "/tmp"; }
};

// The content of a file, or nothing when there is none.
inline std::optional<std::string> contentOf(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return std::nullopt;
  return readFile(path);
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Runs a program as runProgram does, but with pipes no other child inherits,
// so that runs in several threads at once do not hold each other's output
// open.
inline RunResult runAlone(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnv) {
  RunResult result;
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
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // It ends with the test, also with one killed at its time-out.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open = 2;
  char buffer[4096];
  while (open > 0 && poll(fds, 2, -1) >= 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// "@HOME@" in the argument replaced by the home.
inline std::string placed(std::string text, const RunPlace& place) {
  const std::string mark = "@HOME@";
  for (size_t at; (at = text.find(mark)) != std::string::npos;) {
    text.replace(at, mark.size(), place.home());
  }
  return text;
}

// pde-host in the place, with the fault (none: a normal run) on calls under
// the watched folders (relative to the home); extra environment entries go
// last. The calls are listed to listing when it is not empty.
inline RunResult runWithFault(const RunPlace& place, const std::vector<std::string>& args,
                              const std::vector<std::string>& watched,
                              const std::optional<Fault>& fault, const std::string& listing,
                              const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env = {"HOME=" + place.home(),
                                  "ZR450_HOME=" + place.home(),
                                  "TMPDIR=" + place.temp(),
                                  "XDG_RUNTIME_DIR=",
                                  "XDG_CACHE_HOME=" + place.home() + "/.cache",
                                  "QT_QPA_PLATFORM=offscreen"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  if (fault || !listing.empty()) {
    std::string folders;
    for (const std::string& w : watched) {
      if (!folders.empty()) folders += ":";
      folders += place.home() + (w.empty() ? "" : "/" + w);
    }
    env.push_back(std::string("LD_PRELOAD=") + ZR_FAULT_SHIM);
    env.push_back("ZR_FAULT_FOLDERS=" + folders);
    if (!fault) {
      env.push_back("ZR_FAULT_MODE=list");
      env.push_back("ZR_FAULT_LOG=" + listing);
    } else {
      env.push_back(std::string("ZR_FAULT_MODE=") + (fault->kind == Fault::Kill ? "kill" : "fail"));
      env.push_back("ZR_FAULT_AT=" + std::to_string(fault->at));
      env.push_back("ZR_FAULT_ERRNO=" + std::to_string(fault->error));
      if (!listing.empty()) env.push_back("ZR_FAULT_LOG=" + listing);
    }
  }
  std::vector<std::string> argv{pdeHostPath()};
  for (const std::string& a : args) argv.push_back(placed(a, place));
  return runAlone(argv, env);
}

}  // namespace ZR_NS::test
