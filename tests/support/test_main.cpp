// Test entry: every test program runs with the offscreen Qt platform on a
// desktop's screen and a throwaway home folder, so no test touches the real
// home of whoever runs it, and in the development language.
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  zr::test::useScratchBesideTheBuild();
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
  return zr::test::endTestRun(RUN_ALL_TESTS());
}
