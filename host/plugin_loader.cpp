#include "host/plugin_loader.h"

#include <dlfcn.h>

namespace ZR_NS::host {

void LoadedPlugin::LibraryCloser::operator()(void* handle) const {
  if (handle) dlclose(handle);
}

std::unique_ptr<LoadedPlugin> LoadedPlugin::load(const std::string& bundlePath,
                                                 std::string* error) {
  std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin);
  plugin->bundle_ = platform::Bundle::open(bundlePath);
  if (!plugin->bundle_) {
    *error = "no plug-in bundle at " + bundlePath + " (Contents/Info.plist missing)";
    return nullptr;
  }
  const std::string library = plugin->bundle_->executablePath();
  if (library.empty()) {
    *error = "the bundle " + bundlePath + " names no executable";
    return nullptr;
  }
  // Qt keeps pointers into the library's meta-objects until it ends, so the
  // code stays mapped after dlclose.
  plugin->library_.reset(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!plugin->library_) {
    const char* why = dlerror();
    *error = "cannot load " + library + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto create = reinterpret_cast<platform::PDECreatePrincipalFn>(
      dlsym(plugin->library_.get(), platform::kPDECreatePrincipalSymbol));
  if (!create) {
    *error = library + " has no entry point " + platform::kPDECreatePrincipalSymbol;
    return nullptr;
  }
  platform::ValueRef info = plugin->bundle_->infoDictionary();
  platform::ValueRef className = info ? info->get(kPrincipalClassKey) : nullptr;
  if (!className || !className->isString()) {
    *error = "the bundle's Info.plist names no " + std::string(kPrincipalClassKey);
    return nullptr;
  }
  plugin->principal_.reset(create(className->stringValue().c_str()));
  if (!plugin->principal_) {
    *error = "the bundle cannot create its principal class " + className->stringValue();
    return nullptr;
  }
  plugin->principal_->initWithBundle(plugin->bundle_.get());
  return plugin;
}

LoadedPlugin::~LoadedPlugin() {
  // The principal's code lives in the library: it goes first.
  principal_.reset();
  library_.reset();
}

}  // namespace ZR_NS::host
