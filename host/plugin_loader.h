// Loading a plug-in bundle: its library opened with dlopen, the principal
// object of the class its Info.plist names, initialised with the bundle.
#pragma once

#include <memory>
#include <string>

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
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  platform::PDEPlugInPrincipal* principal() const { return principal_.get(); }
  platform::Bundle* bundle() const { return bundle_.get(); }

 private:
  LoadedPlugin() = default;
  struct LibraryCloser {
    void operator()(void* handle) const;
  };
  std::unique_ptr<platform::Bundle> bundle_;
  // Declared before the principal so the library is closed after it goes.
  std::unique_ptr<void, LibraryCloser> library_;
  std::unique_ptr<platform::PDEPlugInPrincipal> principal_;
};

}  // namespace ZR_NS::host
