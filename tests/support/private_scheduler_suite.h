// A private scheduler shared by the tests of one suite: started before the
// suite's first test with the suite's queues, ended after its last. Every
// test of the suite skips with the reason when the scheduler cannot run or
// refuses the queues. Base is the suite's own fixture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/cups_scheduler.h"

namespace ZR_NS::test {

template <class Base = ::testing::Test>
class PrivateSchedulerSuite : public Base {
 protected:
  // Adds the suite's queues to the running scheduler; false with the reason.
  using AddQueues = std::function<bool(CupsScheduler& scheduler, std::string* why)>;

  // For the suite's SetUpTestSuite.
  static void startScheduler(const AddQueues& addQueues) {
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why)) {
      skipReason_ = "no private CUPS scheduler can run here: " + why;
    } else if (addQueues && !addQueues(*scheduler_, &why)) {
      skipReason_ = "the private scheduler refused the test queues: " + why;
    }
  }
  // Skips every test of the suite, for a suite that needs more than the
  // scheduler and cannot have it.
  static void skipSuite(const std::string& reason) { skipReason_ = reason; }
  static void TearDownTestSuite() {
    delete scheduler_;  // stops the scheduler
    scheduler_ = nullptr;
    skipReason_.clear();
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    Base::SetUp();
  }

  static inline CupsScheduler* scheduler_ = nullptr;
  static inline std::string skipReason_;
};

}  // namespace ZR_NS::test
