// The rule codes. One numbering from 1001: the operators, connectives and
// end marks of the rule tables, the rule kinds and the options. The control
// kinds (1032 onwards, option_model/control_item.h) continue it.
#pragma once

#include <cstdint>

#include "platform/names.h"

namespace ZR_NS {

enum : int32_t {
  kCstOpenParen = 1001,      // "(" skipped by the evaluator
  kCstCloseParen = 1002,     // ")" skipped by the evaluator
  kCstAnd = 1003,            // "&"
  kCstOr = 1004,             // "|"
  kCstEqual = 1005,          // "="
  kCstNotEqual = 1006,       // "!="
  kCstSetTo = 1007,          // "->" change the target to the value
  kCstLess = 1009,           // "<"
  kCstGreater = 1010,        // ">"
  kCstLessEqual = 1011,      // "=<"
  kCstLessEqual2 = 1012,     // "<="
  kCstGreaterEqual = 1013,   // ">="
  kCstGreaterEqual2 = 1014,  // "=>"
  kCstEnd = 1017,            // end of a condition table or logic list; no change
  kCstOperatorTableEnd = 1018,
  kCstRuleTableEnd = 1019,
  kCstAbstractionCondition = 1020,
  kCstAbstractionTarget = 1021,
  kCstValueChange = 1022,  // "VRCHG" kind of every rule
  kCstDpico = 1023,
  kCstHint = 1024,
  kCstMainOperationTableEnd = 1025,
  kCstGrayOut = 1027,  // "/GROUT" disable the target
  kCstChangeMessage = 1028,
  kCstErrorMessage = 1029,
  kCstToolTip = 1030,
  kCstHintOption = 1031,
  kCstOptionTableEnd = 1032,
};

// Logic-list tokens below this are indexes of condition results.
inline constexpr int32_t kCstFirstNonIndexToken = 1000;

}  // namespace ZR_NS
