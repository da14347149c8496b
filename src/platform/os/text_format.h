// Filling the placeholders of a localized text: "%@" takes the next
// argument, "%1$@" ... "%9$@" the argument of that position (so that a
// translation may reorder them), "%%" is a percent sign. A placeholder
// without its argument becomes empty; other text is kept as it is.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::platform {

std::string formatText(const std::string& format, const std::vector<std::string>& args);

}  // namespace ZR_NS::platform
