// Advisory whole-file locks (flock) that cooperating processes take around
// their changes to a shared file. A lock belongs to the open file, so it
// goes when the object goes, also when the process ends.
#pragma once

#include <string>

#include "platform/names.h"
#include "platform/os/files.h"

namespace ZR_NS::platform {

class ExclusiveFileLock {
 public:
  enum class Outcome {
    Held,         // this object holds the lock
    Busy,         // another open file holds it; nothing is held
    Unavailable,  // the file cannot be opened (or created); nothing is held
    Unsupported,  // opened, but its file system takes no locks; nothing is held
  };

  // Tries once, without waiting, on a regular file only. With create set,
  // a missing file is made (mode 0664 less the user's file-creation mask) and a symbolic link
  // is never followed; a file this user may not write is locked through a
  // read-only descriptor. Otherwise only an existing file is opened, for
  // reading.
  static ExclusiveFileLock tryLock(const std::string& path, bool create);
  // The same on a folder, which no rename of a file inside replaces.
  static ExclusiveFileLock tryLockFolder(const std::string& path);

  ExclusiveFileLock() = default;
  ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
  ExclusiveFileLock& operator=(ExclusiveFileLock&& other) noexcept;

  Outcome outcome() const { return outcome_; }
  bool held() const { return outcome_ == Outcome::Held; }

 private:
  static ExclusiveFileLock lockOpened(FileDescriptor fd, bool folder);

  FileDescriptor fd_;
  Outcome outcome_ = Outcome::Unavailable;
};

}  // namespace ZR_NS::platform
