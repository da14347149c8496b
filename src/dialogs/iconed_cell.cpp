/*
 * Draws a cell's image as a small icon at the left of its frame, in flipped and unflipped views
 * alike.
 */
#include "dialogs/iconed_cell.h"

namespace ZR_NS {

void IconedCell::drawInteriorWithFrame(const platform::Rect& frame,
                                       const platform::View* controlView,
                                       platform::GraphicsContext& context) {
  (void)controlView;  // the context carries the view's flipped state
  const std::shared_ptr<platform::Image>& picture = image();
  if (!picture) return;
  picture->setSize({kIconedCellIconSide, kIconedCellIconSide});
  // In a flipped view y grows downward, so the icon's lower edge lies 16 below the frame's top:
  // frame.y 40 gives 56.
  const double y = context.isFlipped() ? frame.y + kIconedCellIconSide : frame.y;
  picture->compositeToPoint({frame.x + kIconedCellInsetX, y},
                            platform::CompositingOperation::kSourceOver, context);
}

}  // namespace ZR_NS
