// A shared library opened at run time (dlopen), closed with its handle.
#pragma once

#include <memory>
#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

class SharedLibrary {
 public:
  // Whether the code stays mapped once the library is closed (for code
  // others keep pointers into, as Qt into meta-objects).
  enum class Closing { Unmaps, KeepsMapped };
  // Opens the library by its file or soname, its symbols kept to itself;
  // null with the loader's reason when it cannot be opened.
  static std::unique_ptr<SharedLibrary> open(const std::string& name, std::string* error,
                                             Closing closing = Closing::Unmaps);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of the named symbol, null when the library has none.
  void* symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace ZR_NS::platform
