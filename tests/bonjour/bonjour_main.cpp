// Entry of the Bonjour tests: the process moves into a network of its own
// before anything else runs (a namespace can only be entered while the
// process has one thread), then runs as every test program does. Listing the
// tests, as the build does, enters nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/ui/widgets.h"
#include "support/avahi_network.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
  zr::test::useScratchBesideTheBuild();
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing) zr::test::enterPrivateNetwork();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zr::test::useThrowawayHome();
  testing::InitGoogleTest(&argc, argv);
  zr::platform::ensureApplication();
  return zr::test::endTestRun(RUN_ALL_TESTS());
}
