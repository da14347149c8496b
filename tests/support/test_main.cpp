// Test entry: every test program runs with the offscreen Qt platform and a
// throwaway home folder, so no test touches the real home of whoever runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/widgets.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zr::test::useThrowawayHome();
  testing::InitGoogleTest(&argc, argv);
  zr::platform::ensureApplication();
  return RUN_ALL_TESTS();
}
