// The walks of this test program stop at a lower hard bound than the
// product's 64 000 variables: still above every valid table the tests walk
// (3008 variables at the most), so that an endless table is cut in seconds.
// The tests of endless tables lower it further (walk_bound_for_tests.h).
#include "walk_bound_for_tests.h"

namespace ZR_NS::test {
namespace {

constexpr int32_t kTestWalkVariableBound = 8000;

const bool kBoundLowered = [] {
  setWalkVariableBound(kTestWalkVariableBound);
  return true;
}();

}  // namespace
}  // namespace ZR_NS::test
