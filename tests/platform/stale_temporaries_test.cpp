// The clean-up of a write's stale temporary files removes only the file it
// checked: a file swapped in under the name between the check and the
// removal stays. strace holds the removal's system call for a while, during
// which the test swaps a file of the user's in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/os/files.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kStracePath = "/usr/bin/strace";
// The helper case below runs only when the variable names the file.
constexpr const char* kHelperVariable = "ZR450_TEST_STALE_TEMPORARY_OF";
constexpr const char* kStale = ".tmp-AbC123";

// Runs in the helper process only (run by the case below): marks that it
// starts, then cleans up.
TEST(StaleTemporaryHelper, DISABLED_CleansUp) {
  const char* path = std::getenv(kHelperVariable);
  if (!path) GTEST_SKIP() << "run by StaleTemporaries.* only";
  writeFile(std::string(path) + ".started", "");
  platform::removeStaleTemporaries(path, std::chrono::seconds(0));
}

TEST(StaleTemporaries, AFileSwappedInAfterTheCheckIsNotRemoved) {
  if (access(kStracePath, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const std::string dir = makeTempDir("stale");
  const std::string path = dir + "/x.profile.plist";
  const std::string stale = path + kStale;
  writeFile(stale, "a temporary a write left\n");
  // Long ago, so that it is stale.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
  const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
  char exe[4096] = {};
  ASSERT_GT(readlink(self.c_str(), exe, sizeof exe - 1), 0);
  // The removal's call on that name (an unlink or a rename) waits 3 s.
  const pid_t child = fork();
  if (child == 0) {
    setenv(kHelperVariable, path.c_str(), 1);
    // LeakSanitizer stops the process's threads with ptrace, which strace
    // holds already.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    // The calls name the file relative to its folder.
    const std::string name = platform::pathFileName(stale);
    execl(kStracePath, kStracePath, "-f", "-qq", "-o", "/dev/null", "-P", stale.c_str(), "-P",
          name.c_str(), "-e", "trace=unlink,unlinkat,rename,renameat,renameat2", "-e",
          "inject=unlink,unlinkat,rename,renameat,renameat2:delay_enter=3000000", exe,
          "--gtest_filter=StaleTemporaryHelper.DISABLED_CleansUp",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (access((path + ".started").c_str(), F_OK) != 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto started = std::chrono::steady_clock::now();
  // Well inside the held call: the user's file takes the name.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  writeFile(dir + "/mine", "the user's own file\n");
  ASSERT_EQ(rename((dir + "/mine").c_str(), stale.c_str()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Else the call was never held and the swap came after it.
  ASSERT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3))
      << "strace held no call on the name";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the helper failed: " << status;
  EXPECT_EQ(readFile(stale), "the user's own file\n");
}

}  // namespace
}  // namespace ZR_NS::test
