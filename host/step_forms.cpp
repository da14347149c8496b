/*
 * Keeps the steps' forms in a constant table that lookup and help text both read. Nothing is built
 * at run time, so a pointer from findStepForm stays valid for the whole run.
 */
#include "step_forms.h"

namespace ZR_NS::host {

namespace {

// The counts are written by hand and must match the usage text: "toggle" has 3 for OUTLET ROW
// COLUMN. The flag is true where the last word is TEXT, PATH or FILE. The row order is the order
// of the help.
constexpr StepForm kStepForms[] = {
    {"view", 0, false, "view"},
    {"willShow", 0, false, "willShow"},
    {"restore", 0, false, "restore"},
    {"save", 0, false, "save"},
    {"print", 0, false, "print"},
    {"hide", 0, false, "hide"},
    {"keys", 0, false, "keys"},
    {"summary", 0, false, "summary"},
    {"state", 0, false, "state"},
    {"window", 0, false, "window"},
    {"printer-list", 0, false, "printer-list"},
    {"settings", 0, false, "settings"},
    {"select", 2, false, "select OUTLET INDEX"},
    {"check", 2, false, "check OUTLET 0|1"},
    {"click", 1, false, "click OUTLET"},
    {"hover", 1, false, "hover OUTLET"},
    {"type", 2, true, "type OUTLET TEXT"},
    {"paste", 2, true, "paste OUTLET TEXT"},
    {"select-row", 2, false, "select-row OUTLET ROW"},
    {"toggle", 3, false, "toggle OUTLET ROW COLUMN"},
    {"choose-file", 1, true, "choose-file PATH"},
    {"screenshot", 1, true, "screenshot FILE"},
    {"preview", 1, true, "preview FILE"},
    {"submit", 1, true, "submit FILE"},
    {"sleep", 1, false, "sleep MS"},
    {"defaults", 0, false, "defaults"},
    {"reset", 0, false, "reset"},
};

}  // namespace

// The name must match exactly, case included: "willshow" finds nothing.
const StepForm* findStepForm(std::string_view name) {
  for (const auto& form : kStepForms) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

std::string stepUsages() {
  std::string text;
  for (const auto& form : kStepForms) text += "    " + std::string(form.usage) + "\n";
  return text;
}

}  // namespace ZR_NS::host
