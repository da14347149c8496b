/*
 * Wraps a dlopen handle in an object that is made only when loading succeeded, so symbol and the
 * destructor need no null check.
 */
#include "platform/os/shared_library.h"

#include <dlfcn.h>

namespace ZR_NS::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& name, std::string* error,
                                                   Closing closing) {
  const int keep = closing == Closing::KeepsMapped ? RTLD_NODELETE : 0;
  // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not at its
  // first call.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
  if (!handle) {
    const char* why = dlerror();
    *error = why ? why : "cannot open " + name;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
  dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace ZR_NS::platform
