// The discovery wait's variable reads its seconds as the scheduler
// time-out's does: a plain decimal number, else the default.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "host/background_work.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

struct WaitCase {
  const char* what;
  // No value means the variable is not set at all, while an empty string sets it without a number;
  // both must give the default.
  std::optional<std::string> value;
  double seconds;
};

class DiscoveryWaitVariable : public testing::TestWithParam<WaitCase> {};

TEST_P(DiscoveryWaitVariable, SetsTheWaitOrLeavesTheDefault) {
  const WaitCase& c = GetParam();
  ScopedEnvironment env({{host::kBackgroundWorkWaitVariable, c.value}});
  // Read before the deadline is computed, so time passing in between can only lengthen the
  // measured wait: "2" gives 2 seconds plus that delay, which the tolerance of 0.5 absorbs.
  const auto now = std::chrono::steady_clock::now();
  const double seconds =
      std::chrono::duration<double>(host::backgroundWorkDeadline() - now).count();
  EXPECT_NEAR(seconds, c.seconds, 0.5);
}

// Taken from the host's own constant, so the fallback cases follow a changed default.
constexpr double kDefault = std::chrono::duration<double>(host::kBackgroundWorkWait).count();

// Refused text must give the whole default, not the part that parses or a clamped value: "2 " does
// not count as 2, nor "3601" as 3600. Zero is accepted, and puts the deadline at the present
// moment.
INSTANTIATE_TEST_SUITE_P(
    Values, DiscoveryWaitVariable,
    testing::Values(WaitCase{"unset", std::nullopt, kDefault}, WaitCase{"empty", "", kDefault},
                    WaitCase{"two seconds", "2", 2}, WaitCase{"a fraction", "0.25", 0.25},
                    WaitCase{"zero", "0", 0}, WaitCase{"a blank before", " 2", kDefault},
                    WaitCase{"a blank after", "2 ", kDefault},
                    WaitCase{"hexadecimal", "0x2", kDefault},
                    WaitCase{"an exponent", "2e0", kDefault}, WaitCase{"negative", "-2", kDefault},
                    WaitCase{"infinite", "inf", kDefault},
                    WaitCase{"over an hour", "3601", kDefault}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace ZR_NS::test
