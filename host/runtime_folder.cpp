#include "host/runtime_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

namespace ZR_NS::host {

namespace {

constexpr const char* kRuntimeVariable = "XDG_RUNTIME_DIR";
constexpr const char* kTempVariable = "TMPDIR";
constexpr const char* kDefaultTemp = "/tmp";
constexpr const char* kFolderPattern = "/pde-host-runtime-XXXXXX";
constexpr mode_t kOwnerOnly = 0700;

// The signals that end a process by default and that a user or a session
// sends to end it: the folder must go with the process.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The byte that tells the watcher to stop; a signal's byte is its number.
constexpr unsigned char kStopWatching = 0;
// The status of a process that a signal ended, should raising it fail.
constexpr int kSignalStatusBase = 128;

// The write end of the watcher's pipe, -1 when no watcher listens. Read by
// the handler, so only a plain integer.
volatile sig_atomic_t signalPipe = -1;

// Only write(2), which is async-signal-safe: the work happens in the watcher.
extern "C" void passSignalOn(int number) {
  const int savedErrno = errno;
  const int fd = signalPipe;
  const unsigned char byte = static_cast<unsigned char>(number);
  if (fd >= 0) {
    // A full pipe already holds a byte the watcher will act on.
    const ssize_t written = ::write(fd, &byte, 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

void removeFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Ends the process by the signal, with its default action, as if it had
// never been caught: the parent sees the signal in the exit status.
[[noreturn]] void endBySignal(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
  _exit(kSignalStatusBase + number);
}

}  // namespace

// A plain thread (no Qt object) that waits for the handler's bytes, so the
// folder is removed even while the main thread is busy in a walk.
class PrivateRuntimeFolder::SignalWatch {
 public:
  explicit SignalWatch(std::string path) : path_(std::move(path)) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
      pipe_[0] = pipe_[1] = -1;
      return;
    }
    // A full pipe never blocks the handler; one byte waiting is enough.
    ::fcntl(pipe_[1], F_SETFL, ::fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
    try {
      watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
      // No thread to spare: the signals keep their own actions.
      ::close(pipe_[0]);
      ::close(pipe_[1]);
      pipe_[0] = pipe_[1] = -1;
      return;
    }
    signalPipe = pipe_[1];
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      // A signal the caller made the process ignore stays ignored.
      if (previous_[i].sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = passSignalOn;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(kEndingSignals[i], &action, nullptr);
    }
  }

  // Puts the previous actions back; a signal that came meanwhile and that
  // the watcher did not take ends the process now (the folder is gone).
  ~SignalWatch() {
    if (pipe_[1] < 0) return;
    passSignalOn(kStopWatching);
    watcher_.join();
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    signalPipe = -1;
    ::fcntl(pipe_[0], F_SETFL, ::fcntl(pipe_[0], F_GETFL) | O_NONBLOCK);
    unsigned char byte = kStopWatching;
    while (::read(pipe_[0], &byte, 1) == 1) {
      if (byte != kStopWatching) endBySignal(byte);
    }
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void watch() {
    for (;;) {
      unsigned char byte = kStopWatching;
      const ssize_t n = ::read(pipe_[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == kStopWatching) return;
      removeFolder(path_);
      endBySignal(byte);
    }
  }

  std::string path_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[std::size(kEndingSignals)]{};
  std::thread watcher_;
};

PrivateRuntimeFolder::PrivateRuntimeFolder() {
  const char* current = std::getenv(kRuntimeVariable);
  if (current && *current) return;
  const char* temp = std::getenv(kTempVariable);
  std::string pattern = std::string(temp && *temp ? temp : kDefaultTemp) + kFolderPattern;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder with mode 0700 already; chmod keeps it so under
  // any umask.
  if (!mkdtemp(buffer.data())) return;
  path_ = buffer.data();
  chmod(path_.c_str(), kOwnerOnly);
  // Before Qt starts threads of its own: they inherit no changed mask, and
  // the handlers are in place before anything goes into the folder.
  watch_ = std::make_unique<SignalWatch>(path_);
  setenv(kRuntimeVariable, path_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
  if (path_.empty()) return;
  // Removed while the watcher still listens: a signal now finds it gone or
  // going, and still ends the process by its own action.
  removeFolder(path_);
  watch_.reset();
}

}  // namespace ZR_NS::host
