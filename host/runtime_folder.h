// The per-user runtime folder Qt wants (XDG_RUNTIME_DIR): when the session
// has none, the process gets a private one of its own for its lifetime, so
// that Qt neither warns nor falls back to a shared place.
#pragma once

#include <memory>
#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

class PrivateRuntimeFolder {
 public:
  // Removes the folders of this user's earlier processes that are gone
  // (killed, or ended without their destructors). Then makes a fresh
  // folder (mode 0700) under the temporary folder and points
  // XDG_RUNTIME_DIR at it when the variable is unset or empty; does nothing
  // more otherwise, or when no folder can be made. While the folder lives, a
  // SIGTERM, SIGINT or SIGHUP removes it and then ends the process by that
  // signal, as it would have ended without the folder; a signal the process
  // was started ignoring (nohup) stays ignored.
  PrivateRuntimeFolder();
  // Removes the folder it made, with whatever was put into it.
  ~PrivateRuntimeFolder();
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

  // The folder made, or "" when the session's own was kept.
  const std::string& path() const { return path_; }

 private:
  class SignalWatch;

  std::string path_;
  // The folder held locked for the process's life: a later start that can
  // take the lock of a folder knows that its process is gone.
  int ownerLock_ = -1;
  std::unique_ptr<SignalWatch> watch_;
};

}  // namespace ZR_NS::host
