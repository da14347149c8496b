/*
 * Passes jobs from the main thread to one background thread and their done parts back. A job moves
 * from queued_ to the worker, and its done part then waits in ended_ until deliverEnded runs it,
 * called by the socket notifier or by waitIdle. One mutex guards both queues and the two flags,
 * and the condition variable signals their changes to the worker and to waiters.
 */
#include "platform/os/serial_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdint>

namespace ZR_NS::platform {

SerialWorker& SerialWorker::shared() {
  // Never destroyed: see the header.
  static SerialWorker* const worker = [] {
    auto* made = new SerialWorker();
    made->thread_.detach();
    return made;
  }();
  return *worker;
}

// thread_ is declared last, so the mutex, queues and descriptor exist before run starts using
// them; keep that order.
SerialWorker::SerialWorker()
    : wakeUp_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}

SerialWorker::~SerialWorker() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    ending_ = true;
    queued_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  delete notifier_;
}

void SerialWorker::watchWakeUps() {
  // Each post tries again, so jobs posted before the application object exists get their watch
  // later.
  if (notifier_ || !wakeUp_.valid() || !QCoreApplication::instance()) return;
  // Parented to the application, so the notifier goes with it and never
  // outlives the event loop it belongs to.
  notifier_ =
      new QSocketNotifier(wakeUp_.get(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { deliverEnded(); });
  // When the application deletes the notifier first, clearing the pointer keeps the destructor
  // from deleting it again.
  QObject::connect(notifier_, &QObject::destroyed, [this] { notifier_ = nullptr; });
}

void SerialWorker::post(Work work, Work done) {
  watchWakeUps();
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    queued_.emplace_back(std::move(work), std::move(done));
  }
  changed_.notify_all();
}

bool SerialWorker::busy() {
  const std::lock_guard<std::mutex> hold(mutex_);
  return running_ || !queued_.empty();
}

bool SerialWorker::waitIdle(Clock::time_point deadline) {
  bool idle = false;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    const auto isIdle = [this] { return !running_ && queued_.empty(); };
    // The largest time point means no deadline, so no time arithmetic is done on it.
    if (deadline == Clock::time_point::max()) {
      changed_.wait(hold, isIdle);
      idle = true;
    } else {
      idle = changed_.wait_until(hold, deadline, isIdle);
    }
  }
  deliverEnded();
  return idle;
}

void SerialWorker::deliverEnded() {
  // The counter is emptied before the queue: a job ending after this read raises it again, so its
  // wake-up is not lost.
  if (wakeUp_.valid()) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(wakeUp_.get(), &count, sizeof count);
  }
  for (;;) {
    Work done;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (ended_.empty()) return;
      done = std::move(ended_.front());
      ended_.pop_front();
    }
    // Outside the lock: a done part may post the next job.
    if (done) done();
  }
}

void SerialWorker::run() {
  for (;;) {
    Work work, done;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      changed_.wait(hold, [this] { return ending_ || !queued_.empty(); });
      if (ending_) return;
      std::tie(work, done) = std::move(queued_.front());
      queued_.pop_front();
      running_ = true;
    }
    if (work) work();
    // Destroys what the job captured while still on the worker, before the job counts as ended.
    work = nullptr;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      // Both changes share one lock, so whoever sees the worker idle also finds the done part in
      // ended_.
      ended_.push_back(std::move(done));
      running_ = false;
    }
    changed_.notify_all();
    // The main thread's event loop learns of the end from the descriptor;
    // nothing of the toolkit is touched here.
    if (wakeUp_.valid()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wakeUp_.get(), &one, sizeof one);
    }
  }
}

}  // namespace ZR_NS::platform
