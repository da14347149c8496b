// Readable names for the cases of parameterised tests: GoogleTest takes only
// letters, digits and '_', and ctest lists exactly these names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/names.h"
#include "profile_store/profile_list.h"

namespace ZR_NS::test {

// The text with every run of other characters turned into one '_' (none at
// either end); "empty" for a text without a letter or digit.
std::string caseName(std::string_view text);

// A name that spells out a literal input: letters and digits kept, every
// other character named ("dot", "slash", "space", "xC3" for a byte beyond
// ASCII), all joined by '_'; "empty" for "". Unlike caseName, texts that
// differ only in their punctuation get different names.
std::string spelledCaseName(std::string_view text);

// "3", "minus_1": a number as a name part.
std::string numberName(long long value);

// "found_shown", "unconfirmed_hidden": a profile's in-menu state as a name
// part ("state_N" for a code outside the states).
std::string stateName(ProfileState state);

// The name generator of a suite whose cases carry their description in the
// member `name`, `what` or the like: caseNameOf(&Case::name).
template <typename Case, typename Member>
auto caseNameOf(Member Case::*member) {
  return
      [member](const testing::TestParamInfo<Case>& info) { return caseName(info.param.*member); };
}

}  // namespace ZR_NS::test
