// PPD access: choice lists with conflict markers, the PPD's text encoding,
// pop-up menus from the PPD's choices, control texts from the strings table,
// and the translations between control states and PPD choices.
#include <algorithm>
#include <iterator>
#include <vector>

#include "option_model/option_keys.h"
#include "option_model/pde_common.h"
#include "option_model/ppd_marks.h"
#include "option_model/record_controls.h"
#include "option_model/text_encoding.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"

namespace ZR_NS {

namespace {

bool isStoredOn(const platform::ValueRef& value) {
  if (!platform::isValid(value, platform::Value::Type::String)) return false;
  const std::string& text = value->stringValue();
  return std::find(std::begin(kStoredOnValues), std::end(kStoredOnValues), text) !=
         std::end(kStoredOnValues);
}

// Index of the entry for the check box's state, or -1.
int32_t checkBoxChoiceIndex(const PDEControlItem* record, const platform::CheckBox* box) {
  if (!box || !record->choices) return -1;
  const char* keyword = box->intValue() != 0 ? kChoiceTrue : kChoiceFalse;
  return PDECommon::commonFindPPDKeyPairsMatch(record->choices, record->ppdKey, keyword);
}

}  // namespace

// Appends one five-string entry per choice of the option, in file order, and
// counts them; always 0, nothing appended without an array or option. An
// empty keyword names no option (a control without one is bound to none),
// even where a damaged PPD gave one an empty name.
int32_t PDECommon::commonGetUIListFromPPD(ppd_file_t* ppd, const char* key, ChoiceArray* array,
                                          int16_t* count) {
  const CFStringEncoding encoding = commonGetCFStringEncodingFromPPD(ppd);
  if (!array || !ppd || !key || !*key) return kStatusOK;
  ppd_option_t* option = ppdFindOption(ppd, key);
  if (!option || option->num_choices <= 0 || !option->choices) return kStatusOK;

  const PPDTextDecoder decoder(ppd, encodingForCFNumber(encoding));
  for (int i = 0; i < option->num_choices; ++i) {
    const ppd_choice_t& choice = option->choices[i];
    const bool conflicted = commonIsPPDChoiceConflicted(ppd, option->keyword, choice.choice);
    array->push_back(ChoiceEntry{decoder.keyword(option->keyword),
                                 decoder.keyword(option->defchoice), decoder.keyword(choice.choice),
                                 decoder.text(choice.text),
                                 conflicted ? kConflictTrue : kConflictFalse});
    if (count) *count = static_cast<int16_t>(*count + 1);
  }
  return kStatusOK;
}

// Whether marking the choice puts its option in conflict; the PPD's marks
// and conflicted flags are as before afterwards. False for an absent option.
bool PDECommon::commonIsPPDChoiceConflicted(ppd_file_t* ppd, const char* option,
                                            const char* choice) {
  if (!ppd || !option || !choice) return false;
  ppd_option_t* record = ppdFindOption(ppd, option);
  if (!record) return false;
  if (ppdIsMarked(ppd, option, choice)) return record->conflicted != 0;

  const SavedPPDMarks before(ppd);
  ppdMarkOption(ppd, option, choice);
  return record->conflicted != 0;
}

// The PPD's encoding in the string library's numbering; Mac OS Roman (0)
// for an unknown or absent LanguageEncoding or no PPD.
CFStringEncoding PDECommon::commonGetCFStringEncodingFromPPD(const ppd_file_t* ppd) {
  return encodingOf(ppd).cfEncoding;
}

// The same in the toolkit's numbering; Mac OS Roman (30) by default.
NSStringEncoding PDECommon::commonGetEncodingFromPPD(const ppd_file_t* ppd) {
  return encodingOf(ppd).nsEncoding;
}

// Replaces the pop-up's items by the option's choices (menu index = choice
// index, represented object = keyword); unchanged when the PPD lacks it.
void PDECommon::commonReBuildMenuFromPPD(ppd_file_t* ppd, PDEControlItem* record) {
  if (!ppd || !record || !hasPPDKey(*record)) return;
  ppd_option_t* option = ppdFindOption(ppd, record->ppdKey);
  if (!option) return;
  platform::PopUpButton* popUp = popUpOf(record);
  if (!popUp || !popUp->hasMenu()) return;

  popUp->removeAllItems();
  const PPDTextDecoder decoder(ppd, encodingForNSNumber(commonGetEncodingFromPPD(ppd)));
  for (int i = 0; i < option->num_choices && option->choices; ++i) {
    const ppd_choice_t& choice = option->choices[i];
    popUp->addItemWithTitle(decoder.text(choice.text));
    popUp->setRepresentedObjectAtIndex(i, decodeASCIILenient(choice.choice));
  }
}

// Shows the localized title by the record's kind; without a bundle or a
// title the control keeps its text.
void PDECommon::commonSetControlTitleFromLocalizeString(PDEControlItem* record) {
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  if (!bundle || !record || !record->title || !record->control) return;
  std::string key;
  if (!decodeASCII(record->title, &key)) return;
  const std::string text = bundle->localizedStringForKey(key, "", nullptr);

  switch (record->kind) {
    case kKindLabel:
      if (auto* label = dynamic_cast<platform::Control*>(record->control)) {
        label->setStringValue(text);
      }
      break;
    case kKindCheckBox:
    case kKindPushButton:
      if (auto* control = dynamic_cast<platform::Control*>(record->control)) {
        control->setTitle(text);
      }
      break;
    case kKindTabView:
      if (auto* tabs = dynamic_cast<platform::TabView*>(record->control)) {
        // Only the four group tabs have a label key; further tabs keep theirs.
        const int32_t labelled =
            std::min<int32_t>(tabs->numberOfTabViewItems(), std::size(kTabLabelKeys));
        for (int32_t i = 0; i < labelled; ++i) {
          tabs->setLabelOfTabViewItemAtIndex(
              i, bundle->localizedStringForKey(kTabLabelKeys[i], "", nullptr));
        }
      }
      break;
    default:
      break;
  }
}

// Index of the first entry of that option and choice keyword (exact), or -1.
int32_t PDECommon::commonFindPPDKeyPairsMatch(const ChoiceArray* choices, const std::string& option,
                                              const std::string& choice) {
  if (!choices) return -1;
  for (size_t i = 0; i < choices->size(); ++i) {
    const ChoiceEntry& entry = (*choices)[i];
    if (entry[kChoiceOption] == option && entry[kChoiceKeyword] == choice) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The control value a stored choice keyword stands for: a pop-up's matching
// index or -1, a check box's 1 for "True"/"TRUE"/"true" else 0.
int32_t PDECommon::commonGetTicketValueWithSInt32(PDEControlItem* record, const std::string& option,
                                                  const platform::ValueRef& value) {
  if (!record) return 0;
  switch (record->kind) {
    case kKindPopUp:
      if (!platform::isValid(value, platform::Value::Type::String)) return -1;
      return commonFindPPDKeyPairsMatch(record->choices, option, value->stringValue());
    case kKindCheckBox:
      return isStoredOn(value) ? 1 : 0;
    case kKindIntegerField:
      if (auto* control = dynamic_cast<platform::Control*>(record->control)) {
        control->setIntValue(0);
      }
      return 0;
    default:
      return 0;
  }
}

// The choice index the control's state stands for; -1 for none.
int32_t PDECommon::commonGetControlValueFromPPDWithSInt32(const PDEControlItem* record) {
  if (!record) return 0;
  switch (record->kind) {
    case kKindPopUp: {
      const platform::PopUpButton* popUp = popUpOf(record);
      return popUp ? popUp->indexOfSelectedItem() : -1;
    }
    case kKindCheckBox:
      return checkBoxChoiceIndex(record, checkBoxOf(record));
    default:
      return 0;
  }
}

// The control value of the option's default choice; 0 without choices.
int32_t PDECommon::commonGetDefualtValueFromPPDWithSInt32(PDEControlItem* record) {
  if (!record || !record->choices || record->choices->empty()) return 0;
  const std::string& defaultChoice = record->choices->front()[kChoiceDefault];
  return commonGetTicketValueWithSInt32(record, record->ppdKey,
                                        platform::Value::string(defaultChoice));
}

// The text shown for the control's state into `text`; false (and `text`
// unchanged) when there is none.
bool PDECommon::commonGetControlValueFromPPDWithNSString(const PDEControlItem* record,
                                                         std::string* text) {
  if (!record || !text) return false;
  switch (record->kind) {
    case kKindPopUp: {
      const platform::PopUpButton* popUp = popUpOf(record);
      const int32_t selected = popUp ? popUp->indexOfSelectedItem() : -1;
      if (selected < 0) return false;
      *text = popUp->itemTitleAtIndex(selected);
      return true;
    }
    case kKindCheckBox: {
      const int32_t index = checkBoxChoiceIndex(record, checkBoxOf(record));
      if (index < 0) return false;
      *text = (*record->choices)[static_cast<size_t>(index)][kChoiceText];
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ZR_NS
