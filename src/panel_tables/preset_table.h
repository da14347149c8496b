// The Quick Color presets as data: the item position that each preset gives
// each of the advanced face's 21 pop-ups, and the economy print overrides
// that turn edge enhancement off for images and graphics. The panel selects
// these items at print time; the CUPS filter gives every job the same
// choices.
#pragma once

#include <cstdint>

#include "platform/names.h"

namespace ZR_NS {

inline constexpr int16_t kPresetCount = 3;  // 0 to 2; 3 is "Custom"

struct PresetRow {
  const char* outlet;       // the advanced pop-up's outlet name
  const char* summaryName;  // its summary name
  int16_t position[kPresetCount];
};

// Applied after the whole table when economy print is on, in this order.
struct EconomyOverride {
  int16_t preset;
  const PresetRow* row;
  int16_t position;
};

inline constexpr int kPresetRowCount = 21;
extern const PresetRow kPresetTable[kPresetRowCount];
extern const EconomyOverride kEconomyOverrides[3];

inline bool isPreset(int16_t preset) {
  return preset >= 0 && preset < kPresetCount;
}

// Calls visit(row, position) for each preset row in table order, then for
// the preset's economy overrides when eco is not 0; nothing for a preset
// other than 0 to 2.
template <class Visit>
void walkPreset(int16_t preset, int16_t eco, Visit visit) {
  if (!isPreset(preset)) return;
  for (const PresetRow& row : kPresetTable) visit(row, row.position[preset]);
  if (eco == 0) return;
  for (const EconomyOverride& o : kEconomyOverrides) {
    if (o.preset == preset) visit(*o.row, o.position);
  }
}

}  // namespace ZR_NS
