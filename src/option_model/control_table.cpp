// Control tables: choice arrays of records, the supported keywords, building
// a table's items, PPD defaults, the compound table and control values.
#include <cstdint>
#include <limits>
#include <new>

#include "option_model/pde_common.h"
#include "option_model/record_controls.h"
#include "option_model/text_encoding.h"
#include "platform/ui/widgets.h"

namespace ZR_NS {

namespace {

// Positions in a compound table are 16-bit.
constexpr int32_t kMaxCompoundRecords = std::numeric_limits<int16_t>::max();

// Records before the first of kind 1032 (the compound builder's end test).
int32_t recordsBeforeEnd(const PDEControlItem* table) {
  int32_t count = 0;
  if (!table) return 0;
  while (table[count].kind != kKindEnd && count <= kMaxCompoundRecords) ++count;
  return count;
}

}  // namespace

// A new choice array (the caller deletes it) through `array`: -30888 and `array`
// untouched when the PPD lacks the option, -30870 with null stored when it
// cannot be made.
int32_t PDECommon::commonGetPPDArrayForUIOption(ppd_file_t* ppd, const char* key,
                                                ChoiceArray** array) {
  if (!array) return kStatusParamErr;
  if (!ppd || !key || !ppdFindOption(ppd, key)) return kStatusOptionMissing;
  auto* created = new (std::nothrow) ChoiceArray;
  *array = created;
  if (!created) return kStatusArrayFailed;
  int16_t count = 0;
  commonGetUIListFromPPD(ppd, key, created, &count);
  return kStatusOK;
}

// Appends every non-empty ppdKey in table order; -50 for a null array or
// table (nothing appended) or a key that is not ASCII (only it is skipped).
int32_t PDECommon::commonAddPPDArray(std::vector<std::string>* array, const PDEControlItem* table) {
  if (!array || !table) return kStatusParamErr;
  int32_t status = kStatusOK;
  for (const PDEControlItem* record = table; record->control; ++record) {
    if (!hasPPDKey(*record)) continue;
    std::string key;
    if (decodeASCII(record->ppdKey, &key)) {
      array->push_back(std::move(key));
    } else {
      status = kStatusParamErr;
    }
  }
  return status;
}

// Sets every control's text from its title and rebuilds every pop-up from
// the PPD; controls of options the PPD lacks keep their menus.
void PDECommon::commonBuildPDEItem(PDEControlItem* table, ppd_file_t* ppd) {
  if (!table) return;
  for (PDEControlItem* record = table; record->control; ++record) {
    commonSetControlTitleFromLocalizeString(record);
    if (record->kind == kKindPopUp) commonReBuildMenuFromPPD(ppd, record);
  }
}

// Sets every bound control to its PPD default, -1 (no selection) included.
void PDECommon::commonDefaultFromPPDInfo(PDEControlItem* table) {
  if (!table) return;
  for (PDEControlItem* record = table; record->control; ++record) {
    if (!hasPPDKey(*record)) continue;
    commonSetControlValueWithSInt32(record, commonGetDefualtValueFromPPDWithSInt32(record));
  }
}

// A new table (the caller delete[]s it) of the tables' records back to back
// and an end record, sharing their controls and choices; null when it cannot
// be allocated or would not fit 16-bit positions.
PDEControlItem* PDECommon::commonControlTableCompound(PDEControlItem* const* tables,
                                                      int32_t count) {
  if (count < 0 || (count > 0 && !tables)) return nullptr;
  int32_t total = 0;
  for (int32_t t = 0; t < count; ++t) {
    total += recordsBeforeEnd(tables[t]);
    // Beyond 16-bit positions the end record could not be placed.
    if (total > kMaxCompoundRecords) return nullptr;
  }

  auto* block = new (std::nothrow) PDEControlItem[static_cast<size_t>(total) + 1]();
  if (!block) return nullptr;
  int16_t position = 0;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t records = recordsBeforeEnd(tables[t]);
    for (int32_t i = 0; i < records; ++i) {
      block[position] = tables[t][i];
      position = static_cast<int16_t>(position + 1);
    }
  }
  block[position] = kEndRecord;
  return block;
}

// A pop-up's selected index (-1 for none) or a check box's state; 0 otherwise.
int32_t PDECommon::commonGetControlValueWithSInt32(const PDEControlItem* record) {
  if (!record) return 0;
  switch (record->kind) {
    case kKindPopUp:
      if (const platform::PopUpButton* popUp = popUpOf(record)) {
        return popUp->indexOfSelectedItem();
      }
      return 0;
    case kKindCheckBox:
      if (const platform::CheckBox* box = checkBoxOf(record)) return box->intValue();
      return 0;
    default:
      return 0;
  }
}

// Selects a pop-up item below numberOfItems (-1 clears) or sets a check box;
// any other value or kind changes nothing.
void PDECommon::commonSetControlValueWithSInt32(PDEControlItem* record, int32_t value) {
  if (!record) return;
  switch (record->kind) {
    case kKindPopUp:
      if (platform::PopUpButton* popUp = popUpOf(record)) {
        if (value < popUp->numberOfItems()) popUp->selectItemAtIndex(value);
      }
      break;
    case kKindCheckBox:
      if (platform::CheckBox* box = checkBoxOf(record)) box->setIntValue(value);
      break;
    default:
      break;
  }
}

// A pop-up's index plus one (0 for none); other kinds unchanged.
int32_t PDECommon::commonConvertToCSTValue(const PDEControlItem* record, int32_t value) {
  if (!record || record->kind != kKindPopUp) return value;
  return value < 0 ? 0 : value + 1;
}

// A pop-up's constraint value minus one (0 below 1); other kinds unchanged.
int32_t PDECommon::commonConvertFromCSTValue(const PDEControlItem* record, int32_t value) {
  if (!record || record->kind != kKindPopUp) return value;
  return value < 1 ? 0 : value - 1;
}

}  // namespace ZR_NS
