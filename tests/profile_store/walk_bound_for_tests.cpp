// The walks of this test program stop at a lower hard bound than the
// product's 64 000 variables: still above every valid table the tests walk
// (3008 variables at the most), so that an endless table is cut in seconds.
#include "profile_store/mib_walk.h"

namespace ZR_NS::test {
namespace {

constexpr int32_t kTestWalkVariableBound = 8000;

const bool kBoundLowered = [] {
  setWalkVariableBound(kTestWalkVariableBound);
  return true;
}();

}  // namespace
}  // namespace ZR_NS::test
