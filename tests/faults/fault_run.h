// Running pde-host in a home of its own with the fault library preloaded:
// one file system call on the watched folders fails, or the process is
// killed at it. Shared by the sweep and the single-fault tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/folder_entries.h"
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
  return runProgram(argv, env);
}

}  // namespace ZR_NS::test
