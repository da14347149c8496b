// The queues the dialog's tests print to on a private scheduler: the
// ZR450-9's, paused so that its jobs wait, and another model's, described
// and the default.
#pragma once

#include <string>

#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace ZR_NS::test {

inline constexpr const char* kDialogQueue = "ZR450";
inline constexpr const char* kDialogOtherQueue = "Plain";

inline bool addDialogQueues(CupsScheduler* scheduler, std::string* why) {
  return scheduler->addQueue(kDialogQueue, sourcePath("examples/ZR450-9.ppd"), "file:/dev/null",
                             why) &&
         scheduler->pauseQueue(kDialogQueue, why) &&
         scheduler->addQueue(kDialogOtherQueue, sourcePath("tests/fixtures/host/other_model.ppd"),
                             "file:/dev/null", why) &&
         scheduler->describeQueue(kDialogOtherQueue, "Front desk laser", "Room 2", why) &&
         scheduler->makeDefault(kDialogOtherQueue, why);
}

}  // namespace ZR_NS::test
