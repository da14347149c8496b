// The panel's whole lifecycle in the print dialog host, leak-checked: the
// host loads the bundle, the panel restores, saves, summarises and prints,
// the profile window opens and closes (OK and Cancel), and everything is
// destroyed at exit. Built with the sanitizers, LeakSanitizer checks the
// host's exit; the only suppressions are tests/sanitizers/lsan.supp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above. Clang answers through __has_feature instead, which sits in a
// nested #if because a preprocessor that lacks it could not parse the call.
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// Each entry of `steps` reaches the host as a single argument, spaces included.
struct LifecycleCase {
  const char* name;
  const char* deviceUri;
  std::vector<std::string> steps;
};

class LeakCheck : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LeakCheck, WholeLifecycleLeavesNothingBehind) {
  const LifecycleCase& c = GetParam();
  useThrowawayHome();
  const std::string settings = makeTempDir("lifecycle") + "/settings.plist";
  std::vector<std::string> argv = {pdeHostPath(), "--device-uri", c.deviceUri,
                                   "--settings",  settings,       "run"};
  argv.insert(argv.end(), c.steps.begin(), c.steps.end());
  // The sanitizer options act only in a host built with sanitizers. print_suppressions=0 keeps the
  // list of matched suppressions out of the output.
  const RunResult r =
      runProgram(argv, {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1",
                        "LSAN_OPTIONS=suppressions=" + sourcePath("tests/sanitizers/lsan.supp") +
                            ":print_suppressions=0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
  // The exit status alone would not show this: UndefinedBehaviorSanitizer by default prints its
  // "runtime error" line and lets the program go on, so the host could still end with 0.
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  // The skip comes last so that a build without the sanitizer still checks the host's run; a
  // failure recorded above stays a failure.
  if (!kLeakChecked) GTEST_SKIP() << "ran without LeakSanitizer: build with -DZR_SANITIZE=ON";
}

const std::vector<std::string> kPanelSteps = {
    "view", "willShow", "restore", "select menu_QuickColor 3", "save", "summary", "print"};

// Puts `more` between the common steps and the closing "hide": withPanel({}) gives 7 + 1 = 8
// steps, the cancelled window 7 + 6 + 1 = 14.
std::vector<std::string> withPanel(std::vector<std::string> more) {
  std::vector<std::string> steps = kPanelSteps;
  steps.insert(steps.end(), more.begin(), more.end());
  steps.push_back("hide");
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Panel, LeakCheck,
    testing::Values(
        LifecycleCase{"PanelOnly", "usb://x", withPanel({})},
        LifecycleCase{"WindowConfirmed", "usb://x",
                      withPanel({"click button_AdvanceColorOptions", "click button_ManageProfile",
                                 "click _addButton", "type _fileNameEdit LEAK.ICC",
                                 "type _profileNameEdit Leak", "click _localOK",
                                 "click profileWindowOK", "save", "summary"})},
        LifecycleCase{"WindowCancelled", "usb://x",
                      withPanel({"click button_AdvanceColorOptions", "click button_ManageProfile",
                                 "click _addButton", "click _localCancel",
                                 "click profileWindowCancel", "state"})},
        LifecycleCase{"NetworkPrinterThatDoesNotAnswer", "lpd://127.0.0.1/queue",
                      withPanel({"click button_AdvanceColorOptions", "state"})}),
    [](const testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ZR_NS::test
