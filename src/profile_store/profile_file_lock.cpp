#include "profile_store/profile_file_lock.h"

#include <algorithm>
#include <thread>

#include "platform/os/files.h"
#include "profile_store/per_thread.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_file_snapshot.h"

namespace ZR_NS {

namespace {

using Outcome = platform::ExclusiveFileLock::Outcome;

// Locks held by this thread, outermost first. Each thread takes its own
// lock: the flock of another open file excludes this process's other
// threads as it excludes other processes.
struct ThreadLocks {
  int heldDepth = 0;
  const std::atomic<bool>* givenUpFlag = nullptr;
};
// Never destroyed: a discovery given up at exit may still hold its thread.
PerThread<ThreadLocks>& threadLocks() {
  static auto* values = new PerThread<ThreadLocks>;
  return *values;
}

constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};

// One attempt: the lock file, else the preferences folder. Never the
// profile list file itself: each write renames a new file into its place,
// and a dialog that comes later would lock that one while the first still
// holds the old.
platform::ExclusiveFileLock tryOnce() {
  platform::ExclusiveFileLock lock = platform::ExclusiveFileLock::tryLock(profileLockPath(), true);
  if (lock.outcome() == Outcome::Held || lock.outcome() == Outcome::Busy) return lock;
  return platform::ExclusiveFileLock::tryLockFolder(platform::preferencesDirectory());
}

}  // namespace

std::string profileLockPath() {
  const std::string path = profileListPath();
  return path.empty() ? path : path + kProfileLockSuffix;
}

std::string profileLockBusyText() {
  return "another print dialog is changing the profile list file (its lock " + profileLockPath() +
         " stayed held), or the change was given up";
}

ProfileFileLock::ProfileFileLock(std::chrono::milliseconds wait) {
  int& heldDepth = threadLocks().mine().heldDepth;
  if (heldDepth > 0) {
    acquired_ = true;
    ++heldDepth;
    return;
  }
  // The folder a Linux home lacks until the first write; the change that
  // takes the lock is about to write there anyway.
  platform::ensurePreferencesDirectory();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    lock_ = tryOnce();
    // A file system that takes no locks serialises no dialog: nothing to
    // wait for.
    if (lock_.held() || lock_.outcome() == Outcome::Unsupported) break;
    // Nothing could be opened to lock: a change now could undo another
    // dialog's, so it is refused as when the lock is busy.
    if (lock_.outcome() == Outcome::Unavailable) return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
  const std::atomic<bool>* givenUpFlag = threadLocks().mine().givenUpFlag;
  if (givenUpFlag && givenUpFlag->load()) {
    lock_ = platform::ExclusiveFileLock();
    return;
  }
  acquired_ = true;
  ++heldDepth;
}

ProfileFileLock::~ProfileFileLock() {
  // The outermost change is over: what the host call read may be stale.
  if (acquired_ && --threadLocks().mine().heldDepth == 0) forgetProfileFileReading();
}

ProfileChangesGivenUpWhen::ProfileChangesGivenUpWhen(const std::atomic<bool>* givenUp)
    : previous_(threadLocks().mine().givenUpFlag) {
  threadLocks().mine().givenUpFlag = givenUp;
}

ProfileChangesGivenUpWhen::~ProfileChangesGivenUpWhen() {
  threadLocks().mine().givenUpFlag = previous_;
}

}  // namespace ZR_NS
