// The walk's hard bound as this test program sets it: lowered for the whole
// program (walk_bound_for_tests.cpp), and lower still for a test whose
// table never ends, so that the cut comes after fewer answers.
#pragma once

#include <cstdint>

#include "profile_store/mib_walk.h"
#include "support/scoped_setting.h"

namespace ZR_NS::test {

// For tables that never end or go round: a walk of them is cut at any
// bound, and this one is still past row 500 of the first column.
inline constexpr int32_t kEndlessTableWalkVariableBound = 1200;

// The bound for the object's life.
class ScopedWalkVariableBound : public ScopedSetting<int32_t> {
 public:
  explicit ScopedWalkVariableBound(int32_t variables)
      : ScopedSetting(walkVariableBound, setWalkVariableBound, variables) {}
};

}  // namespace ZR_NS::test
