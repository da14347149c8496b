// The written form of every scripted step ("select OUTLET INDEX"): its
// name, how many words follow it, and whether the last of them is the rest
// of the step (TEXT, PATH, FILE: blanks included). Free of the toolkit, so
// that --help needs none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

struct StepForm {
  std::string_view name;
  size_t words;     // words after the step's name
  bool lastIsRest;  // the last word is the rest of the step
  std::string_view usage;
};

// Every step, in the order --help lists them.
const std::vector<StepForm>& stepForms();

// The form of the step of that name; null for an unknown step.
const StepForm* findStepForm(std::string_view name);

// The form of every step, one per line, indented, for --help.
std::string stepUsages();

}  // namespace ZR_NS::host
