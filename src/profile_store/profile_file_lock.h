// The lock that serialises every read-modify-write of the profile list file
// among the user's print dialogs, in this process and in others: a merge of
// walked profiles and the profile window's OK each hold it from reading the
// file to writing it back, so that neither writes over what the other has
// just stored. Plain reads take no lock (a write replaces the file whole).
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "platform/os/file_lock.h"

namespace ZR_NS {

inline constexpr const char* kProfileLockSuffix = ".lock";
// How long a change waits for another dialog's change to end. Such a change
// lasts milliseconds; the bound keeps a stuck process from freezing the
// dialog.
inline constexpr std::chrono::milliseconds kProfileLockWait{1000};

// The lock file beside the profile list file; "" when the home is unknown.
std::string profileLockPath();
// Why a change was refused when its lock was not acquired.
std::string profileLockBusyText();

class ProfileFileLock {
 public:
  // Waits up to `wait` for the lock. While this process already holds it
  // (a change inside another change), the new object holds nothing more and
  // counts as acquired. Where the lock file cannot be used (it cannot be
  // made, or a folder, a link or anything but a regular file is in its
  // place) the preferences folder is locked instead; where neither can be
  // opened the object is not acquired, as when another dialog holds it. On
  // a file system that takes no locks at all it counts as acquired.
  explicit ProfileFileLock(std::chrono::milliseconds wait = kProfileLockWait);
  ~ProfileFileLock();
  ProfileFileLock(const ProfileFileLock&) = delete;
  ProfileFileLock& operator=(const ProfileFileLock&) = delete;

  // False when another dialog held the lock for the whole wait, or when the
  // change on this thread has been given up (below): the caller must then
  // leave the file alone.
  bool acquired() const { return acquired_; }

 private:
  platform::ExclusiveFileLock lock_;
  bool acquired_ = false;
};

// While one lives, the changes this thread makes to the profile list file
// are refused once *givenUp is set: the flag is read with the lock held, so a
// change either ends before whoever gives it up takes the lock, or never
// starts. The background discovery's merge runs under one.
class ProfileChangesGivenUpWhen {
 public:
  explicit ProfileChangesGivenUpWhen(const std::atomic<bool>* givenUp);
  ~ProfileChangesGivenUpWhen();
  ProfileChangesGivenUpWhen(const ProfileChangesGivenUpWhen&) = delete;
  ProfileChangesGivenUpWhen& operator=(const ProfileChangesGivenUpWhen&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

}  // namespace ZR_NS
