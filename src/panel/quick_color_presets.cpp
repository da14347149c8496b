// The two walks over the preset table: one selects, one reports, both at
// the same positions.
#include "panel/quick_color_presets.h"

#include <cstring>
#include <string>

#include "option_model/pde_common.h"
#include "option_model/record_controls.h"
#include "panel_tables/preset_table.h"

namespace ZR_NS {

namespace {

// The row's pop-up: the record whose control has the row's outlet name, else
// the record with the row's summary name.
platform::PopUpButton* findPopUp(const PDEControlItem* table, const PresetRow& row) {
  if (table == nullptr) return nullptr;
  for (const PDEControlItem* r = table; r->control != nullptr && r->kind != kKindEnd; ++r) {
    platform::PopUpButton* popUp = popUpOf(r);
    if (popUp != nullptr && popUp->name() == row.outlet) return popUp;
  }
  for (const PDEControlItem* r = table; r->control != nullptr && r->kind != kKindEnd; ++r) {
    if (r->summaryName != nullptr && std::strcmp(r->summaryName, row.summaryName) == 0) {
      return popUpOf(r);
    }
  }
  return nullptr;
}

// The pop-up when it has an item at the position, else null.
platform::PopUpButton* popUpWithItem(const PDEControlItem* table, const PresetRow& row,
                                     int16_t position) {
  platform::PopUpButton* popUp = findPopUp(table, row);
  if (popUp == nullptr || position >= popUp->numberOfItems()) return nullptr;
  return popUp;
}

}  // namespace

void changeItemAccodingQuickColor(PDEControlItem* advancedTable, int16_t preset, int16_t eco) {
  walkPreset(preset, eco, [&](const PresetRow& row, int16_t position) {
    if (platform::PopUpButton* popUp = popUpWithItem(advancedTable, row, position)) {
      popUp->selectItemAtIndex(position);
    }
  });
}

std::vector<std::pair<const platform::View*, int16_t>> presetSelections(
    const PDEControlItem* advancedTable, int16_t preset, int16_t eco) {
  std::vector<std::pair<const platform::View*, int16_t>> selections;
  walkPreset(preset, eco, [&](const PresetRow& row, int16_t position) {
    if (platform::PopUpButton* popUp = popUpWithItem(advancedTable, row, position)) {
      selections.emplace_back(popUp, position);
    }
  });
  return selections;
}

void getSummaryItemAccodingQuickColor(const PDEControlItem* advancedTable, int16_t preset,
                                      int16_t eco, const platform::ValueRef& dict,
                                      const platform::ValueRef& order) {
  walkPreset(preset, eco, [&](const PresetRow& row, int16_t position) {
    if (platform::PopUpButton* popUp = popUpWithItem(advancedTable, row, position)) {
      const std::string title = popUp->itemTitleAtIndex(position);
      PDECommon::commonGetSummaryTextQuickColor(row.summaryName, &title, dict, order);
    }
  });
}

}  // namespace ZR_NS
