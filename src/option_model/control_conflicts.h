// Conflicts between the panel's current choices, as the PPD's constraints
// (UIConstraints, cupsUIConstraints) define them, and how a control shows
// them: a warning icon and a tooltip naming the other option and its choice.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "option_model/control_item.h"

namespace ZR_NS {

// One control whose current choice conflicts with other options' choices.
struct ControlConflict {
  PDEControlItem* record;  // a record of the table given
  std::string choice;      // its current choice keyword
  // The other options' keywords and current choice keywords, in the
  // library's order.
  std::vector<std::pair<std::string, std::string>> others;
};

// A pop-up's item that stands in for its selection while conflicts are found:
// what a print will select in it (a Quick Color preset's item).
struct ChoiceStandIn {
  const platform::View* control;
  int32_t index;
};

}  // namespace ZR_NS
