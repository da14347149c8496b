// Conflicts between the current choices of a control table: every choice is
// marked in the PPD for the length of the query (the marks are put back
// afterwards), options the library flags as conflicted are asked which
// options they conflict with, and each control shows the answer.
#include "option_model/control_conflicts.h"

#include <algorithm>

#include "option_model/control_names.h"
#include "option_model/pde_common.h"
#include "option_model/ppd_marks.h"
#include "option_model/record_controls.h"
#include "option_model/text_encoding.h"
#include "platform/ui/control_hints.h"

namespace ZR_NS {

namespace {

bool showsChoice(const PDEControlItem& record) {
  return hasPPDKey(record) && record.choices && !record.choices->empty() &&
         (record.kind == kKindPopUp || record.kind == kKindCheckBox);
}

// The choice keyword the control stands for, as a save writes it (or its
// stand-in's item, the last one given for it): a custom profile item stands
// for the option's first choice. "" for none.
std::string currentChoice(const PDEControlItem& record,
                          const std::vector<ChoiceStandIn>& standIns) {
  int32_t index = PDECommon::commonGetControlValueFromPPDWithSInt32(&record);
  for (const ChoiceStandIn& s : standIns) {
    if (s.control == record.control) index = s.index;
  }
  if (index < 0) return {};
  const ChoiceArray& choices = *record.choices;
  const size_t at = size_t(index) < choices.size() ? size_t(index) : 0;
  return choices[at][kChoiceKeyword];
}

const PDEControlItem* recordOf(const PDEControlItem* table, const std::string& keyword) {
  for (const PDEControlItem* r = table; r->control; ++r) {
    if (hasPPDKey(*r) && keyword == r->ppdKey) return r;
  }
  return nullptr;
}

// "Title: Choice" of an option: the panel's own name and choice text for its
// controls, the PPD's texts for other options.
std::string optionChoiceText(ppd_file_t* ppd, const PDEControlItem* table,
                             const std::string& keyword, const std::string& choice) {
  std::string title = keyword, text = choice;
  if (const PDEControlItem* record = recordOf(table, keyword)) {
    title = controlName(record);
    const int32_t at = PDECommon::commonFindPPDKeyPairsMatch(record->choices, keyword, choice);
    if (at >= 0) text = (*record->choices)[size_t(at)][kChoiceText];
  } else if (ppd_option_t* option = ppdFindOption(ppd, keyword.c_str())) {
    const PPDTextDecoder decoder(
        ppd, encodingForCFNumber(PDECommon::commonGetCFStringEncodingFromPPD(ppd)));
    title = decoder.text(option->text);
    if (ppd_choice_t* c = ppdFindChoice(option, choice.c_str())) text = decoder.text(c->text);
  }
  return localizedFormat(kOptionChoiceKey, {title, text});
}

}  // namespace

// Each control of the table whose current choice conflicts, with the other
// options' choices; the PPD's marks and conflicted flags are as before.
std::vector<ControlConflict> PDECommon::commonGetControlConflicts(
    ppd_file_t* ppd, PDEControlItem* table, const std::vector<ChoiceStandIn>& standIns) {
  std::vector<ControlConflict> conflicts;
  if (!ppd || !table) return conflicts;
  std::vector<ControlConflict> current;
  for (PDEControlItem* r = table; r->control; ++r) {
    if (!showsChoice(*r) || !ppdFindOption(ppd, r->ppdKey)) continue;
    std::string choice = currentChoice(*r, standIns);
    if (!choice.empty()) current.push_back({r, std::move(choice), {}});
  }
  const SavedPPDMarks before(ppd);
  for (const auto& c : current) ppdMarkOption(ppd, c.record->ppdKey, c.choice.c_str());
  for (auto& c : current) {
    ppd_option_t* option = ppdFindOption(ppd, c.record->ppdKey);
    if (!option || !option->conflicted) continue;
    cups_option_t* others = nullptr;
    const int count = cupsGetConflicts(ppd, c.record->ppdKey, c.choice.c_str(), &others);
    for (int i = 0; i < count; ++i) c.others.emplace_back(others[i].name, others[i].value);
    cupsFreeOptions(count, others);
    if (!c.others.empty()) conflicts.push_back(std::move(c));
  }
  return conflicts;
}

// Shows every control's conflicts (or none) and answers one text per
// conflicting pair of options, in table order.
std::vector<std::string> PDECommon::commonShowControlConflicts(
    ppd_file_t* ppd, PDEControlItem* table, const std::vector<ChoiceStandIn>& standIns) {
  std::vector<std::string> pairs;
  if (!table) return pairs;
  const std::vector<ControlConflict> conflicts = commonGetControlConflicts(ppd, table, standIns);
  std::vector<std::pair<std::string, std::string>> listed;  // keyword pairs, both orders
  for (PDEControlItem* r = table; r->control; ++r) {
    if (!showsChoice(*r)) continue;
    auto found = std::find_if(conflicts.begin(), conflicts.end(),
                              [r](const ControlConflict& c) { return c.record == r; });
    if (found == conflicts.end()) {
      platform::setConflictWarning(r->control, {}, {});
      continue;
    }
    std::vector<std::string> keywords, texts;
    const std::string own = optionChoiceText(ppd, table, r->ppdKey, found->choice);
    for (const auto& [keyword, choice] : found->others) {
      const std::string other = optionChoiceText(ppd, table, keyword, choice);
      keywords.push_back(keyword);
      texts.push_back(other);
      if (std::find(listed.begin(), listed.end(), std::pair{keyword, std::string(r->ppdKey)}) ==
          listed.end()) {
        listed.emplace_back(r->ppdKey, keyword);
        pairs.push_back(localizedList({own, other}));
      }
    }
    platform::setConflictWarning(r->control, keywords,
                                 localizedFormat(kConflictsWithKey, {localizedList(texts)}));
  }
  return pairs;
}

}  // namespace ZR_NS
