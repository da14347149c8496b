// One record of a control table: the control, its kind, the PPD option it
// edits, its localization keys, its rule identifier, its profile class and
// the option's PPD choices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "option_model/profile_flag.h"
#include "platform/names.h"
#include "platform/ui/widgets.h"

namespace ZR_NS {

// Kind codes; they continue the numbering of the rule codes. A record may
// carry any other number, which every operation ignores.
enum class ControlKind : int32_t {
  kKindEnd = 1032,
  kKindLabel = 1034,
  kKindPopUp = 1035,
  kKindCheckBox = 1036,
  kKindIntegerField = 1037,
  kKindPushButton = 1039,
  kKindTabView = 1040,
};
using enum ControlKind;

// One PPD choice: option keyword, default choice keyword, choice keyword,
// choice text, "ConflictTrue"/"ConflictFalse".
enum ChoiceField {
  kChoiceOption = 0,
  kChoiceDefault,
  kChoiceKeyword,
  kChoiceText,
  kChoiceConflict
};
using ChoiceEntry = std::array<std::string, 5>;
using ChoiceArray = std::vector<ChoiceEntry>;

inline constexpr const char* kConflictTrue = "ConflictTrue";
inline constexpr const char* kConflictFalse = "ConflictFalse";

struct PDEControlItem {
  platform::View* control;  // not owned; null only in the end record
  ControlKind kind;
  const char* ppdKey;       // "" when the control edits no option
  const char* title;        // localization key, or null
  const char* summaryName;  // localization key, or null
  const char* identifier;   // rule identifier, "" when none
  ProfileFlag flag;         // profile class, kFlagNone for other controls
  ChoiceArray* choices;     // owned by the record, or null
};

inline constexpr PDEControlItem kEndRecord = {nullptr, kKindEnd, "",        nullptr,
                                              nullptr, "",       kFlagNone, nullptr};

}  // namespace ZR_NS
