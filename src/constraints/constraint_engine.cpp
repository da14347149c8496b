// The walk of the rule table. Every lookup is a linear walk of the control
// table with an exact comparison; the tables are small (about 60 records).
#include "constraints/constraint_engine.h"

#include <cstring>
#include <iterator>

#include "constraints/disabled_reason.h"
#include "constraints/rule_tables.h"
#include "option_model/pde_common.h"
#include "platform/ui/control_hints.h"

namespace ZR_NS {

// Null for an index outside the table and for the end entry, so callers need a single test before
// they use a rule.
const CstRule* cstRuleAt(int32_t rule) {
  if (rule < 0 || rule >= kCstRuleCount) return nullptr;
  const CstRule* r = &cstColorOption[rule];
  return r->kind == kCstRuleTableEnd ? nullptr : r;
}

// Both parts are needed: an entry with the end code but a name does not close the table.
bool bIsConditionEnd(const CstCondition& c) {
  return c.code == kCstEnd && c.identifier[0] == '\0';
}

namespace {

// The return value says whether the code is a known comparison; the outcome goes to holds, which
// stays untouched for an unknown code.
bool compare(int32_t code, int32_t v, int32_t w, bool* holds) {
  switch (code) {
    case kCstEqual:
      *holds = v == w;
      return true;
    case kCstNotEqual:
      *holds = v != w;
      return true;
    case kCstLess:
      *holds = v < w;
      return true;
    case kCstGreater:
      *holds = v > w;
      return true;
    case kCstLessEqual:
    case kCstLessEqual2:
      *holds = v <= w;
      return true;
    case kCstGreaterEqual:
    case kCstGreaterEqual2:
      *holds = v >= w;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool bConditionHolds(const CstCondition& c, const PDEControlItem* table) {
  const PDEControlItem* record = findCstControl(table, c.identifier);
  // A control absent from the table fails the condition whatever the comparison, kCstNotEqual
  // included.
  if (record == nullptr) return false;
  // The control's own value is converted to the rule table's numbering before the comparison;
  // vValueChange converts the other way.
  const int32_t value = PDECommon::commonConvertToCSTValue(
      record, PDECommon::commonGetControlValueWithSInt32(record));
  bool holds = false;
  return compare(c.code, value, c.value, &holds) && holds;
}

namespace {

void setTargetEnabled(int32_t rule, PDEControlItem* table, bool enabled) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr || r->options == nullptr) return;
  PDEControlItem* target = findCstControl(table, r->target.identifier);
  if (target == nullptr || target->control == nullptr) return;
  for (int i = 0; i < r->optionCount; ++i) {
    // The enabled state changes just for rules that carry the gray-out option; a rule that merely
    // sets a value leaves it alone, in both directions.
    if (r->options[i].code != kCstGrayOut) continue;
    target->control->setEnabled(enabled);
    // A disabled control says which values disable it; enabled, it says nothing.
    platform::setDisabledReason(target->control,
                                enabled ? std::string() : sDisabledReason(rule, table));
  }
}

}  // namespace

// Works strictly from left to right with one operand held, without precedence: an index token
// loads the operand, and the operator after it joins that to the accumulator. With results true,
// false, true and the list 1, kCstAnd, 2, kCstOr it computes (true and false) or true, which gives
// 1. Without a list the first condition alone decides.
uint8_t bEvaluateLogicList(const int32_t* logic, const bool (&results)[kCstMaxConditions]) {
  bool accumulator = results[0];
  bool operand = false;
  if (logic == nullptr) return accumulator;
  for (int i = 0; i < kCstMaxLogicTokens && logic[i] != kCstEnd; ++i) {
    const int32_t token = logic[i];
    if (token >= 0 && token < kCstFirstNonIndexToken) {
      // The index is checked against the array size, and one beyond it counts as a condition that
      // does not hold.
      operand = token < kCstMaxConditions && results[token];
    } else if (token == kCstAnd) {
      accumulator = accumulator && operand;
    } else if (token == kCstOr) {
      accumulator = accumulator || operand;
    }
  }
  return accumulator ? 1 : 0;
}

const PDEControlItem* findCstControl(const PDEControlItem* table, const char* identifier) {
  if (table == nullptr || identifier == nullptr) return nullptr;
  const size_t length = strnlen(identifier, kCstNameLength);
  // A name that fills the whole field has no terminator, and strcmp would read past it; it is
  // treated as not found, like an empty one.
  if (length == 0 || length == kCstNameLength) return nullptr;
  for (const PDEControlItem* r = table; r->kind != kKindEnd; ++r) {
    if (r->identifier != nullptr && std::strcmp(r->identifier, identifier) == 0) return r;
  }
  return nullptr;
}

PDEControlItem* findCstControl(PDEControlItem* table, const char* identifier) {
  // The cast gives back the write access that the caller's table already had.
  return const_cast<PDEControlItem*>(
      findCstControl(static_cast<const PDEControlItem*>(table), identifier));
}

uint8_t bMatchCondition(int32_t rule, const PDEControlItem* table) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr) return 0;
  // All false at the start, so conditions that are not evaluated count as not holding; a rule
  // without conditions and without a logic list does not match.
  bool results[kCstMaxConditions] = {};
  const int count = r->conditionCount < kCstMaxConditions ? r->conditionCount : kCstMaxConditions;
  for (int i = 0; i < count && r->conditions != nullptr; ++i) {
    // The end entry closes a table whose count says more than it holds.
    if (bIsConditionEnd(r->conditions[i])) break;
    results[i] = bConditionHolds(r->conditions[i], table);
  }
  return bEvaluateLogicList(r->logic, results);
}

void vValueChange(int32_t rule, PDEControlItem* table) {
  const CstRule* r = cstRuleAt(rule);
  // Rules with another change code leave the target's value as it is.
  if (r == nullptr || r->change.code != kCstSetTo) return;
  PDEControlItem* target = findCstControl(table, r->target.identifier);
  if (target == nullptr) return;
  PDECommon::commonSetControlValueWithSInt32(
      target, PDECommon::commonConvertFromCSTValue(target, r->change.value));
}

void vActOption(int32_t rule, PDEControlItem* table) {
  setTargetEnabled(rule, table, false);
}

void vActReverseOption(int32_t rule, PDEControlItem* table) {
  setTargetEnabled(rule, table, true);
}

// Rules run in table order on the live controls, so a value set by one rule is what the conditions
// of later rules read. Where several rules gray out the same target, the last of them settles its
// state, and the order of the table matters.
void vColorPresetConstraints(PDEControlItem* table) {
  if (table == nullptr) return;
  for (int32_t rule = 0;
       rule < int32_t(std::size(cstColorOption)) && cstColorOption[rule].kind != kCstRuleTableEnd;
       ++rule) {
    if (bMatchCondition(rule, table)) {
      // The value comes first, so the reason set with the graying is worked out from the table
      // after the change.
      vValueChange(rule, table);
      vActOption(rule, table);
    } else {
      vActReverseOption(rule, table);
    }
  }
}

}  // namespace ZR_NS
