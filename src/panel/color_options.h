// The Color Options face: Quick Color, brightness, colour as grayscale,
// economy print, edge strength, glossy mode, three labels and the button to
// the advanced face.
#pragma once

#include <cstdint>
#include <span>

#include "panel/face_view.h"

namespace ZR_NS {

// The face's controls in table order (10 rows; the table adds the end record).
std::span<const FaceControlSpec> colorOptionsDescription();

class ColorOptions : public FaceView {
 public:
  explicit ColorOptions(QWidget* widget);

  // Index of the selected Quick Color item; -1 when none (or no pop-up).
  int16_t getQuickColorValue() const;
  // The economy check box's state: 1 checked, 0 not (0 without a check box).
  int16_t getEconoModeValue() const;

  platform::PopUpButton* menu_QuickColor() const;
  platform::CheckBox* check_EconomyPrint() const;
};

}  // namespace ZR_NS
