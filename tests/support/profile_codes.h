// The profile store's codes in tests: fixtures take a state or location by
// name or by the number a file holds (the tables of cases use both), and
// GoogleTest prints the codes as their numbers.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/names.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

inline void PrintTo(ProfileState state, std::ostream* os) {
  *os << profileStateNumber(state);
}
inline void PrintTo(Location location, std::ostream* os) {
  *os << locationNumber(location);
}
inline void PrintTo(ListClass listClass, std::ostream* os) {
  *os << listClassNumber(listClass);
}

namespace test {

// A fixture's argument: the code itself, or the number that stands for it.
template <class Code>
struct CodeArgument {
  CodeArgument(Code c) : code(c) {}  // NOLINT(google-explicit-constructor)
  CodeArgument(int32_t number)       // NOLINT(google-explicit-constructor)
      : code(static_cast<Code>(number)) {}
  Code code;
};
using StateArgument = CodeArgument<ProfileState>;
using LocationArgument = CodeArgument<Location>;

}  // namespace test
}  // namespace ZR_NS
