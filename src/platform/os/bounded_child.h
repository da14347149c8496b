// A helper program run as a child with bounds of its own: a time after which
// it is killed, a ceiling on its address space, and a stop that another
// thread can give at any moment (a window closing), which kills it at once.
// The child runs in a process group of its own, so whatever it starts goes
// with it; its standard input, output and error are /dev/null.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/names.h"
#include "platform/os/files.h"

namespace ZR_NS::platform {

// Told once, from any thread; every wait on it ends from then on.
class StopSignal {
 public:
  StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void stop();
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }
  // Readable once stopped (an eventfd); -1 when none could be made, and a
  // wait then looks at stopped() between short sleeps.
  int descriptor() const { return fd_.get(); }

 private:
  std::atomic<bool> stopped_{false};
  FileDescriptor fd_;
};

struct ChildBounds {
  std::chrono::milliseconds time{0};
  uint64_t addressSpaceBytes = 0;  // 0: no ceiling
};

enum class ChildEnd {
  Succeeded,   // exit status 0
  Failed,      // another status
  Crashed,     // ended by a signal (a memory ceiling reached, say)
  NotStarted,  // no such program, or no process to spare
  TimedOut,    // killed at the time bound
  Stopped,     // killed because the stop came
};

// The first executable file called name in the folders of PATH (absolute
// entries only: a relative one would let the current folder decide); "" when
// there is none.
std::string findOnSearchPath(const char* name);

// This process's environment with the given variables set (added or
// replaced) and the named ones left out, as "NAME=value" entries.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& removed = {});

// Runs program (an absolute path) with argv (argv[0] first) and env, and
// waits for it within the bounds; stop may be null.
ChildEnd runBoundedChild(const std::string& program, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const ChildBounds& bounds,
                         const StopSignal* stop);

}  // namespace ZR_NS::platform
