// Shared helpers of the tests: a throwaway home, paths of the source and
// build trees, small files.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// Points TMPDIR and XDG_RUNTIME_DIR at the scratch folder beside the build
// tree (its runtime/), whoever starts the program: CTest, the listing of its
// cases while it is built, or someone by hand. What the tests and the
// programs they start write there stays in the project. First thing in main.
void useScratchBesideTheBuild();
// The end of a test program with RUN_ALL_TESTS's status: a whole run starts
// some thousand of them, each with a home of its own, which goes when every
// test passed and stays for a look otherwise, named on standard error.
int endTestRun(int status);

// Points HOME and ZR450_HOME (and XDG_CACHE_HOME into it) at a fresh folder under the system's
// temporary folder (made once per process) and answers it.
const std::string& useThrowawayHome();
// Removes the throwaway home with what the tests left in it (a tmpfs still
// mounted there keeps its mount point).
void removeThrowawayHome();
// A fresh empty folder under the throwaway home.
std::string makeTempDir(const std::string& stem);

std::string sourcePath(const std::string& relative);  // in the source tree
std::string bundlePath();                             // the built bundle
std::string pdeHostPath();                            // the built pde-host

// How much longer the sanitizer builds may take than the plain one, for the
// bounds that tell a prompt answer from a late one (1 in the plain build).
double timingAllowance();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Sets environment variables (nullopt unsets one) for the object's life and
// puts back what they were.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(
      const std::vector<std::pair<std::string, std::optional<std::string>>>& values);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The user's language for the object's life: LC_ALL set to the locale.
class ScopedLanguage : public ScopedEnvironment {
 public:
  explicit ScopedLanguage(const std::string& locale)
      : ScopedEnvironment({{"LC_ALL", locale}, {"LC_MESSAGES", std::nullopt}}) {}
};

// Runs a command line without a shell; answers its exit status and its
// standard output and error.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
RunResult runProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv = {});

// Ends a child the test started: SIGTERM, then SIGKILL when it has not
// ended within grace; waits for it either way.
void endChildProcess(int pid, std::chrono::milliseconds grace);

}  // namespace ZR_NS::test
