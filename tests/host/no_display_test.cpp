// pde-host without a window system: a dialog for a person ends at once with
// the reason, a scripted one runs offscreen.
#include <gtest/gtest.h>

#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kNoDisplay =
    "pde-host: no display: the dialog needs a window system (set DISPLAY or WAYLAND_DISPLAY); "
    "scripted sessions run with `pde-host run …`\n";
// Only so that a dialog that waits for a window nobody sees ends the test.
constexpr const char* kWaitLimitSeconds = "60";

// pde-host with no display named, asking no scheduler, in a home of its own.
RunResult runWithoutDisplay(const std::vector<std::string>& args) {
  const std::string home = makeTempDir("no-display-home");
  std::vector<std::string> argv{"/usr/bin/timeout", "-s", "KILL", kWaitLimitSeconds, pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                           "CUPS_SERVER=127.0.0.1:" + std::to_string(unusedLoopbackPort()),
                           "HOME=" + home, "ZR450_HOME=" + home});
}

TEST(PdeHostWithoutDisplay, ADialogWithoutStepsEndsWithTheReasonAndStatus2) {
  const std::vector<std::vector<std::string>> kCommandLines = {
      {"dialog"},
      {"--file", sourcePath("examples/test.pdf"), "dialog"},
      {"--ppd", sourcePath("examples/ZR450-9.ppd"), "dialog"},
  };
  for (const auto& args : kCommandLines) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult r = runWithoutDisplay(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, kNoDisplay);
    EXPECT_EQ(r.out, "");
  }
}

TEST(PdeHostWithoutDisplay, ADialogWithStepsRunsOffscreen) {
  const RunResult r =
      runWithoutDisplay({"--ppd", sourcePath("examples/ZR450-9.ppd"), "dialog", "view", "summary"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Quick Color"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ZR_NS::test
