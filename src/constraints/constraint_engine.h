// The rule engine: runs the rules of cstColorOption over a control table,
// enabling, disabling or setting the controls that the rules name. It keeps
// no state and allocates nothing.
#pragma once

#include <cstdint>

#include "option_model/control_item.h"
#include "panel_tables/rule_logic.h"
#include "platform/names.h"

namespace ZR_NS {

// The first record before the end record (kind 1032) whose identifier is
// exactly `identifier`, or null. An empty identifier names nothing.
const PDEControlItem* findCstControl(const PDEControlItem* table, const char* identifier);
PDEControlItem* findCstControl(PDEControlItem* table, const char* identifier);

// True when the condition holds for its control's constraint value; false
// for a control the table lacks or a code that compares nothing.
bool bConditionHolds(const CstCondition& condition, const PDEControlItem* table);

// Runs every rule once, in table order, over the table: a rule that holds
// changes and disables its target, one that does not enables it. A null
// table, or one that holds none of the rules' controls, is left unchanged.
void vColorPresetConstraints(PDEControlItem* table);

// 1 when rule `rule` holds for the values in the table, otherwise 0 (also
// for an index outside the rule table). Changes nothing.
uint8_t bMatchCondition(int32_t rule, const PDEControlItem* table);

// Sets the rule's target to the rule's value when its change is "->";
// otherwise, or when the table lacks the target, changes nothing.
void vValueChange(int32_t rule, PDEControlItem* table);

// Applies the rule's options to its target (gray out: disable); a target
// missing from the table is left alone.
void vActOption(int32_t rule, PDEControlItem* table);

// Undoes the rule's options on its target (enable); a target missing from
// the table is left alone.
void vActReverseOption(int32_t rule, PDEControlItem* table);

}  // namespace ZR_NS
