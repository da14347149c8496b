// A loopback TCP port that listens and never reads nor answers: the kernel
// completes each connection, as a hung server's does (a scheduler stopped
// with its socket open, say).
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  bool listening() const { return port_ != 0; }
  int port() const { return port_; }
  // "127.0.0.1:PORT", for CUPS_SERVER.
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace ZR_NS::test
