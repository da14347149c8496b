// Test entry: every test program runs with the offscreen Qt platform on a
// desktop's screen and a throwaway home folder, so no test touches the real
// home of whoever runs it, and in the development language.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/ui/widgets.h"
#include "support/test_env.h"

namespace {

// Qt's offscreen screen is 800x800, narrower than the print dialog around
// the ZR450-9's panel, which it would squeeze below its own size; the
// windows get a common desktop's screen instead.
constexpr const char* kDesktopScreen =
    R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

// The scratch folder beside the build tree for temporary files and the
// runtime folder (TMPDIR, XDG_RUNTIME_DIR), whoever starts the program:
// CTest, the listing of its cases while it is built, or someone by hand.
// What the tests and the programs they start write there stays in the project.
void useScratchBesideTheBuild() {
  const std::string scratch = ZR_TEST_SCRATCH_DIR;
  const std::string runtime = scratch + "/runtime";
  ::mkdir(scratch.c_str(), 0755);
  ::mkdir(runtime.c_str(), 0700);
  setenv("TMPDIR", scratch.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  useScratchBesideTheBuild();
  const std::string screen = zr::test::useThrowawayHome() + "/offscreen-screen.json";
  zr::test::writeFile(screen, kDesktopScreen);
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
  // Texts in the development language, whatever the language of whoever
  // runs the tests; a test that wants another sets it itself.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  testing::InitGoogleTest(&argc, argv);
  zr::platform::ensureApplication();
  const int status = RUN_ALL_TESTS();
  // A whole run starts some thousand test programs, each with a home of its
  // own: it goes when every test passed, and stays for a look otherwise.
  if (status == 0) {
    zr::test::removeThrowawayHome();
  } else {
    std::cerr << "The failed run's home is kept: " << zr::test::useThrowawayHome() << std::endl;
  }
  return status;
}
