// The forms of the scripted steps: each step's name, the words after it and
// its usage line. Free of Qt, so that the launcher's --help lists them
// without loading the window part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::host {

struct StepForm {
  std::string_view name;
  size_t words;     // words after the step's name
  bool lastIsRest;  // the last word is the rest of the step, blanks included
  std::string_view usage;
};

// The form of the step of that name, or null for no step.
const StepForm* findStepForm(std::string_view name);

// The form of every step, one per line ("select OUTLET INDEX"), for --help.
std::string stepUsages();

}  // namespace ZR_NS::host
