#include "support/xvfb_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr auto kStopTimeout = std::chrono::seconds(5);

}  // namespace

bool XvfbDisplay::start(std::string* whyNot) {
  if (access(kXvfbPath, X_OK) != 0) {
    *whyNot = std::string(kXvfbPath) + " is not installed";
    return false;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    *whyNot = "no pipe for Xvfb";
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    setpgid(0, 0);
    // A test that dies leaves no server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string fd = std::to_string(ready[1]);
    // Xvfb writes the display number it chose to the descriptor once it
    // serves; no TCP listener, and only the abstract local socket, so that
    // nothing is left in /tmp (/tmp/.X11-unix).
    execl(kXvfbPath, kXvfbPath, "-displayfd", fd.c_str(), "-nolisten", "tcp", "-nolisten", "unix",
          "-screen", "0", "1600x1200x24", nullptr);
    _exit(127);
  }
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    *whyNot = "cannot start Xvfb";
    return false;
  }
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, kStartTimeoutMs) > 0) {
    char buf[16];
    const ssize_t n = read(ready[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    stop();
    *whyNot = "Xvfb did not come up";
    return false;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

void XvfbDisplay::stop() {
  if (pid_ <= 0) return;
  endChildProcess(pid_, kStopTimeout);
  pid_ = -1;
  display_.clear();
}

}  // namespace ZR_NS::test
