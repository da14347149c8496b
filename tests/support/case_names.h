// Readable names for the cases of parameterised tests: GoogleTest takes only
// letters, digits and '_', and ctest lists exactly these names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::test {

// The text with every run of other characters turned into one '_' (none at
// either end); "empty" for a text without a letter or digit.
std::string caseName(std::string_view text);

// The name generator of a suite whose cases carry their description in the
// member `name`, `what` or the like: caseNameOf(&Case::name).
template <typename Case, typename Member>
auto caseNameOf(Member Case::*member) {
  return
      [member](const testing::TestParamInfo<Case>& info) { return caseName(info.param.*member); };
}

}  // namespace ZR_NS::test
