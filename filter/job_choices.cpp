/*
 * Settles a job's print options in two stages that share one keyword-to-choice map. The starting
 * map takes the job's own choices where the PPD knows them and the PPD's marked ones elsewhere.
 * The value-setting rules then change that map in place, and the preset writes over the result, so
 * on a conflict the preset wins. Each write also goes into a second map, which tells the caller
 * which options were set here and not merely carried along.
 */
#include "filter/job_choices.h"

#include <optional>

#include "panel_tables/option_bindings.h"
#include "panel_tables/preset_table.h"
#include "panel_tables/rule_logic.h"

namespace ZR_NS {

namespace {

constexpr const char* kOn = "True";
constexpr const char* kOff = "False";

// The match is exact, case included. The -1 for a missing choice matters to callers: adding one
// turns it into the rules' 0.
int choiceIndex(const ppd_option_t* option, const std::string& choice) {
  for (int i = 0; i < option->num_choices; ++i) {
    if (choice == option->choices[i].choice) return i;
  }
  return -1;
}

// A control's constraint value for the job's choice, as the panel's rules see
// the control that shows it: a pop-up's index plus one (0 for a choice it
// lacks), a check box's state.
std::optional<int32_t> constraintValue(ppd_file_t* ppd, const JobChoices& choices,
                                       const PanelOptionBinding& binding) {
  ppd_option_t* option = ppdFindOption(ppd, binding.ppdKey);
  const auto chosen = choices.find(binding.ppdKey);
  if (option == nullptr || chosen == choices.end()) return std::nullopt;
  // Any choice other than "True" counts as unchecked.
  if (binding.checkBox) return chosen->second == kOn ? 1 : 0;
  return choiceIndex(option, chosen->second) + 1;
}

// Sets the option to the choice a control value stands for, when it has one.
void setFromConstraintValue(ppd_file_t* ppd, JobChoices& choices, JobChoices& set,
                            const PanelOptionBinding& binding, int32_t value) {
  ppd_option_t* option = ppdFindOption(ppd, binding.ppdKey);
  if (option == nullptr) return;
  if (binding.checkBox) {
    choices[binding.ppdKey] = set[binding.ppdKey] = value != 0 ? kOn : kOff;
    return;
  }
  // Undoes the plus one of constraintValue: 3 picks index 2. Both 0 and 1 pick the first choice,
  // and a value past the last choice changes nothing.
  const int index = value < 1 ? 0 : value - 1;
  if (index < option->num_choices) {
    choices[binding.ppdKey] = set[binding.ppdKey] = option->choices[index].choice;
  }
}

// One pass in table order. Conditions read the live map, so a rule sees what earlier rules set,
// but an earlier rule is not tried again after a later change.
void applyValueRules(ppd_file_t* ppd, JobChoices& choices, JobChoices& set) {
  const CstValueOf valueOf = [&](const char* identifier) -> std::optional<int32_t> {
    const PanelOptionBinding* binding = bindingForIdentifier(identifier);
    if (binding == nullptr) return std::nullopt;
    return constraintValue(ppd, choices, *binding);
  };
  for (int32_t rule = 0; const CstRule* r = cstRuleAt(rule); ++rule) {
    if (r->change.code != kCstSetTo || !bMatchRuleFor(rule, valueOf)) continue;
    if (const PanelOptionBinding* target = bindingForIdentifier(r->target.identifier)) {
      setFromConstraintValue(ppd, choices, set, *target, r->change.value);
    }
  }
}

void applyPreset(ppd_file_t* ppd, JobChoices& choices, JobChoices& set) {
  const PanelOptionBinding* quickColor = bindingForOutlet("menu_QuickColor");
  const PanelOptionBinding* economy = bindingForOutlet("check_EconomyPrint");
  const std::optional<int32_t> preset = constraintValue(ppd, choices, *quickColor);
  if (!preset) return;
  // Without an economy option or choice, the preset is walked as if economy were off.
  const int16_t eco = int16_t(constraintValue(ppd, choices, *economy).value_or(0));
  walkPreset(int16_t(*preset - 1), eco, [&](const PresetRow& row, int16_t position) {
    const PanelOptionBinding* binding = bindingForOutlet(row.outlet);
    ppd_option_t* option = binding ? ppdFindOption(ppd, binding->ppdKey) : nullptr;
    if (option != nullptr && position < option->num_choices) {
      choices[binding->ppdKey] = set[binding->ppdKey] = option->choices[position].choice;
    }
  });
}

}  // namespace

JobChoices panelChoicesOf(ppd_file_t* ppd, const JobChoices& sent) {
  JobChoices choices;
  for (const PanelOptionBinding& binding : kPanelOptionBindings) {
    ppd_option_t* option = ppdFindOption(ppd, binding.ppdKey);
    if (option == nullptr) continue;
    const auto s = sent.find(binding.ppdKey);
    // A sent choice the PPD lacks is dropped in favour of the marked one.
    if (s != sent.end() && choiceIndex(option, s->second) >= 0) {
      choices[binding.ppdKey] = s->second;
    } else if (const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, binding.ppdKey)) {
      choices[binding.ppdKey] = marked->choice;
    }
  }
  return choices;
}

JobChoices finalPanelChoices(ppd_file_t* ppd, JobChoices choices, JobChoices* setByPanel) {
  JobChoices set;
  if (ppd != nullptr) {
    // The rules must come first: they may change the very options the preset is picked from.
    applyValueRules(ppd, choices, set);
    applyPreset(ppd, choices, set);
  }
  if (setByPanel != nullptr) *setByPanel = std::move(set);
  return choices;
}

}  // namespace ZR_NS
