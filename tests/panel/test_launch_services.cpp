// The application launcher: file references, what an open starts, and that
// paths reach the started program untouched by any shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os/launch_services.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

namespace fs = std::filesystem;
using platform::FSRef;

// Creates the parent folders first, because the callers pass paths deep inside application folders
// that do not exist yet. Without the execute bits set at the end, the file could not be started as
// a program.
void writeExecutable(const std::string& path, const std::string& script) {
  fs::create_directories(fs::path(path).parent_path());
  writeFile(path, script);
  ::chmod(path.c_str(), 0755);
}

// Waits up to five seconds for a file to appear.
bool appears(const std::string& path) {
  // 100 tries with 50 ms between them make the five seconds. Polling is needed because the started
  // program runs on its own after the open call returns.
  for (int i = 0; i < 100; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Sets PATH for the test's lifetime.
class ScopedSearchPath {
 public:
  explicit ScopedSearchPath(const std::string& value) {
    // Copied into a string before setenv runs, since changing the variable may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv("PATH")) previous_ = old;
    setenv("PATH", value.c_str(), 1);
  }
  ~ScopedSearchPath() { setenv("PATH", previous_.c_str(), 1); }

 private:
  std::string previous_;
};

// Gives each test its own temporary folder, so the files of one cannot satisfy the checks of
// another.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = makeTempDir("launch"); }
  std::string dir_;
};

TEST_F(LaunchTest, ARefIsMadeOnlyForAnExistingPath) {
  writeFile(dir_ + "/file", "x");
  struct Case {
    std::string path;
    platform::OSStatus status;
  };
  // An empty path counts as a bad parameter, not as a missing file; the null path further down
  // gets the same status.
  const Case cases[] = {{dir_ + "/file", platform::kLSNoError},
                        {dir_, platform::kLSNoError},
                        {dir_ + "/missing", platform::kLSFileNotFoundErr},
                        {"", platform::kLSParamErr}};
  for (const Case& c : cases) {
    // Starts with a recognisable value, so the check below also shows that a failed call leaves
    // the reference as it was.
    FSRef ref{"unchanged"};
    EXPECT_EQ(platform::FSPathMakeRef(c.path.c_str(), &ref), c.status) << c.path;
    EXPECT_EQ(ref.path, c.status == platform::kLSNoError ? c.path : "unchanged") << c.path;
  }
  FSRef ref;
  EXPECT_EQ(platform::FSPathMakeRef(nullptr, &ref), platform::kLSParamErr);
  EXPECT_EQ(platform::FSPathMakeRef(dir_.c_str(), nullptr), platform::kLSParamErr);
}

// Covers the choice of executable inside an application folder. With both Linux and MacOS folders
// present, Linux wins; MacOS serves when it is the only one. Renamed.app holds no program called
// Renamed, so the one it has, runner, is taken.
TEST_F(LaunchTest, AnApplicationFolderRunsItsOwnExecutable) {
  const std::string linuxApp = dir_ + "/Tool.app";
  writeExecutable(linuxApp + "/Contents/Linux/Tool", "#!/bin/sh\n");
  writeExecutable(linuxApp + "/Contents/MacOS/Tool", "#!/bin/sh\n");
  const std::string macApp = dir_ + "/Mac Tool.app";
  writeExecutable(macApp + "/Contents/MacOS/Mac Tool", "#!/bin/sh\n");
  const std::string otherName = dir_ + "/Renamed.app";
  writeExecutable(otherName + "/Contents/Linux/runner", "#!/bin/sh\n");
  const std::string program = dir_ + "/program";
  writeExecutable(program, "#!/bin/sh\n");

  struct Case {
    std::string path;
    std::string program;
  };
  // The second case adds a trailing slash, after which the last path component is empty; the name
  // Tool must still be found. The last case is a plain executable file, which is its own program.
  const Case cases[] = {{linuxApp, linuxApp + "/Contents/Linux/Tool"},
                        {linuxApp + "/", linuxApp + "/Contents/Linux/Tool"},
                        {macApp, macApp + "/Contents/MacOS/Mac Tool"},
                        {otherName, otherName + "/Contents/Linux/runner"},
                        {program, program}};
  for (const Case& c : cases) {
    const platform::LaunchPlan plan = platform::LSPlanOpen(FSRef{c.path});
    EXPECT_EQ(plan.program, c.program) << c.path;
    EXPECT_EQ(plan.argument, "") << c.path;
  }
}

TEST_F(LaunchTest, OtherFilesGoToTheDesktopOpenerWhenThereIsOne) {
  const std::string document = dir_ + "/notes.txt";
  writeFile(document, "x");
  const std::string bin = dir_ + "/bin";
  writeExecutable(bin + "/xdg-open", "#!/bin/sh\n");
  {
    // The relative entry comes first in the search path, yet the opener must be found in bin, with
    // its full path. The enclosing braces restore PATH before the next block sets its own.
    ScopedSearchPath path("relative:" + bin);
    const platform::LaunchPlan plan = platform::LSPlanOpen(FSRef{document});
    EXPECT_EQ(plan.program, bin + "/xdg-open");
    EXPECT_EQ(plan.argument, document);
    // A relative name that looks like an option reaches the opener as a path.
    const platform::LaunchPlan dashed = platform::LSPlanOpen(FSRef{"-n"});
    EXPECT_EQ(dashed.argument, "./-n");
  }
  {
    // With no opener on the search path, the plan signals this by an empty program, and the open
    // call turns it into an error status.
    ScopedSearchPath path(dir_ + "/nothing-here");
    EXPECT_EQ(platform::LSPlanOpen(FSRef{document}).program, "");
    EXPECT_EQ(platform::LSOpenFSRef(FSRef{document}), platform::kLSApplicationNotFoundErr);
  }
}

// A path full of shell syntax must name the program and nothing more.
TEST_F(LaunchTest, OpeningStartsTheApplicationWithoutAShell) {
  const std::string marker = dir_ + "/started";
  const std::string injected = dir_ + "/injected";
  // If a shell ever read this path, the command substitutions would create the injected file.
  const std::string app =
      dir_ + "/Z R450-9 $(touch " + injected + "); `touch " + injected + "`.app";
  // The name contains slashes from the injected path, so it spans several nested folders. The last
  // component is "injected`.app", which makes the stem "injected`", and the executable has to
  // carry that name.
  const std::string stem = fs::path(app).stem().string();
  // The script writes its argument count to a temporary file and then renames it. The marker
  // therefore appears with its content complete, which matters because appears() only tests for
  // existence.
  writeExecutable(app + "/Contents/Linux/" + stem, "#!/bin/sh\necho \"$#\" > '" + marker +
                                                       ".tmp' && mv '" + marker + ".tmp' '" +
                                                       marker + "'\n");
  FSRef ref;
  ASSERT_EQ(platform::FSPathMakeRef(app.c_str(), &ref), platform::kLSNoError);
  EXPECT_EQ(platform::LSOpenFSRef(ref), platform::kLSNoError);
  // Waiting for the marker comes first: until the program has run, the absence of the injected
  // file would prove nothing.
  ASSERT_TRUE(appears(marker));
  EXPECT_EQ(readFile(marker), "0\n");  // started with no arguments
  EXPECT_FALSE(fs::exists(injected));
}

TEST_F(LaunchTest, OpeningAVanishedPathFails) {
  // The reference is made by hand, since FSPathMakeRef would refuse a missing path. The open call
  // has to notice by itself that the path is gone.
  EXPECT_EQ(platform::LSOpenFSRef(FSRef{dir_ + "/gone.app"}), platform::kLSFileNotFoundErr);
}

}  // namespace
}  // namespace ZR_NS::test
