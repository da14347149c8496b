#include "platform/os/socket_deadline.h"

#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace ZR_NS::platform {

namespace {

struct Watched {
  int fd;
  SocketDeadline::Clock::time_point deadline;
  std::atomic<bool>* passed;
};

// The one watching thread, started with the first deadline. Never
// destroyed: it may still wait while the process ends.
class DeadlineWatch {
 public:
  static DeadlineWatch& shared() {
    static DeadlineWatch* const watch = new DeadlineWatch;
    return *watch;
  }

  uint64_t add(const Watched& watched) {
    const std::lock_guard lock(mutex_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        return 0;  // no thread to spare: only the silence bound holds
      }
      started_ = true;
    }
    const uint64_t id = ++lastId_;
    watched_.emplace(id, watched);
    changed_.notify_one();
    return id;
  }

  void remove(uint64_t id) {
    if (id == 0) return;
    const std::lock_guard lock(mutex_);
    watched_.erase(id);
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      auto next = SocketDeadline::Clock::time_point::max();
      const auto now = SocketDeadline::Clock::now();
      for (auto it = watched_.begin(); it != watched_.end();) {
        if (it->second.deadline <= now) {
          // Under the lock: the owner cannot have closed the descriptor yet.
          ::shutdown(it->second.fd, SHUT_RDWR);
          it->second.passed->store(true);
          it = watched_.erase(it);
        } else {
          next = std::min(next, it->second.deadline);
          ++it;
        }
      }
      if (next == SocketDeadline::Clock::time_point::max()) {
        changed_.wait(lock);
      } else {
        changed_.wait_until(lock, next);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<uint64_t, Watched> watched_;
  uint64_t lastId_ = 0;
  bool started_ = false;
};

}  // namespace

SocketDeadline::SocketDeadline(int fd, Clock::time_point deadline, std::atomic<bool>* passed)
    : id_(DeadlineWatch::shared().add({fd, deadline, passed})) {}

SocketDeadline::~SocketDeadline() {
  DeadlineWatch::shared().remove(id_);
}

}  // namespace ZR_NS::platform
