#include "host/window/preview_layout.h"

#include <algorithm>
#include <utility>

namespace ZR_NS::host {

namespace {

struct GridRow {
  int numberUp;
  int shortSide;  // cells along the sheet's shorter edge
  int longSide;   // cells along its longer edge
};

constexpr GridRow kGridTable[] = {
    {1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {9, 3, 3}, {16, 4, 4},
};

constexpr std::string_view kDefaultOrder = "lrtb";

const GridRow& gridFor(int numberUp) {
  for (const auto& row : kGridTable) {
    if (row.numberUp == numberUp) return row;
  }
  return kGridTable[0];
}

// An order keyword is two directions: the one pages follow first, then the
// one the next row or column follows.
bool knownOrder(std::string_view order) {
  if (order.size() != 4) return false;
  const std::string_view first = order.substr(0, 2), then = order.substr(2);
  const bool firstAcross = first == "lr" || first == "rl";
  const bool firstDown = first == "tb" || first == "bt";
  const bool thenAcross = then == "lr" || then == "rl";
  const bool thenDown = then == "tb" || then == "bt";
  return (firstAcross && thenDown) || (firstDown && thenAcross);
}

}  // namespace

int previewNumberUp(int numberUp) {
  return gridFor(numberUp).numberUp;
}

std::vector<QRect> previewSheetCells(QRect area, int numberUp, std::string_view order) {
  const GridRow& grid = gridFor(numberUp);
  if (!knownOrder(order)) order = kDefaultOrder;
  const bool wide = area.width() > area.height();
  const int columns = wide ? grid.longSide : grid.shortSide;
  const int rows = wide ? grid.shortSide : grid.longSide;
  const bool acrossFirst = order[0] == 'l' || order[0] == 'r';
  const bool rightToLeft = order.find("rl") != std::string_view::npos;
  const bool bottomToTop = order.find("bt") != std::string_view::npos;
  std::vector<QRect> cells;
  for (int i = 0; i < grid.numberUp; ++i) {
    int column = acrossFirst ? i % columns : i / rows;
    int row = acrossFirst ? i / columns : i % rows;
    if (rightToLeft) column = columns - 1 - column;
    if (bottomToTop) row = rows - 1 - row;
    // Edges from the area's own divisions, so that the cells tile it
    // without gaps whatever its size.
    const int left = area.left() + area.width() * column / columns;
    const int right = area.left() + area.width() * (column + 1) / columns;
    const int top = area.top() + area.height() * row / rows;
    const int bottom = area.top() + area.height() * (row + 1) / rows;
    cells.emplace_back(QPoint(left, top), QSize(right - left, bottom - top));
  }
  return cells;
}

}  // namespace ZR_NS::host
