// IconedCell: a table cell that draws only its image, small, at the left of
// the cell; the profile window marks profiles present on the printer with it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/image.h"
#include "platform/ui/table_view.h"

namespace ZR_NS {

// Size the cell draws its image at, and its offsets in the cell's frame.
inline constexpr double kIconedCellIconSide = 16;
inline constexpr double kIconedCellInsetX = 3;

class IconedCell : public platform::Cell {
 public:
  IconedCell() : platform::Cell(Kind::kDrawing) {}

  // Draws the cell's image at 16 x 16 with its lower-left corner at
  // (x + 3, y), or (x + 3, y + 16) in a flipped view; nothing without an image.
  void drawInteriorWithFrame(const platform::Rect& frame, const platform::View* controlView,
                             platform::GraphicsContext& context) override;

 protected:
  // Kept for the record layout; the cell draws the image its base holds.
  std::shared_ptr<platform::Image> mImage;
  uint8_t mIconFlag = 0;
};

}  // namespace ZR_NS
