// A private X server for tests that need a real display: Xvfb on a display
// number it picks itself, reachable through its local socket only.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

inline constexpr const char* kXvfbPath = "/usr/bin/Xvfb";

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay() { stop(); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Starts Xvfb and answers once it serves; false with the reason when it
  // cannot run.
  bool start(std::string* whyNot);
  // Ends the server (and waits for it); nothing when none runs.
  void stop();
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

}  // namespace ZR_NS::test
