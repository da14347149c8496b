// A deadline on the whole of a socket's exchange: a peer that sends its
// answer a byte at a time keeps every read of the socket's owner busy, and
// no silence bound ever comes. A thread of the process's own shuts the
// socket down (both ways) once the deadline passes, so that the owner's
// next read or write fails at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/names.h"

namespace ZR_NS::platform {

class SocketDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  // Watches fd until the object goes; *passed is set when the deadline
  // shut it down.
  SocketDeadline(int fd, Clock::time_point deadline, std::atomic<bool>* passed);
  // Once it returns, the watch never touches fd again (it may be closed).
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

 private:
  uint64_t id_;
};

}  // namespace ZR_NS::platform
