// pde-host's command line as a user meets it: the usage on request and on a
// mistake, and a start without a runtime folder of the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/folder_entries.h"
#include "host/host_run.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kUsageStart = "usage: pde-host";

TEST(PdeHostCommandLine, HelpPrintsTheUsageOnStandardOutputAndSucceeds) {
  for (const char* help : {"--help", "-h"}) {
    RunResult r = runHost({help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.rfind(kUsageStart, 0), 0u) << help << ": " << r.out;
    EXPECT_NE(r.out.find("printers"), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << help << ": " << r.err;
  }
}

TEST(PdeHostCommandLine, HelpAfterOtherOptionsStillOnlyPrintsTheUsage) {
  RunResult r = runHost({"--ppd", "/nonexistent.ppd", "--help", "run", "view"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(kUsageStart, 0), 0u) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(PdeHostCommandLine, UnknownOptionPrintsTheUsageOnStandardErrorAndExitsTwo) {
  RunResult r = runHost({"--colour", "x", "run"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("unknown option --colour"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(kUsageStart), std::string::npos) << r.err;
}

TEST(PdeHostCommandLine, WithoutARuntimeFolderQtIsQuietAndThePrivateOneIsRemoved) {
  // Qt warned on every start when the session had no XDG_RUNTIME_DIR.
  const std::string temp = makeTempDir("runtime");
  RunResult r =
      runHost({"run", "view", "restore", "state"}, {"XDG_RUNTIME_DIR=", "TMPDIR=" + temp});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(folderEntries(temp).empty()) << "the private runtime folder stayed behind";
}

}  // namespace
}  // namespace ZR_NS::test
