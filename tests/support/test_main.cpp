// Test entry: every test program runs with the offscreen Qt platform and a
// throwaway home folder, so no test touches the real home of whoever runs it,
// and in the development language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/widgets.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Texts in the development language, whatever the language of whoever
  // runs the tests; a test that wants another sets it itself.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  zr::test::useThrowawayHome();
  testing::InitGoogleTest(&argc, argv);
  zr::platform::ensureApplication();
  return RUN_ALL_TESTS();
}
