#include "host/plugin_loader.h"

namespace ZR_NS::host {

std::unique_ptr<LoadedPlugin> LoadedPlugin::load(const std::string& bundlePath,
                                                 std::string* error) {
  std::unique_ptr<LoadedPlugin> plugin = open(bundlePath, error);
  if (!plugin || !plugin->finishLoading(error)) return nullptr;
  return plugin;
}

std::unique_ptr<LoadedPlugin> LoadedPlugin::open(const std::string& bundlePath,
                                                 std::string* error) {
  std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin);
  plugin->bundle_ = platform::Bundle::open(bundlePath);
  if (!plugin->bundle_) {
    *error = "no plug-in bundle at " + bundlePath + " (Contents/Info.plist missing)";
    return nullptr;
  }
  plugin->libraryPath_ = plugin->bundle_->executablePath();
  if (plugin->libraryPath_.empty()) {
    *error = "the bundle " + bundlePath + " names no executable";
    return nullptr;
  }
  return plugin;
}

void LoadedPlugin::link() {
  // Qt keeps pointers into the library's meta-objects until it ends, so the
  // code stays mapped after dlclose.
  library_ = platform::SharedLibrary::open(libraryPath_, &linkError_,
                                           platform::SharedLibrary::Closing::KeepsMapped);
  linked_ = true;
}

void LoadedPlugin::startLinking() {
  if (linked_ || linking_.joinable()) return;
  // Only the dynamic linker runs there: the library's static constructors
  // make no Qt object, and the principal is made on the caller's thread.
  linking_ = std::thread([this] { link(); });
}

bool LoadedPlugin::finishLoading(std::string* error) {
  if (linking_.joinable()) linking_.join();
  if (!linked_) link();
  if (!library_) {
    *error = "cannot load " + libraryPath_ + ": " + linkError_;
    return false;
  }
  auto create = reinterpret_cast<platform::PDECreatePrincipalFn>(
      library_->symbol(platform::kPDECreatePrincipalSymbol));
  if (!create) {
    *error = libraryPath_ + " has no entry point " + platform::kPDECreatePrincipalSymbol;
    return false;
  }
  platform::ValueRef info = bundle_->infoDictionary();
  platform::ValueRef className = info ? info->get(kPrincipalClassKey) : nullptr;
  if (!className || !className->isString()) {
    *error = "the bundle's Info.plist names no " + std::string(kPrincipalClassKey);
    return false;
  }
  principal_.reset(create(className->stringValue().c_str()));
  if (!principal_) {
    *error = "the bundle cannot create its principal class " + className->stringValue();
    return false;
  }
  principal_->initWithBundle(bundle_.get());
  return true;
}

LoadedPlugin::~LoadedPlugin() {
  if (linking_.joinable()) linking_.join();
  // The principal's code lives in the library: it goes first.
  principal_.reset();
  library_.reset();
}

}  // namespace ZR_NS::host
