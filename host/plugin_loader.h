// Loading a plug-in bundle: its library opened with dlopen, the principal
// object of the class its Info.plist names, initialised with the bundle.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/os/shared_library.h"
#include "platform/pde_host.h"
#include "platform/ui/bundle.h"

namespace ZR_NS::host {

// Info.plist key naming the principal class.
inline constexpr const char* kPrincipalClassKey = "NSPrincipalClass";

class LoadedPlugin {
 public:
  // Opens the bundle, its library and its principal (initWithBundle: sent);
  // null with a message in *error when any of them is missing.
  static std::unique_ptr<LoadedPlugin> load(const std::string& bundlePath, std::string* error);
  // The same in steps, so that the caller can build what needs no plug-in
  // while the library is linked (its dlopen weighs as much as the window
  // part's own start). open: the bundle only; null with a message in *error
  // when it is missing or names no executable.
  static std::unique_ptr<LoadedPlugin> open(const std::string& bundlePath, std::string* error);
  // Starts opening the library on a thread of its own, which only links it.
  // The caller's thread should not need the dynamic linker's lock meanwhile
  // (a first thread_local with a destructor, a dlopen), or it waits.
  void startLinking();
  // Waits for the library (or opens it here when startLinking was not
  // called), then creates the principal (initWithBundle: sent) on this
  // thread; false with a message in *error when either is missing.
  bool finishLoading(std::string* error);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  platform::PDEPlugInPrincipal* principal() const { return principal_.get(); }
  platform::Bundle* bundle() const { return bundle_.get(); }

 private:
  LoadedPlugin() = default;
  std::unique_ptr<platform::Bundle> bundle_;
  // Declared before the principal so the library is closed after it goes.
  std::unique_ptr<platform::SharedLibrary> library_;
  std::unique_ptr<platform::PDEPlugInPrincipal> principal_;
  std::string libraryPath_;
  std::string linkError_;  // the loader's reason, when the linking failed
  bool linked_ = false;    // set by link(), read after the join
  std::thread linking_;    // opens library_; joined by finishLoading
  void link();
};

}  // namespace ZR_NS::host
