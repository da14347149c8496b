// A value of each thread's own, kept outside thread-local storage: this code
// lives in the bundle, a library the host opens at run time, and
// LeakSanitizer cannot reliably scan the thread-local storage of such
// libraries (it crashed doing so at the end of a pde-host run).
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "platform/names.h"

namespace ZR_NS {

template <typename T>
class PerThread {
 public:
  // This thread's value, made on first use. Only this thread uses it; the
  // map's nodes stay where they are when other threads add theirs.
  T& mine() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return values_[std::this_thread::get_id()];
  }

 private:
  std::mutex mutex_;
  std::map<std::thread::id, T> values_;
};

}  // namespace ZR_NS
