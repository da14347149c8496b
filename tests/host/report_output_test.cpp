// Reports that cannot reach standard output (a full disk, a closed
// descriptor) make the session fail with the reason, never pass as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_run.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kShell = "/bin/sh";
constexpr const char* kNotWritten = "pde-host: cannot write the reports: ";
constexpr const char* kFullDisk = ">/dev/full";

// pde-host with its standard output redirected as the shell words say.
RunResult runHostWithOutput(const std::string& redirection, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv{kShell, "-c", "exec \"$0\" \"$@\" " + redirection, pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, env);
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  const char* redirection;
  int status;
  const char* reason;  // "" when the reports are written
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportOutput : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override { useThrowawayHome(); }
};

// `run view keys >/dev/full` exited 0 as if the keys had been reported.
TEST_P(ReportOutput, AReportThatCannotBeWrittenFailsTheSessionWithTheReason) {
  const OutputCase& c = GetParam();
  RunResult r = runHostWithOutput(c.redirection, c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (*c.reason) {
    EXPECT_NE(r.err.find(kNotWritten + std::string(c.reason)), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(r.err.find(kNotWritten), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReportOutput,
    testing::Values(
        OutputCase{"view_keys_to_a_full_disk",
                   {"run", "view", "keys"},
                   kFullDisk,
                   1,
                   "No space left on device"},
        OutputCase{"summary_to_a_full_disk",
                   {"run", "view", "restore", "summary"},
                   kFullDisk,
                   1,
                   "No space left on device"},
        OutputCase{"usage_to_a_full_disk", {"--help"}, kFullDisk, 1, "No space left on device"},
        OutputCase{"view_keys_with_standard_output_closed",
                   {"run", "view", "keys"},
                   ">&-",
                   1,
                   "Bad file descriptor"},
        OutputCase{"view_keys_to_a_writable_file", {"run", "view", "keys"}, ">/dev/null", 0, ""},
        OutputCase{
            "nothing_to_report_to_a_full_disk", {"run", "view", "restore"}, kFullDisk, 0, ""}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// The scheduler's printers, the other report printed before Qt starts.
TEST(ReportOutputPrinters, PrintersToAFullDiskFailsWithTheReason) {
  useThrowawayHome();
  CupsScheduler scheduler;
  std::string why;
  if (!scheduler.start(&why)) GTEST_SKIP() << "no private CUPS scheduler can run here: " << why;
  RunResult r = runHostWithOutput(kFullDisk, {"printers"}, scheduler.clientEnvironment());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(std::string(kNotWritten) + "No space left on device"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
