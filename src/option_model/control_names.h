// How the panel's hints name controls and their values, in the panel's
// language: texts from the bundle's strings table.
#pragma once

#include <string>
#include <vector>

#include "option_model/control_item.h"

namespace ZR_NS {

// The bundle's text for the key; the key itself without a bundle or a
// translation.
std::string localizedText(const char* key);
// The localized format filled with the arguments ("%@", "%1$@", ...).
std::string localizedFormat(const char* key, const std::vector<std::string>& args);
// The parts joined with the localized "%1$@ and %2$@", left to right; ""
// for none.
std::string localizedList(const std::vector<std::string>& parts);

// The control's name as the summary shows it (its summary name, else its
// title), localized; "" when it has neither.
std::string controlName(const PDEControlItem* record);

// Keys of the hints' texts (English texts as keys).
inline constexpr const char* kListPairKey = "%1$@ and %2$@";
inline constexpr const char* kOptionChoiceKey = "%1$@: %2$@";
inline constexpr const char* kConflictsWithKey = "Conflicts with %@";
inline constexpr const char* kUnavailableWhileKey = "Unavailable while %@";
inline constexpr const char* kConditionOnKey = "%@ is on";
inline constexpr const char* kConditionOffKey = "%@ is off";
inline constexpr const char* kConditionChoiceKey = "%1$@ is %2$@";
// Download Manager when the application cannot be started.
inline constexpr const char* kDownloadManagerMissingKey =
    "The Download Manager application is not installed (%@), so it cannot be started.";
// Added to the reason of a control that its own value disables.
inline constexpr const char* kResetUndoesKey = "%@. Reset turns it back.";

}  // namespace ZR_NS
