#include "host/window/preview_layout.h"

#include <algorithm>
#include <utility>

namespace ZR_NS::host {

namespace {

struct GridRow {
  int numberUp;
  int shortSide;   // cells along the sheet's shorter edge
  int longSide;    // cells along its longer edge
  bool onItsSide;  // the filters turn the grid a quarter on portrait paper
};

constexpr GridRow kGridTable[] = {
    {1, 1, 1, false}, {2, 1, 2, true},  {4, 2, 2, false},
    {6, 2, 3, true},  {9, 3, 3, false}, {16, 4, 4, false},
};

constexpr std::string_view kDefaultOrder = "lrtb";
// A page the size of the paper within this many points counts as fitting.
constexpr double kFitSlack = 1.0;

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

// A direction turned a quarter counter-clockwise, as the filters read the
// order of a grid on its side on a landscape sheet.
std::string_view turnedDirection(std::string_view direction) {
  if (direction == "lr") return "bt";
  if (direction == "rl") return "tb";
  if (direction == "tb") return "lr";
  return "rl";
}

bool wide(QSizeF s) {
  return s.width() > s.height();
}

// Draws a thing of `size` centred in `box`, turned `turns` quarters
// clockwise and scaled by `scale`.
QTransform placed(QSizeF size, const QRectF& box, int turns, double scale) {
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.rotate(90.0 * turns);
  t.scale(scale, scale);
  t.translate(-size.width() / 2, -size.height() / 2);
  return t;
}

// The scale that fits a thing of `size`, turned `turns` quarters, in `box`.
double fitScale(QSizeF size, const QRectF& box, int turns) {
  if (turns % 2) size.transpose();
  if (size.isEmpty()) return 1.0;
  return std::min(box.width() / size.width(), box.height() / size.height());
}

// Clockwise quarter turns of a map that only turns and scales.
int quarterTurnsOf(const QTransform& t) {
  if (t.m11() > 0) return 0;
  if (t.m12() > 0) return 1;
  if (t.m11() < 0) return 2;
  return 3;
}

}  // namespace

int previewNumberUp(int numberUp) {
  return gridFor(numberUp).numberUp;
}

namespace {

// The grid of a sheet's pages: its columns and rows, and the (column, row)
// of each page in the order the pages are placed.
struct GridPlaces {
  int columns = 1;
  int rows = 1;
  std::vector<std::pair<int, int>> places;
};

GridPlaces gridPlaces(int numberUp, std::string_view order, bool wideArea) {
  const GridRow& grid = gridFor(numberUp);
  if (!knownOrder(order)) order = kDefaultOrder;
  GridPlaces out;
  out.columns = wideArea ? grid.longSide : grid.shortSide;
  out.rows = wideArea ? grid.shortSide : grid.longSide;
  const bool acrossFirst = order[0] == 'l' || order[0] == 'r';
  const bool rightToLeft = order.find("rl") != std::string_view::npos;
  const bool bottomToTop = order.find("bt") != std::string_view::npos;
  for (int i = 0; i < grid.numberUp; ++i) {
    int column = acrossFirst ? i % out.columns : i / out.rows;
    int row = acrossFirst ? i / out.columns : i % out.rows;
    if (rightToLeft) column = out.columns - 1 - column;
    if (bottomToTop) row = out.rows - 1 - row;
    out.places.emplace_back(column, row);
  }
  return out;
}

}  // namespace

std::vector<QRectF> previewSheetCells(QRectF area, int numberUp, std::string_view order) {
  const GridPlaces grid = gridPlaces(numberUp, order, area.width() > area.height());
  const double width = area.width() / grid.columns, height = area.height() / grid.rows;
  std::vector<QRectF> cells;
  for (const auto& [column, row] : grid.places) {
    cells.emplace_back(area.left() + column * width, area.top() + row * height, width, height);
  }
  return cells;
}

std::vector<QRect> previewSheetCells(QRect area, int numberUp, std::string_view order) {
  const GridPlaces grid = gridPlaces(numberUp, order, area.width() > area.height());
  std::vector<QRect> cells;
  for (const auto& [column, row] : grid.places) {
    // Edges from the area's own divisions, so that the cells tile it
    // without gaps whatever its size.
    const int left = area.left() + area.width() * column / grid.columns;
    const int right = area.left() + area.width() * (column + 1) / grid.columns;
    const int top = area.top() + area.height() * row / grid.rows;
    const int bottom = area.top() + area.height() * (row + 1) / grid.rows;
    cells.emplace_back(QPoint(left, top), QSize(right - left, bottom - top));
  }
  return cells;
}

std::vector<PagePlacement> placeSheetPages(const SheetSetup& setup,
                                           const std::vector<QSizeF>& pages) {
  const GridRow& grid = gridFor(setup.numberUp);
  const QRectF paper(QPointF(0, 0), setup.paper);
  const QRectF imageable = setup.imageable.isEmpty() ? paper : setup.imageable.intersected(paper);
  // Without fit to page, a page sits on a sheet of the paper's size first,
  // turned to the paper's shape (the way the sheet turns) at its own size.
  const int pageOnPaperTurns = setup.landscape ? 3 : 1;
  auto turnsOnPaper = [&](QSizeF page) {
    return wide(page) != wide(setup.paper) ? pageOnPaperTurns : 0;
  };
  std::vector<QSizeF> sizes;
  bool larger = false;
  for (size_t i = 0; i < pages.size() && i < size_t(grid.numberUp); ++i) {
    sizes.push_back(pages[i].isEmpty() ? setup.paper : pages[i]);
    const QSizeF turned = turnsOnPaper(sizes.back()) % 2 ? sizes.back().transposed() : sizes.back();
    larger = larger || turned.width() > setup.paper.width() + kFitSlack ||
             turned.height() > setup.paper.height() + kFitSlack;
  }
  // A page larger than the paper has the sheet fit to page, as the
  // filters' automatic scaling does.
  const bool fit = setup.fitToPage || larger;
  // The grid lies on the imageable area when fitting, else on the whole
  // paper; the frame is that area as the grid sees it.
  const QRectF area = fit ? imageable : paper;
  const int frameTurns = setup.landscape ? 3 : grid.onItsSide ? 1 : 0;
  const QSizeF frameSize = frameTurns % 2 ? area.size().transposed() : area.size();
  const QTransform frameToPaper = placed(frameSize, area, frameTurns, 1.0);
  std::string order = knownOrder(setup.order) ? setup.order : std::string(kDefaultOrder);
  if (setup.landscape && grid.onItsSide) {
    order = std::string(turnedDirection(std::string_view(order).substr(0, 2))) +
            std::string(turnedDirection(std::string_view(order).substr(2)));
  }
  const std::vector<QRectF> cells =
      previewSheetCells(QRectF(QPointF(0, 0), frameSize), grid.numberUp, order);
  std::vector<PagePlacement> out;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const QSizeF& page = sizes[i];
    // Fitting, the page itself fills its cell; else its sheet does.
    const QTransform pageToItem = fit ? QTransform() : placed(page, paper, turnsOnPaper(page), 1.0);
    const QSizeF item = fit ? page : setup.paper;
    const QRectF& cell = cells[i];
    const int cellTurns = wide(item) != wide(cell.size()) ? 1 : 0;
    const QTransform itemToFrame = placed(item, cell, cellTurns, fitScale(item, cell, cellTurns));
    PagePlacement placement;
    placement.toPaper = pageToItem * itemToFrame * frameToPaper;
    placement.onPaper = placement.toPaper.mapRect(QRectF(QPointF(0, 0), page));
    placement.quarterTurns = quarterTurnsOf(placement.toPaper);
    out.push_back(placement);
  }
  return out;
}

}  // namespace ZR_NS::host
