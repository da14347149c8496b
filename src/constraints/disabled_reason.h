// Why a rule disables its target, in words: the controls whose values make
// the rule hold, named by their titles with their current values ("Unavailable
// while Color as Grayscale is on"). Taken from the rule's conditions, so it
// follows the rule table and the strings table.
#pragma once

#include <cstdint>
#include <string>

#include "option_model/control_item.h"
#include "platform/names.h"

namespace ZR_NS {

// The reason text of rule `rule` for the values in the table: every
// condition that holds, by its control's name and value; "" when none
// holds or the index lies outside the rule table.
std::string sDisabledReason(int32_t rule, const PDEControlItem* table);

}  // namespace ZR_NS
