#include "output_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace ZR_NS::host {

namespace {

// Writes straight to one descriptor, so nothing is left to flush at exit.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::streamsize done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, text + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    return done;
  }

 private:
  int fd_;
};

constexpr int kLowestPrivateDescriptor = 3;
constexpr const char* kNullDevice = "/dev/null";

}  // namespace

bool divertForeignStandardOutput() {
  std::fflush(stdout);
  // Close-on-exec: programs the host starts print to standard error too.
  const int reports = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, kLowestPrivateDescriptor);
  if (reports < 0) return false;
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    const int null = ::open(kNullDevice, O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
  }
  // Line by line, as standard error would be, so its lines stay whole.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Lives as long as std::cout may be used, up to the very end.
  static DescriptorBuffer* const buffer = new DescriptorBuffer(reports);
  std::cout.rdbuf(buffer);
  return true;
}

}  // namespace ZR_NS::host
