// The PPD's constraint lines, derived from the panel's rule table: each rule
// that grays out an option's control while other options have some choices
// becomes pairs of conflicting choices (cupsUIConstraints), resolved by
// setting the grayed-out option to its neutral choice (cupsUIResolver).
// A pair that a print from the panel's presets holds, or another client's
// dialog shows for a preset before any advanced option is touched, is no
// conflict for the panel, so a condition giving such a pair is left out, and
// said so in a comment.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS {

struct ConstraintPair {
  std::string name;  // the cupsUIConstraints name, one per rule and condition
  std::string conditionKeyword, conditionChoice;
  std::string targetKeyword, targetChoice;
  std::string resolverChoice;  // the target's neutral choice
};

struct RuleConstraints {
  int rule = 0;
  std::vector<ConstraintPair> pairs;
  std::vector<std::string> leftOut;  // why a condition of the rule gives none
};

// For every rule of the table, in order.
std::vector<RuleConstraints> ruleConstraints(ppd_file_t* ppd);

inline constexpr const char* kGeneratedBegin =
    "*% BEGIN constraints generated from the panel's rule table by zr450-9-ppd-constraints; "
    "do not edit";
inline constexpr const char* kGeneratedEnd = "*% END generated constraints";

// The generated block's lines, the marks included, each ending in "\n".
std::string constraintBlock(ppd_file_t* ppd);

// The PPD text with its generated block (the lines from the begin mark to
// the end mark) replaced by `block`; false when the text lacks the marks.
bool replaceConstraintBlock(const std::string& text, const std::string& block, std::string* result);

}  // namespace ZR_NS
