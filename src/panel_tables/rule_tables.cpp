// The rule data. Rule order matters: the engine makes one pass in table
// order, so rule 19 (which checks "Color as Grayscale") comes after the rules
// that read the check box.
#include "panel_tables/rule_tables.h"

namespace ZR_NS {

namespace {

// Identifiers of the control-table records the rules address.
constexpr char kColorAsGray[] = "ColorAsGrayCheckBox";
constexpr char kEconoMode[] = "EconoModeCheckBox";
constexpr char kEdgeType[] = "EdgeTypePopup";
constexpr char kQuickColor[] = "QuickColorPopup";

// bIsConditionEnd needs both the empty identifier and kCstEnd, so this entry closes a condition
// table even where the rule's count runs past it.
constexpr CstCondition kEndCondition = {"", "", -1, kCstEnd};

// A change entry without the identifier, which repeats the target's.
struct Change {
  const char* choiceName;
  int32_t value;
  int32_t code;
};
// The default for rules that only gray out their target; kCstEnd as the code means no value is
// set.
constexpr Change kNoChange = {"", -1, kCstEnd};

// Builds a condition, target or change entry at compile time by copying the names into the fixed
// character fields of CstCondition.
template <size_t N>
constexpr CstCondition entry(const char (&identifier)[N], const char* choiceName, int32_t value,
                             int32_t code) {
  // N counts the terminating null, so an identifier that passes has room for its terminator too.
  static_assert(N <= kCstNameLength, "identifier longer than its field");
  CstCondition c{};
  for (size_t i = 0; i < N; ++i) c.identifier[i] = identifier[i];
  // Unlike the identifier, a choice name that is too long is cut rather than rejected. The last
  // character stays null because the entry starts out zeroed.
  for (size_t i = 0; choiceName[i] != '\0' && i + 1 < kCstNameLength; ++i) {
    c.choiceName[i] = choiceName[i];
  }
  c.value = value;
  c.code = code;
  return c;
}

// Every rule of the table: kind VRCHG, gray out its target while it holds.
template <size_t N>
constexpr CstRule grayOut(const CstCondition* conditions, int8_t conditionCount,
                          const int32_t* logic, int32_t tokenCount, const char (&target)[N],
                          Change change = kNoChange) {
  // The target and the change both carry the same identifier, so a rule acts on a single control.
  // conditionCount leaves out the end entry and tokenCount leaves out kCstEnd; the evaluator stops
  // at the end mark and does not read tokenCount.
  return CstRule{kCstValueChange,
                 conditionCount,
                 conditions,
                 tokenCount,
                 logic,
                 entry(target, "", 0, 0),
                 entry(target, change.choiceName, change.value, change.code),
                 1,
                 options_0001};
}

// A check box is compared by its state, so 1 is checked.
constexpr CstCondition kGrayChecked = entry(kColorAsGray, "Checked", 1, kCstEqual);
// A pop-up is compared by its index plus one, so 1 means its first item, here "Off". The choice
// name plays no part in the comparison; only the number counts.
constexpr CstCondition kEdgeOff = entry(kEdgeType, "Off", 1, kCstEqual);

}  // namespace

constexpr CstCondition conditionsColorOptions_0000[2] = {kGrayChecked, kEndCondition};
constexpr CstCondition conditionsColorOptions_0002[3] = {
    kGrayChecked, entry("ImageRGBSourcePopup", "None", 1, kCstEqual), kEndCondition};
constexpr CstCondition conditionsColorOptions_0003[3] = {
    kGrayChecked, entry("TextRGBSourcePopup", "None", 1, kCstEqual), kEndCondition};
constexpr CstCondition conditionsColorOptions_0004[3] = {
    kGrayChecked, entry("GraphicsRGBSourcePopup", "None", 1, kCstEqual), kEndCondition};
constexpr CstCondition conditionsColorOptions_0005[3] = {
    kGrayChecked, entry("SimulationSourcePopup", "None", 1, kCstEqual), kEndCondition};
// Custom is item 3 and therefore value 4. Presets 0 to 2 give 1 to 3, so the condition holds for
// them and rule 0 grays out the button to the advanced options.
constexpr CstCondition conditionsColorOptions_0006[2] = {
    entry(kQuickColor, "Custom", 4, kCstNotEqual), kEndCondition};
// Holds for each destination profile but the first: item 2 gives value 3, which differs from 1, so
// rule 3 grays out the gray treatment even when grayscale is unchecked.
constexpr CstCondition conditionsColorOptions_0007[3] = {
    kGrayChecked, entry("ImageDestinationProfilePopup", "Auto", 1, kCstNotEqual), kEndCondition};
constexpr CstCondition conditionsColorOptions_0008[3] = {
    kGrayChecked, entry("TextDestinationProfilePopup", "Auto", 1, kCstNotEqual), kEndCondition};
constexpr CstCondition conditionsColorOptions_0009[3] = {
    kGrayChecked, entry("GraphicsDestinationProfilePopup", "Auto", 1, kCstNotEqual), kEndCondition};
// Shared by rules 16 and 18: economy print or an edge type of "Off" is enough to gray out edge
// enhancement for images and graphics. Text uses the next table, which leaves economy print out.
constexpr CstCondition conditionsColorOptions_0013[3] = {entry(kEconoMode, "Checked", 1, kCstEqual),
                                                         kEdgeOff, kEndCondition};
constexpr CstCondition conditionsColorOptions_0014[2] = {kEdgeOff, kEndCondition};

// With the end mark first there is nothing to combine, so the answer is result 0, the rule's one
// condition.
constexpr int32_t conditions2ndColorOptions_0000[1] = {kCstEnd};
// Result 0 or result 1. The accumulator starts as result 0, token 0 loads that same result as
// operand, token 1 replaces it with result 1, and kCstOr joins it in. With results false and true,
// the accumulator goes from false to true.
constexpr int32_t conditions2ndColorOptions_0001[4] = {0, 1, kCstOr, kCstEnd};

// The single option each rule carries; grayOut passes a count of 1 with it, so the two must change
// together.
constexpr CstOption options_0001[1] = {{kCstGrayOut, 0}};

namespace {
constexpr const int32_t* kL0 = conditions2ndColorOptions_0000;
constexpr const int32_t* kL1 = conditions2ndColorOptions_0001;
}  // namespace

// The position in this table is the index that cstRuleAt takes, so inserting a rule renumbers
// those after it. The closing row has no conditions or target, and cstRuleAt answers null for its
// kind. Rules that share a condition table change together: conditionsColorOptions_0000 alone
// serves rules 1, 4, 5, 8, 9, 12, 13 and 19.
constexpr CstRule cstColorOption[kCstRuleCount + 1] = {
    /* 0 */ grayOut(conditionsColorOptions_0006, 1, kL0, 0, "GoToAdvancedOptionsButton"),
    /* 1 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "ImageRGBSourcePopup"),
    /* 2 */ grayOut(conditionsColorOptions_0002, 2, kL1, 3, "ImageRenderIntentPopup"),
    /* 3 */ grayOut(conditionsColorOptions_0007, 2, kL1, 3, "ImageGrayTreatmentPopup"),
    /* 4 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "ImageDestinationProfilePopup"),
    /* 5 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "TextRGBSourcePopup"),
    /* 6 */ grayOut(conditionsColorOptions_0003, 2, kL1, 3, "TextRenderIntentPopup"),
    /* 7 */ grayOut(conditionsColorOptions_0008, 2, kL1, 3, "TextGrayTreatmentPopup"),
    /* 8 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "TextDestinationProfilePopup"),
    /* 9 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "GraphicsRGBSourcePopup"),
    /* 10 */ grayOut(conditionsColorOptions_0004, 2, kL1, 3, "GraphicsRenderIntentPopup"),
    /* 11 */ grayOut(conditionsColorOptions_0009, 2, kL1, 3, "GraphicsGrayTreatmentPopup"),
    /* 12 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "GraphicsDestinationProfilePopup"),
    /* 13 */ grayOut(conditionsColorOptions_0000, 1, kL0, 0, "SimulationSourcePopup"),
    /* 14 */ grayOut(conditionsColorOptions_0005, 2, kL1, 3, "SimulationRenderIntentPopup"),
    /* 15 */ grayOut(conditionsColorOptions_0005, 2, kL1, 3, "SimulationGrayTreatmentPopup"),
    /* 16 */ grayOut(conditionsColorOptions_0013, 2, kL1, 3, "ImageEdgeEnhancePopup"),
    // A one-condition rule on L1: the unset second result reads as false.
    /* 17 */
    grayOut(conditionsColorOptions_0014, 1, kL1, 0, "TextEdgeEnhancePopup", {"", 0, kCstEnd}),
    /* 18 */ grayOut(conditionsColorOptions_0013, 2, kL1, 3, "GraphicsEdgeEnhancePopup"),
    /* 19 */
    grayOut(conditionsColorOptions_0000, 1, kL0, 0, kColorAsGray, {"Checked", 1, kCstSetTo}),
    CstRule{kCstRuleTableEnd, 0, nullptr, 0, nullptr, {}, {}, 0, nullptr},
};

// The number after each notation is its length without the padding space. Two-character notations
// stand first, so a search from the top by that length meets "<=" before "<" and "=>" before "=".
// The row of length 0 ends the table.
constexpr CstOperatorNotation strOpe2enum_sample[14] = {
    {"=<", 2, kCstLessEqual, 256},
    {"<=", 2, kCstLessEqual2, 256},
    {">=", 2, kCstGreaterEqual, 256},
    {"=>", 2, kCstGreaterEqual2, 256},
    {"!=", 2, kCstNotEqual, 256},
    {"->", 2, kCstSetTo, 0},
    {"( ", 1, kCstOpenParen, 0},
    {") ", 1, kCstCloseParen, 0},
    {"& ", 1, kCstAnd, 1},
    {"| ", 1, kCstOr, 1},
    {"= ", 1, kCstEqual, 256},
    {"< ", 1, kCstLess, 256},
    {"> ", 1, kCstGreater, 256},
    {"  ", 0, kCstOperatorTableEnd, 0},
};

// The lengths again leave out the padding: "/ERMSG_" counts 7 and "/GROUT" 6. The notations that
// end in an underscore have 1 in the last column, while "/GROUT" has 0.
constexpr CstOptionNotation strOption2enum_Mod[6] = {
    {"/ERMSG_   ", 7, kCstErrorMessage, 1}, {"/CHMSG_   ", 7, kCstChangeMessage, 1},
    {"/TOOLC_   ", 7, kCstToolTip, 1},      {"/HINT_    ", 6, kCstHintOption, 1},
    {"/GROUT    ", 6, kCstGrayOut, 0},      {"          ", 0, kCstOptionTableEnd, 0},
};

// Names are padded to equal width, and the length covers just the name, as 5 for "VRCHG". A length
// of 0 marks the end.
constexpr CstMainOperationNotation strMainOpe2enum_sample[6] = {
    {"ABSTRACTION_CONDITION          ", 21, kCstAbstractionCondition},
    {"ABSTRACTION_TARGET             ", 18, kCstAbstractionTarget},
    {"VRCHG                          ", 5, kCstValueChange},
    {"DPICO                          ", 5, kCstDpico},
    {"HINT                           ", 4, kCstHint},
    {"                               ", 0, kCstMainOperationTableEnd},
};

}  // namespace ZR_NS
