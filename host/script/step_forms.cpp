/*
 * Derives the table of step forms from the usage lines, so that a step's name, word count and rest
 * flag cannot disagree with its help text. The table is built on the first call of stepForms and
 * then only read, by lookup and help alike.
 */
#include "host/script/step_forms.h"

namespace ZR_NS::host {

namespace {

constexpr std::string_view kUsages[] = {
    "view",
    "willShow",
    "restore",
    "save",
    "print",
    "hide",
    "keys",
    "summary",
    "state",
    "discovery",
    "window",
    "printer-list",
    "pane INDEX",
    "key KEY",
    "settings",
    "select OUTLET INDEX",
    "check OUTLET 0|1",
    "click OUTLET",
    "hover OUTLET",
    "type OUTLET TEXT",
    "paste OUTLET TEXT",
    "select-row OUTLET ROW",
    "toggle OUTLET ROW COLUMN",
    "choose-file PATH",
    "screenshot FILE",
    "preview FILE",
    "submit FILE",
    "sleep MS",
    "defaults",
    "reset",
};

// The words of a form that stand for the rest of the step.
constexpr std::string_view kRestWords[] = {"TEXT", "PATH", "FILE"};

// "type OUTLET TEXT" gives the name "type", 2 words and lastIsRest true, while "view" has no blank
// and gives 0 words. The views point into the usage literal, so they stay valid.
StepForm formOf(std::string_view usage) {
  StepForm form{usage.substr(0, usage.find(' ')), 0, false, usage};
  std::string_view last;
  for (size_t at = usage.find(' '); at != std::string_view::npos; at = usage.find(' ', at + 1)) {
    ++form.words;
    // For the last word find() returns npos; the length is then huge and substr cuts it at the
    // end.
    last = usage.substr(at + 1, usage.find(' ', at + 1) - at - 1);
  }
  for (std::string_view rest : kRestWords) form.lastIsRest = form.lastIsRest || last == rest;
  return form;
}

}  // namespace

const std::vector<StepForm>& stepForms() {
  static const std::vector<StepForm> forms = [] {
    std::vector<StepForm> all;
    for (std::string_view usage : kUsages) all.push_back(formOf(usage));
    return all;
  }();
  return forms;
}

const StepForm* findStepForm(std::string_view name) {
  for (const StepForm& form : stepForms()) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

std::string stepUsages() {
  std::string text;
  for (const StepForm& form : stepForms()) text += "    " + std::string(form.usage) + "\n";
  return text;
}

}  // namespace ZR_NS::host
