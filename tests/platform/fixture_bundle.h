// A bundle folder of the tests' own: an Info.plist and the layout fixtures
// (tests/fixtures/layouts, with their <language>.lproj folders) as its
// resources.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

inline constexpr const char* kFixtureExecutable = "libFixture.so";

// Makes a fresh bundle folder under the throwaway home and answers its path.
std::string makeFixtureBundle();

}  // namespace ZR_NS::test
