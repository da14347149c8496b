/*
 * Turns the conditions of one rule that hold at the moment into a localized sentence.
 * sDisabledReason() walks the rule's condition table, has the engine test the entries against the
 * control table and passes the records of the holding ones to conditionText(). The texts are then
 * joined into one reason. Nothing is kept between calls.
 */
#include "constraints/disabled_reason.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "constraints/constraint_engine.h"
#include "option_model/control_names.h"
#include "option_model/record_controls.h"

namespace ZR_NS {

namespace {

// "Edge Type is Off", "Color as Grayscale is on".
std::string conditionText(const PDEControlItem& record) {
  const std::string name = controlName(&record);
  if (const platform::CheckBox* box = checkBoxOf(&record)) {
    return localizedFormat(box->intValue() != 0 ? kConditionOnKey : kConditionOffKey, {name});
  }
  if (const platform::PopUpButton* popUp = popUpOf(&record)) {
    return localizedFormat(kConditionChoiceKey,
                           {name, popUp->itemTitleAtIndex(popUp->indexOfSelectedItem())});
  }
  // Neither a check box nor a pop-up: the title alone stands for the condition.
  return name;
}

}  // namespace

std::string sDisabledReason(int32_t rule, const PDEControlItem* table) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr) return {};
  std::vector<std::string> parts;
  // A control that disables itself can only be undone by Reset.
  bool disablesItself = false;
  const int count = std::min<int>(r->conditionCount, kCstMaxConditions);
  for (int i = 0; i < count && r->conditions != nullptr; ++i) {
    const CstCondition& c = r->conditions[i];
    if (bIsConditionEnd(c)) break;
    if (!bConditionHolds(c, table)) continue;
    if (std::strcmp(c.identifier, r->target.identifier) == 0) {
      disablesItself = true;
    }
    // bConditionHolds() is false for a control the table lacks, so this lookup finds a record and
    // may be dereferenced.
    std::string part = conditionText(*findCstControl(table, c.identifier));
    // Two conditions that give the same text are listed once.
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
  }
  if (parts.empty()) return {};
  const std::string reason = localizedFormat(kUnavailableWhileKey, {localizedList(parts)});
  return disablesItself ? localizedFormat(kResetUndoesKey, {reason}) : reason;
}

}  // namespace ZR_NS
