#include "platform/os/socket_deadline.h"

#include <sys/socket.h>
#include <sys/stat.h>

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
  dev_t device;  // the socket's, so that a descriptor the owner closed
  ino_t inode;   // and the process reused for another is left alone
};

bool sameSocket(const Watched& w) {
  struct stat st {};
  return ::fstat(w.fd, &st) == 0 && st.st_dev == w.device && st.st_ino == w.inode;
}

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
          // Under the lock, so the owner is still inside its exchange;
          // the library may have reconnected meanwhile on a new descriptor.
          if (sameSocket(it->second)) {
            ::shutdown(it->second.fd, SHUT_RDWR);
            it->second.passed->store(true);
          }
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
    : id_(0) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return;
  id_ = DeadlineWatch::shared().add({fd, deadline, passed, st.st_dev, st.st_ino});
}

SocketDeadline::~SocketDeadline() {
  DeadlineWatch::shared().remove(id_);
}

}  // namespace ZR_NS::platform
