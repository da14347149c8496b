// Literals of the option model: the check-box choice keywords, the stored
// texts that count as on, the tab label keys and the product name.
#pragma once

#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

// Choice keywords of the check-box options.
inline constexpr const char* kChoiceTrue = "True";
inline constexpr const char* kChoiceFalse = "False";

// Stored check-box values that count as on.
inline constexpr std::string_view kStoredOnValues[] = {"True", "TRUE", "true"};

// Localization keys of the advanced face's tab labels, by position.
inline constexpr const char* kTabLabelKeys[] = {"Image", "Text", "Graphics", "Simulation"};

// The key of the model dictionary in the print settings.
inline constexpr const char* kPPDProductName = "ZR450-9Mono";

}  // namespace ZR_NS
