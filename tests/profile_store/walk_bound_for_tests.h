// The walk's hard bound as this test program sets it: lowered for the whole
// program (walk_bound_for_tests.cpp), and lower still for a test whose
// table never ends, so that the cut comes after a few seconds' worth of
// answers less.
#pragma once

#include <cstdint>

#include "profile_store/mib_walk.h"

namespace ZR_NS::test {

// For tables that never end or go round: a walk of them is cut at any
// bound, and this one is still past row 500 of the first column.
inline constexpr int32_t kEndlessTableWalkVariableBound = 1200;

// Sets the bound for the object's life and puts back the one before.
class ScopedWalkVariableBound {
 public:
  explicit ScopedWalkVariableBound(int32_t variables) : before_(walkVariableBound()) {
    setWalkVariableBound(variables);
  }
  ~ScopedWalkVariableBound() { setWalkVariableBound(before_); }
  ScopedWalkVariableBound(const ScopedWalkVariableBound&) = delete;
  ScopedWalkVariableBound& operator=(const ScopedWalkVariableBound&) = delete;

 private:
  int32_t before_;
};

}  // namespace ZR_NS::test
