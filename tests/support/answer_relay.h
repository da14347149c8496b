// A loopback TCP relay in front of a real server (the private scheduler)
// that passes whatever clients send whole and spoils the server's answers:
// it trickles them a few bytes at a time, or cuts one answer short and
// closes the connection, as a failing network or a hostile relay does.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

struct AnswerSpoiling {
  // The server's bytes passed per tick (0: as they come).
  size_t trickleBytes = 0;
  std::chrono::milliseconds tick{10};
  // Once a client sent these bytes (a job's name, say), the server's next
  // "HTTP/1.1 200" answer on that connection is cut after cutAfter bytes.
  std::string cutAfterRequestWith;
  size_t cutAfter = 0;
};

class AnswerRelay {
 public:
  // Relays loopback connections to 127.0.0.1:serverPort.
  AnswerRelay(int serverPort, AnswerSpoiling spoiling);
  // Closes every connection and waits for the relay's threads.
  ~AnswerRelay();
  AnswerRelay(const AnswerRelay&) = delete;
  AnswerRelay& operator=(const AnswerRelay&) = delete;

  bool listening() const { return port_ != 0; }
  // "127.0.0.1:PORT", for CUPS_SERVER.
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  // How many answers were cut so far.
  int cuts() const { return cuts_.load(); }

 private:
  void accept();
  void relay(int client);

  AnswerSpoiling spoiling_;
  int serverPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> cuts_{0};
  std::thread accepting_;
  std::vector<std::thread> relaying_;  // the accepting thread's only
};

}  // namespace ZR_NS::test
