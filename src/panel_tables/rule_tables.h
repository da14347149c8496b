// The constraint rules of the panel as constant, fixed-size records: the
// condition tables, the logic lists, the option list, the rule table
// cstColorOption and the notation tables of the rule codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panel_tables/rule_codes.h"
#include "platform/names.h"

namespace ZR_NS {

inline constexpr size_t kCstNameLength = 32;   // NUL included: 31 significant characters
inline constexpr int kCstMaxConditions = 20;   // condition results of one rule
inline constexpr int kCstMaxLogicTokens = 40;  // tokens read from one logic list

// One condition; a rule's target and change entries have the same layout.
struct CstCondition {
  char identifier[kCstNameLength];  // a control-table record's identifier
  char choiceName[kCstNameLength];  // documents the value; not read
  int32_t value;                    // a constraint value
  int32_t code;                     // comparison, or kCstSetTo / kCstEnd in a change
};

struct CstOption {
  int32_t code;      // kCstGrayOut is the only one with an effect
  int32_t argument;  // not read
};

struct CstRule {
  int32_t kind;           // kCstValueChange; kCstRuleTableEnd ends the table
  int8_t conditionCount;  // entries of `conditions` that are evaluated
  const CstCondition* conditions;
  int32_t tokenCount;    // tokens before the end token; not read
  const int32_t* logic;  // logic list ending in kCstEnd
  CstCondition target;   // only its identifier is read
  CstCondition change;   // its code and value are read
  int8_t optionCount;
  const CstOption* options;
};

// Condition tables; each ends with {"", "", -1, kCstEnd}.
extern const CstCondition conditionsColorOptions_0000[2];
extern const CstCondition conditionsColorOptions_0002[3];
extern const CstCondition conditionsColorOptions_0003[3];
extern const CstCondition conditionsColorOptions_0004[3];
extern const CstCondition conditionsColorOptions_0005[3];
extern const CstCondition conditionsColorOptions_0006[2];
extern const CstCondition conditionsColorOptions_0007[3];
extern const CstCondition conditionsColorOptions_0008[3];
extern const CstCondition conditionsColorOptions_0009[3];
extern const CstCondition conditionsColorOptions_0013[3];
extern const CstCondition conditionsColorOptions_0014[2];

// Logic lists: condition 0 alone; condition 0 OR condition 1.
extern const int32_t conditions2ndColorOptions_0000[1];
extern const int32_t conditions2ndColorOptions_0001[4];

// The one option list: gray out.
extern const CstOption options_0001[1];

inline constexpr int kCstRuleCount = 20;
// The 20 rules in evaluation order, then the end record.
extern const CstRule cstColorOption[kCstRuleCount + 1];

// Notation of the codes. No operation reads these; they are the rules'
// vocabulary. Texts are blank-padded to the field size less one.
struct CstOperatorNotation {
  char text[3];
  int32_t length;  // significant characters
  int32_t code;
  int32_t operatorClass;  // 256 comparison, 1 connective, 0 other
};
struct CstOptionNotation {
  char text[11];
  int32_t length;
  int32_t code;
  int32_t optionClass;  // 1 for the options ending in "_", 0 for "/GROUT"
};
struct CstMainOperationNotation {
  char text[32];
  int32_t length;
  int32_t code;
};

extern const CstOperatorNotation strOpe2enum_sample[14];
extern const CstOptionNotation strOption2enum_Mod[6];
extern const CstMainOperationNotation strMainOpe2enum_sample[6];

}  // namespace ZR_NS
