// A process-wide setting that a test changes for a while: set at the
// object's making, the value before put back at its end.
#pragma once

#include "platform/names.h"

namespace ZR_NS::test {

template <class T>
class ScopedSetting {
 public:
  using Getter = T (*)();
  using Setter = void (*)(T);

  ScopedSetting(Getter get, Setter set, T value) : set_(set), before_(get()) { set_(value); }
  ~ScopedSetting() { set_(before_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  Setter set_;
  T before_;
};

}  // namespace ZR_NS::test
