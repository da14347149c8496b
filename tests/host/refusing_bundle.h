// The test bundle whose panel is the real one but answers no to the host
// calls named in its environment variable (tests/fixtures/refusing_bundle).
#pragma once

#include <string>

#include "support/test_env.h"

namespace ZR_NS::test {

inline constexpr const char* kRefusedCallsVariable = "ZR450_TEST_PANEL_REFUSES";

inline std::string refusingBundlePath() {
  return std::string(ZR_BINARY_DIR) + "/RefusingColorOptions.plugin";
}

// What the refusing panel says when it answers no to the call.
inline std::string refusalWords(const std::string& call) {
  return "the test panel refuses to " + call;
}

}  // namespace ZR_NS::test
