// Literals of the option model: the check-box choice keywords, the profile
// pop-ups' markers, the stored texts that count as on, the tab label keys and
// the product name.
#pragma once

#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

// Choice keywords of the check-box options.
inline constexpr const char* kChoiceTrue = "True";
inline constexpr const char* kChoiceFalse = "False";

// The marker stored under "<option>Custom" of a profile pop-up: a stored
// profile after the PPD's choices is chosen, or one of the PPD's choices.
inline constexpr const char* kCustomMarkerTrue = "True";
inline constexpr const char* kCustomMarkerFalse = "False";

// Stored check-box values that count as on.
inline constexpr std::string_view kStoredOnValues[] = {"True", "TRUE", "true"};

// Localization keys of the advanced face's tab labels, by position.
inline constexpr const char* kTabLabelKeys[] = {"Image", "Text", "Graphics", "Simulation"};

// The key of the model dictionary in the print settings.
inline constexpr const char* kPPDProductName = "ZR450-9Mono";

}  // namespace ZR_NS
