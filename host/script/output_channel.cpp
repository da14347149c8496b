#include "host/script/output_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace ZR_NS::host {

namespace {

// Writes straight to one descriptor, so nothing is left to flush at exit,
// and keeps the first failure for the end of the session.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int fd, int failure) : fd_(fd), failure_(failure) {}

  // The errno of the first write that failed, 0 when none did.
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (failure_ != 0) return 0;
    std::streamsize done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, text + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure_ = n < 0 ? errno : EIO;
        break;
      }
      done += n;
    }
    return done;
  }

 private:
  int fd_;
  int failure_;
};

constexpr int kLowestPrivateDescriptor = 3;
constexpr const char* kNullDevice = "/dev/null";

DescriptorBuffer* reportsBuffer = nullptr;

// Puts /dev/null at descriptor 1 (a failed dup2 leaves it as it was).
void nullStandardOutput() {
  const int null = ::open(kNullDevice, O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  if (null != STDOUT_FILENO) {
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  } else {
    // Descriptor 1 stays open past exec, as standard output always is.
    ::fcntl(null, F_SETFD, 0);
  }
}

}  // namespace

bool divertForeignStandardOutput() {
  std::fflush(stdout);
  // Close-on-exec: programs the host starts print to standard error too.
  const int reports = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, kLowestPrivateDescriptor);
  const int failure = reports < 0 ? errno : 0;
  if (reports < 0) {
    nullStandardOutput();
  } else if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    nullStandardOutput();
  }
  // Line by line, as standard error would be, so its lines stay whole.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Lives as long as std::cout may be used, up to the very end.
  reportsBuffer = new DescriptorBuffer(reports, failure);
  std::cout.rdbuf(reportsBuffer);
  return reports >= 0;
}

bool reportsWritten(std::string* reason) {
  std::cout.flush();
  const int failure = reportsBuffer ? reportsBuffer->failure() : 0;
  if (failure == 0 && std::cout.good()) return true;
  *reason = std::strerror(failure != 0 ? failure : EIO);
  return false;
}

}  // namespace ZR_NS::host
