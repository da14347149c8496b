// The walk of the rule table. Every lookup is a linear walk of the control
// table with an exact comparison; the tables are small (about 60 records).
#include "constraints/constraint_engine.h"

#include <cstring>
#include <iterator>

#include "constraints/disabled_reason.h"
#include "option_model/pde_common.h"
#include "panel_tables/rule_tables.h"
#include "platform/ui/control_hints.h"

namespace ZR_NS {

namespace {

// The constraint values of the table's controls, by identifier.
CstValueOf valuesOf(const PDEControlItem* table) {
  // The returned function keeps the table pointer, not a copy, so it must not outlive the table.
  // Values are read at each call, so a control set by an earlier rule is seen with its new value.
  return [table](const char* identifier) -> std::optional<int32_t> {
    const PDEControlItem* record = findCstControl(table, identifier);
    if (record == nullptr) return std::nullopt;
    return PDECommon::commonConvertToCSTValue(record,
                                              PDECommon::commonGetControlValueWithSInt32(record));
  };
}

}  // namespace

bool bConditionHolds(const CstCondition& c, const PDEControlItem* table) {
  return bConditionHoldsFor(c, valuesOf(table));
}

namespace {

// Both directions share this walk, so the options that disable a target are the same ones that
// enable it again.
void setTargetEnabled(int32_t rule, PDEControlItem* table, bool enabled) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr || r->options == nullptr) return;
  PDEControlItem* target = findCstControl(table, r->target.identifier);
  if (target == nullptr || target->control == nullptr) return;
  for (int i = 0; i < r->optionCount; ++i) {
    if (r->options[i].code != kCstGrayOut) continue;
    target->control->setEnabled(enabled);
    // A disabled control says which values disable it; enabled, it says nothing.
    platform::setDisabledReason(target->control,
                                enabled ? std::string() : sDisabledReason(rule, table));
  }
}

}  // namespace

const PDEControlItem* findCstControl(const PDEControlItem* table, const char* identifier) {
  if (table == nullptr || identifier == nullptr) return nullptr;
  const size_t length = strnlen(identifier, kCstNameLength);
  // An identifier that fills its field without a zero byte is refused here, because the strcmp
  // below would read past the field's end.
  if (length == 0 || length == kCstNameLength) return nullptr;
  for (const PDEControlItem* r = table; r->kind != kKindEnd; ++r) {
    if (r->identifier != nullptr && std::strcmp(r->identifier, identifier) == 0) return r;
  }
  return nullptr;
}

PDEControlItem* findCstControl(PDEControlItem* table, const char* identifier) {
  return const_cast<PDEControlItem*>(
      findCstControl(static_cast<const PDEControlItem*>(table), identifier));
}

uint8_t bMatchCondition(int32_t rule, const PDEControlItem* table) {
  return bMatchRuleFor(rule, valuesOf(table));
}

void vValueChange(int32_t rule, PDEControlItem* table) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr || r->change.code != kCstSetTo) return;
  PDEControlItem* target = findCstControl(table, r->target.identifier);
  if (target == nullptr) return;
  // The rule holds a constraint value, so it is converted to the target's own numbering first, the
  // reverse of what valuesOf does.
  PDECommon::commonSetControlValueWithSInt32(
      target, PDECommon::commonConvertFromCSTValue(target, r->change.value));
}

void vActOption(int32_t rule, PDEControlItem* table) {
  setTargetEnabled(rule, table, false);
}

void vActReverseOption(int32_t rule, PDEControlItem* table) {
  setTargetEnabled(rule, table, true);
}

void vColorPresetConstraints(PDEControlItem* table) {
  if (table == nullptr) return;
  // Order matters: a value set by one rule is what later rules test. If two rules share a target,
  // the later one decides: when rule 2 disables it and rule 5 does not hold, rule 5 enables it
  // again.
  for (int32_t rule = 0;
       rule < int32_t(std::size(cstColorOption)) && cstColorOption[rule].kind != kCstRuleTableEnd;
       ++rule) {
    if (bMatchCondition(rule, table)) {
      // The value is set before the target is disabled, so the reason text is made from the table
      // after the change.
      vValueChange(rule, table);
      vActOption(rule, table);
    } else {
      vActReverseOption(rule, table);
    }
  }
}

}  // namespace ZR_NS
