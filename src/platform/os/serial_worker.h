// One background thread that runs jobs one at a time, in the order they were
// given, for work that would otherwise block the dialog (the profile
// discovery, the preview's drawing). A job's work runs on the worker and must not touch the
// toolkit; what it leaves for the main thread runs there afterwards, from
// the event loop (the worker only writes to a descriptor the loop watches)
// or from a wait of the main thread, whichever comes first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/names.h"
#include "platform/os/files.h"

class QSocketNotifier;

namespace ZR_NS::platform {

class SerialWorker {
 public:
  using Work = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  // The process's worker, made on first use on the main thread. It lives as
  // long as the process: a job blocked in a network wait must not hold up
  // the process's exit, so the thread is never joined.
  static SerialWorker& shared();
  // A worker of the caller's own, for jobs that always end: the object's
  // end waits for the job that runs and drops the queued ones and every
  // done part not yet run. Main thread only.
  SerialWorker();
  ~SerialWorker();

  // Queues work for the worker and answers at once; afterwards, once work
  // has returned, done runs on the main thread. Main thread only.
  void post(Work work, Work done);
  // True while a job is queued or running.
  bool busy();
  // Waits on the main thread until no job is queued or running, or until the
  // deadline; runs the done parts of the jobs that ended. True when idle.
  bool waitIdle(Clock::time_point deadline);
  // Runs the done parts of the jobs that have ended. Main thread only.
  void deliverEnded();

  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

 private:
  void run();
  // The event loop's watch of the wake-up descriptor, once an application
  // object exists.
  void watchWakeUps();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<Work, Work>> queued_;
  std::deque<Work> ended_;  // done parts waiting for the main thread
  bool running_ = false;
  bool ending_ = false;
  FileDescriptor wakeUp_;  // an eventfd the worker counts up after each job
  QSocketNotifier* notifier_ = nullptr;
  std::thread thread_;
};

}  // namespace ZR_NS::platform
