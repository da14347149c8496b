// The preset table and the economy overrides as data, and the two walks over
// them: one selects, one reports, both at the same positions.
#include "panel/quick_color_presets.h"

#include <cstring>
#include <string>

#include "option_model/pde_common.h"
#include "option_model/record_controls.h"

namespace ZR_NS {

namespace {

constexpr int16_t kPresetCount = 3;  // 0 to 2; 3 is "Custom"

struct PresetRow {
  const char* outlet;
  const char* summaryName;
  int16_t position[kPresetCount];
};

constexpr PresetRow kPresetTable[] = {
    {"menu_iRGBSource", "Image RGB Source", {1, 1, 1}},
    {"menu_iRGBIntent", "Image RGB Intent", {0, 0, 1}},
    {"menu_iRGBGrayTreatment", "Image RGB Gray Treatment", {1, 0, 1}},
    {"menu_iDestinationProfile", "Image Destination Profile", {0, 0, 0}},
    {"menu_iHalftone", "Image Halftone", {1, 1, 2}},
    {"menu_iEdgeEnhancement", "Image EdgeEnhance", {0, 0, 1}},
    {"menu_tRGBSource", "Text RGB Source", {1, 1, 1}},
    {"menu_tRGBIntent", "Text RGB Intent", {1, 0, 1}},
    {"menu_tRGBGrayTreatment", "Text RGB Gray Treatment", {1, 0, 1}},
    {"menu_tDestinationProfile", "Text Destination Profile", {0, 0, 0}},
    {"menu_tHalftone", "Text Halftone", {2, 1, 2}},
    {"menu_tEdgeEnhancement", "Text EdgeEnhance", {1, 0, 1}},
    {"menu_gRGBSource", "Graphics RGB Source", {1, 1, 1}},
    {"menu_gRGBIntent", "Graphics RGB Intent", {1, 0, 1}},
    {"menu_gRGBGrayTreatment", "Graphics RGB Gray Treatment", {1, 0, 1}},
    {"menu_gDestinationProfile", "Graphics Destination Profile", {0, 0, 0}},
    {"menu_gHalftone", "Graphics Halftone", {1, 1, 2}},
    {"menu_gEdgeEnhancement", "Graphics EdgeEnhance", {1, 0, 1}},
    {"menu_sSimulationProfile", "Simulation Profile", {0, 0, 0}},
    {"menu_sMatchPaperColor", "Match Paper Color", {0, 0, 0}},
    {"menu_sCMYKGrayTreatment", "CMYK Gray Treatment", {0, 0, 0}},
};

// Economy print turns edge enhancement off for images and graphics, never
// for text; applied after the whole table, in this order.
struct EconomyOverride {
  int16_t preset;
  const PresetRow* row;
  int16_t position;
};

constexpr const PresetRow* kImageEdge = &kPresetTable[5];
constexpr const PresetRow* kGraphicsEdge = &kPresetTable[17];

constexpr EconomyOverride kEconomyOverrides[] = {
    {0, kGraphicsEdge, 0},
    {2, kImageEdge, 0},
    {2, kGraphicsEdge, 0},
};

bool isPreset(int16_t preset) {
  return preset >= 0 && preset < kPresetCount;
}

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

// Calls visit(row, position) for each preset row, then the economy overrides.
template <class Visit>
void walkPreset(int16_t preset, int16_t eco, Visit visit) {
  if (!isPreset(preset)) return;
  for (const PresetRow& row : kPresetTable) visit(row, row.position[preset]);
  if (eco == 0) return;
  for (const EconomyOverride& o : kEconomyOverrides) {
    if (o.preset == preset) visit(*o.row, o.position);
  }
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
