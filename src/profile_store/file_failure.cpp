/*
 * Holds the failure reason per thread, without locking, and the set-aside path once per process,
 * behind a mutex.
 */
#include "profile_store/file_failure.h"

#include <mutex>
#include <utility>

namespace ZR_NS {

namespace {
thread_local std::string tLastFailure;

std::mutex& setAsideMutex() {
  static std::mutex mutex;
  return mutex;
}
// Never destroyed: a discovery given up at exit may still write it.
std::string& setAsidePath() {
  static auto* path = new std::string;
  return *path;
}
}  // namespace

void noteProfileFileFailure(std::string reason) {
  tLastFailure = std::move(reason);
}

void clearProfileFileFailure() {
  tLastFailure.clear();
}

// The reference sees later notes and clears on this thread; copy the text to keep it.
const std::string& lastProfileFileFailure() {
  return tLastFailure;
}

void noteProfileFileSetAside(std::string movedTo) {
  const std::lock_guard<std::mutex> hold(setAsideMutex());
  setAsidePath() = std::move(movedTo);
}

std::string profileFileSetAside() {
  const std::lock_guard<std::mutex> hold(setAsideMutex());
  // Returned by value, copied while the lock is still held.
  return setAsidePath();
}

}  // namespace ZR_NS
