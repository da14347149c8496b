// A printer on a loopback socket, as the scheduler's socket:// backend
// reaches one: it accepts each connection and keeps every byte sent on it
// until the backend closes it, one job per connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

class LoopbackPrinter {
 public:
  LoopbackPrinter() = default;
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  // Listens on a free port of the loopback address; false with the reason
  // when it cannot.
  bool start(std::string* whyNot, const std::string& host = "127.0.0.1");
  // "socket://127.0.0.1:PORT/?snmp=false": the backend asks no supplies.
  std::string deviceURI() const;
  // "socket://HOST:PORT": the backend asks the printer's supplies over SNMP
  // at HOST, port 161, as it does for a real printer.
  std::string deviceURIWithSupplies() const;
  // What the job-th connection (from 0) sent, once it was closed; nullopt
  // when it has not within the time.
  std::optional<std::string> received(size_t job, std::chrono::seconds within);

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::string host_;
  int wake_[2] = {-1, -1};
  std::thread server_;
  std::mutex mutex_;
  std::condition_variable closed_;
  std::vector<std::string> jobs_;
};

}  // namespace ZR_NS::test
