#include "host/runtime_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace ZR_NS::host {

namespace {

constexpr const char* kRuntimeVariable = "XDG_RUNTIME_DIR";
constexpr const char* kTempVariable = "TMPDIR";
constexpr const char* kDefaultTemp = "/tmp";
constexpr std::string_view kFolderStem = "pde-host-runtime-";
constexpr const char* kFolderPattern = "/pde-host-runtime-XXXXXX";
// A folder is made under this name, locked, then renamed to its own: every
// folder under the final name is locked from its first moment by its live
// process, so one whose lock can be taken belongs to a process that is gone.
constexpr const char* kNewFolderPattern = "/pde-host-runtime-new-XXXXXX";
constexpr std::string_view kNewFolderStem = "pde-host-runtime-new-";
// A folder under the new name lives for microseconds; one older than this
// was left by a process killed before the rename.
constexpr int64_t kNewFolderStaleSeconds = 10;
// The mark inside a folder made so: a folder without it was made by an
// earlier version, which took no lock, and is removed only once old.
constexpr const char* kOwnerMark = ".pde-host-locked";
constexpr int64_t kUnmarkedStaleSeconds = 24 * 60 * 60;
// How deep a removal goes into a stale folder (Qt puts little there).
constexpr int kDeepestRemoval = 16;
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

bool isNameLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when name is stem followed by the six letters and digits mkdtemp makes.
bool madeFrom(std::string_view name, std::string_view stem) {
  if (name.size() != stem.size() + 6 || !name.starts_with(stem)) return false;
  for (char c : name.substr(stem.size())) {
    if (!isNameLetter(c)) return false;
  }
  return true;
}

// Removes the folder name inside the open folder parent with what it holds,
// each entry opened without following links (a link is removed itself).
void removeTreeAt(int parent, const char* name, int depth) {
  if (depth > kDeepestRemoval) return;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view n = entry->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  for (const std::string& n : names) {
    struct stat st {};
    if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      removeTreeAt(fd, n.c_str(), depth + 1);
    } else {
      ::unlinkat(fd, n.c_str(), 0);
    }
  }
  ::closedir(dir);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes the runtime folders of this user's pde-host processes that are
// gone (killed, or ended by _exit): each one's lock is free.
void removeStaleFolders(const std::string& temp) {
  DIR* dir = ::opendir(temp.c_str());
  if (!dir) return;
  const int folder = ::dirfd(dir);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const bool fresh = madeFrom(name, kNewFolderStem);
    if (!fresh && !madeFrom(name, kFolderStem)) continue;
    const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    struct stat mark {};
    const bool marked = ::fstatat(fd, kOwnerMark, &mark, AT_SYMLINK_NOFOLLOW) == 0;
    const int64_t age = now - st.st_ctim.tv_sec;
    const bool old = fresh ? age > kNewFolderStaleSeconds : marked || age > kUnmarkedStaleSeconds;
    // Held while the folder is removed, so no process can take it meanwhile.
    if (ours && old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat named {};
      if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_ino == st.st_ino && named.st_dev == st.st_dev) {
        removeTreeAt(folder, entry->d_name, 0);
      }
    }
    ::close(fd);
  }
  ::closedir(dir);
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
    // From here a signal takes its previous action again, and no handler
    // writes to the pipe.
    giveSignalsBack();
    // The watcher ends at the end of its pipe: closing the only write end
    // ends it whatever a write of a stop byte would have done (a write can
    // fail, and the watcher would then wait for ever).
    ::close(pipe_[1]);
    watcher_.join();
    ::fcntl(pipe_[0], F_SETFL, ::fcntl(pipe_[0], F_GETFL) | O_NONBLOCK);
    unsigned char byte = kStopWatching;
    while (::read(pipe_[0], &byte, 1) == 1) {
      if (byte != kStopWatching) endBySignal(byte);
    }
    ::close(pipe_[0]);
  }

  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  // The signals act as they did before the watch began; no handler
  // writes to the pipe any more.
  void giveSignalsBack() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    signalPipe = -1;
  }

  void watch() {
    for (;;) {
      unsigned char byte = kStopWatching;
      const ssize_t n = ::read(pipe_[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      // A pipe that cannot be read would swallow every later signal: they
      // end the process by their own actions again (the next start removes
      // the folder then).
      if (n < 0) {
        giveSignalsBack();
        return;
      }
      if (n == 0 || byte == kStopWatching) return;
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
  const char* tempVariable = std::getenv(kTempVariable);
  const std::string temp = tempVariable && *tempVariable ? tempVariable : kDefaultTemp;
  // What earlier sessions that were killed left behind.
  removeStaleFolders(temp);
  const char* current = std::getenv(kRuntimeVariable);
  if (current && *current) return;
  std::string pattern = temp + kNewFolderPattern;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder with mode 0700 already; chmod keeps it so under
  // any umask.
  if (!mkdtemp(buffer.data())) return;
  const std::string fresh = buffer.data();
  chmod(fresh.c_str(), kOwnerOnly);
  // Locked for the process's life (the descriptor is not inherited by the
  // programs it starts), then given its own name.
  const int lock = ::open(fresh.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  std::string final = temp + kFolderPattern;
  final.replace(final.size() - 6, 6, fresh.substr(fresh.size() - 6));
  const int mark = lock < 0 ? -1
                            : ::openat(lock, kOwnerMark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                       kOwnerOnly & 0600);
  if (mark >= 0) ::close(mark);
  if (lock < 0 || mark < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(fresh.c_str(), final.c_str()) != 0) {
    if (lock >= 0) {
      ::unlinkat(lock, kOwnerMark, 0);
      ::close(lock);
    }
    ::rmdir(fresh.c_str());
    return;
  }
  ownerLock_ = lock;
  path_ = final;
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
  ::close(ownerLock_);
}

}  // namespace ZR_NS::host
