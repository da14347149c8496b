/*
 * Decides whether a rule of cstColorOption holds without touching a control, since the caller
 * supplies the values through a callback. bMatchRuleFor tests each condition into an array of
 * results, and the rule's logic list then combines that array into 0 or 1.
 */
#include "panel_tables/rule_logic.h"

namespace ZR_NS {

const CstRule* cstRuleAt(int32_t rule) {
  if (rule < 0 || rule >= kCstRuleCount) return nullptr;
  const CstRule* r = &cstColorOption[rule];
  return r->kind == kCstRuleTableEnd ? nullptr : r;
}

bool bIsConditionEnd(const CstCondition& c) {
  return c.code == kCstEnd && c.identifier[0] == '\0';
}

bool bCompareCstValues(int32_t code, int32_t v, int32_t w, bool* holds) {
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

// Works strictly left to right, without precedence or grouping: an index only loads the operand,
// and the connective after it applies that operand to the accumulator.
uint8_t bEvaluateLogicList(const int32_t* logic, const bool (&results)[kCstMaxConditions]) {
  bool accumulator = results[0];
  bool operand = false;
  if (logic == nullptr) return accumulator;
  for (int i = 0; i < kCstMaxLogicTokens && logic[i] != kCstEnd; ++i) {
    const int32_t token = logic[i];
    if (token >= 0 && token < kCstFirstNonIndexToken) {
      operand = token < kCstMaxConditions && results[token];
    } else if (token == kCstAnd) {
      accumulator = accumulator && operand;
    } else if (token == kCstOr) {
      accumulator = accumulator || operand;
    }
  }
  return accumulator ? 1 : 0;
}

bool bConditionHoldsFor(const CstCondition& c, const CstValueOf& valueOf) {
  const std::optional<int32_t> value = valueOf(c.identifier);
  // A name without a value fails its condition whatever the comparison, so even "!=" is false
  // then.
  if (!value) return false;
  bool holds = false;
  return bCompareCstValues(c.code, *value, c.value, &holds) && holds;
}

uint8_t bMatchRuleFor(int32_t rule, const CstValueOf& valueOf) {
  const CstRule* r = cstRuleAt(rule);
  if (r == nullptr) return 0;
  // Conditions that are not reached stay false, which lets a logic list name a result the rule
  // does not fill.
  bool results[kCstMaxConditions] = {};
  // Keeps the loop inside the results array when a rule's count exceeds it.
  const int count = r->conditionCount < kCstMaxConditions ? r->conditionCount : kCstMaxConditions;
  for (int i = 0; i < count && r->conditions != nullptr; ++i) {
    // The end entry closes a table whose count says more than it holds.
    if (bIsConditionEnd(r->conditions[i])) break;
    results[i] = bConditionHoldsFor(r->conditions[i], valueOf);
  }
  return bEvaluateLogicList(r->logic, results);
}

}  // namespace ZR_NS
