// Quick Color presets: the item positions that presets 0 to 2 give the 21
// pop-ups of the advanced face, and the economy print overrides that turn
// edge enhancement off for images and graphics.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "option_model/control_item.h"
#include "platform/values.h"

namespace ZR_NS {

// Selects, for preset 0, 1 or 2, the preset's item in each of the advanced
// face's pop-ups in table order, then the economy overrides when eco is not 0.
// Sends no control action. Any other preset changes nothing; a pop-up with
// fewer items than its position, or missing from the table, keeps its
// selection.
void changeItemAccodingQuickColor(PDEControlItem* advancedTable, int16_t preset, int16_t eco);

// The pop-ups of the advanced face that preset 0, 1 or 2 sets, each with the
// item changeItemAccodingQuickColor selects in it (economy overrides last,
// so a later entry for the same pop-up wins), whatever the pop-ups show.
// Empty for any other preset.
std::vector<std::pair<const platform::View*, int16_t>> presetSelections(
    const PDEControlItem* advancedTable, int16_t preset, int16_t eco);

// Reports to the summary (dict: item name to text, order: names in order),
// for preset 0, 1 or 2, the title of the preset's item in each pop-up, then
// the economy overrides when eco is not 0, whatever the pop-ups show. Any
// other preset adds nothing; a pop-up with fewer items than its position, or
// missing from the table, adds no line.
void getSummaryItemAccodingQuickColor(const PDEControlItem* advancedTable, int16_t preset,
                                      int16_t eco, const platform::ValueRef& dict,
                                      const platform::ValueRef& order);

}  // namespace ZR_NS
