// The reading of the rule table that needs no control: a rule by index, the
// comparisons of its conditions and the combining of their results. The
// panel's engine reads its controls through it, the CUPS filter a job's
// choices.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "panel_tables/rule_tables.h"
#include "platform/names.h"

namespace ZR_NS {

// The rule of that index, or null outside the rule table.
const CstRule* cstRuleAt(int32_t rule);
// True for the entry that ends a condition table.
bool bIsConditionEnd(const CstCondition& condition);

// Compares v with w by a condition's code; false for a code that compares
// nothing (then `holds` is left alone).
bool bCompareCstValues(int32_t code, int32_t v, int32_t w, bool* holds);

// Combines condition results by a logic list: starts from result 0, reads at
// most 40 tokens up to the end token; an index token picks the operand, "&"
// and "|" combine it, other tokens are skipped, an index of 20 or more reads
// as false. A null list answers result 0.
uint8_t bEvaluateLogicList(const int32_t* logic, const bool (&results)[kCstMaxConditions]);

// The constraint value of what an identifier names (a pop-up's index plus
// one, a check box's state), or nothing when it names nothing.
using CstValueOf = std::function<std::optional<int32_t>(const char* identifier)>;

// True when the condition holds for the value of what it names.
bool bConditionHoldsFor(const CstCondition& condition, const CstValueOf& valueOf);
// 1 when rule `rule` holds for the values, otherwise 0 (also for an index
// outside the rule table).
uint8_t bMatchRuleFor(int32_t rule, const CstValueOf& valueOf);

}  // namespace ZR_NS
