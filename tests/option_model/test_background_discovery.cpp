// The discovery on the worker thread, against the real agent (or its closed
// port, for a printer that does not answer): the caller gets its answer
// before the walk, discoveries run one after the other, a discovery given up
// merges nothing, and the main thread hears of the end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "option_model/background_discovery.h"
#include "platform/os/preferences.h"
#include "platform/os/serial_worker.h"
#include "support/discovery_fixture.h"

namespace ZR_NS::test {
namespace {

using State = platform::BackgroundWorkReport::State;
using Clock = std::chrono::steady_clock;

// The agent listens on 127.0.0.1 alone: the same port of another loopback
// address is a printer that does not answer.
constexpr char kAnsweringPrinter[] = "lpd://127.0.0.1/queue";
constexpr char kSilentPrinter[] = "lpd://127.0.0.2/queue";

class BackgroundDiscoveryTest : public DiscoveryTest {
 protected:
  void TearDown() override {
    // Nothing of one test's discoveries may reach the next test's home.
    platform::SerialWorker::shared().waitIdle(Clock::time_point::max());
    DiscoveryTest::TearDown();
  }

  static void start(const char* uri) {
    startDiscovery(DiscoveryRequest{std::string(uri), platform::snmpReadCommunity()});
  }

  static platform::BackgroundWorkReport finish() {
    return finishDiscoveries(Clock::time_point::max());
  }
};

TEST_F(BackgroundDiscoveryTest, AnswersBeforeTheWalkAndMergesWhenItEnds) {
  start(kSilentPrinter);
  EXPECT_TRUE(discoveryInProgress());
  EXPECT_EQ(State::Running, discoveryReport().state);
  // The walk of a printer that does not answer waits a second at least.
  expectUntouched();

  const platform::BackgroundWorkReport report = finish();
  EXPECT_FALSE(discoveryInProgress());
  EXPECT_EQ(State::Done, report.state);
  EXPECT_EQ(1, report.result);
  EXPECT_EQ(0, report.variables);
  EXPECT_GT(report.seconds, 0.0);
  expectBackedUp();
  auto lists = readLists();
  ASSERT_EQ(1, lists->rgb.iNum);
  EXPECT_EQ(kStateUnconfirmedShown, lists->rgb.litem[0].iInMenu);
}

TEST_F(BackgroundDiscoveryTest, LaterDiscoveryStartsWhenTheEarlierHasMerged) {
  startTable();
  start(kAnsweringPrinter);
  start(kSilentPrinter);
  const platform::BackgroundWorkReport report = finish();
  // The latest is the silent printer's.
  EXPECT_EQ(State::Done, report.state);
  EXPECT_EQ(1, report.result);
  // Its backup holds the file as the first walk merged it: it began after
  // that merge, not beside the walk.
  const std::string twin = readFile(profileTwinPath());
  EXPECT_NE(before_, twin);
  EXPECT_NE(std::string::npos, twin.find("PROF0001.ICC"));
}

TEST_F(BackgroundDiscoveryTest, AnsweringPrinterReportsItsVariables) {
  startTable();
  start(kAnsweringPrinter);
  const platform::BackgroundWorkReport report = finish();
  EXPECT_EQ(State::Done, report.state);
  EXPECT_EQ(0, report.result);
  // Some of the four rows of seven columns, and nothing beyond them.
  EXPECT_GT(report.variables, 0);
  EXPECT_LE(report.variables, 28);
  expectWalked();
}

TEST_F(BackgroundDiscoveryTest, DiscoveryGivenUpMergesNothing) {
  start(kSilentPrinter);
  const platform::BackgroundWorkReport report =
      finishDiscoveries(Clock::now() + std::chrono::milliseconds(50));
  EXPECT_EQ(State::Abandoned, report.state);
  // The walk goes on to its end; its merge is refused under the file's lock.
  ASSERT_TRUE(platform::SerialWorker::shared().waitIdle(Clock::time_point::max()));
  EXPECT_FALSE(discoveryInProgress());
  // Its late end changes nothing of the report: given up, nothing merged.
  EXPECT_EQ(State::Abandoned, discoveryReport().state);
  EXPECT_FALSE(discoveryReport().merged);
  EXPECT_FALSE(discoveryReport().reason.empty());
  expectUntouched();
  // The backup was made before the walk began.
  expectBackedUp();
}

TEST_F(BackgroundDiscoveryTest, EndIsToldOnTheMainThreadOnceAllHaveEnded) {
  const std::thread::id mainThread = std::this_thread::get_id();
  int told = 0;
  bool onMainThread = true;
  const DiscoveryEndWatch watch([&] {
    ++told;
    onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    EXPECT_FALSE(discoveryInProgress());
  });
  start("usb://Vendor/ZR450-9");
  start("ipp://127.0.0.1/queue");
  EXPECT_EQ(0, told);
  finish();
  EXPECT_EQ(1, told);
  EXPECT_TRUE(onMainThread);
  expectBackedUp();
}

}  // namespace
}  // namespace ZR_NS::test
