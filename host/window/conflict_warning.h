// The conflicts between the panels' current choices, as the panels publish
// them on their views, and the warning the host gives before printing.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

// Each conflicting pair of options the views list, in the panels' language
// (null views are skipped).
std::vector<std::string> panelConflicts(const std::vector<QWidget*>& views);

// "These options conflict: A and B; C and D." ("" for none).
std::string conflictWarning(const std::vector<std::string>& pairs);

}  // namespace ZR_NS::host
