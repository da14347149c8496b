// A suite's own private scheduler with the dialog's queues, both paused so
// that every job stays queued with the attributes it arrived with.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/dialog_queues.h"
#include "support/cups_scheduler.h"

namespace ZR_NS::test {

template <class Base>
class PausedDialogQueues : public Base {
 protected:
  static void SetUpTestSuite() {
    scheduler_ = new CupsScheduler;
    std::string why;
    if (!scheduler_->start(&why) || !addDialogQueues(scheduler_, &why) ||
        !scheduler_->pauseQueue(kDialogOtherQueue, &why)) {
      skipReason_ = "no private CUPS scheduler can run here: " + why;
    }
  }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
  }

  static inline CupsScheduler* scheduler_ = nullptr;
  static inline std::string skipReason_;
};

}  // namespace ZR_NS::test
