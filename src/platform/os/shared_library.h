// A shared library opened at run time (dlopen), closed with its handle.
#pragma once

#include <memory>
#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

class SharedLibrary {
 public:
  // Opens the library by its file or soname, its symbols kept to itself;
  // null with the loader's reason when it cannot be opened.
  static std::unique_ptr<SharedLibrary> open(const std::string& name, std::string* error);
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
