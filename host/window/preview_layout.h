// Where the pages of a sheet land, as the CUPS filters (pdftopdf) print a
// PDF: the grid of a pages-per-sheet print and its order, the turn of each
// page into its cell, the sheet's orientation and the scaling to the paper.
// Measured on the filters of Debian 12 (cups-filters 1.28) with a socket
// printer and Ghostscript; the README's preview section tells the rules.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

// The pages per sheet the preview lays out; any other count shows one.
inline constexpr int kPreviewNumberUps[] = {1, 2, 4, 6, 9, 16};

// The count as the preview uses it: one of kPreviewNumberUps, else 1.
int previewNumberUp(int numberUp);

// The cells of the sheet's area, one per page in the order the pages are
// placed: cells[0] holds the sheet's first page. order is a number-up-layout
// keyword ("lrtb", "rltb", "tblr", "tbrl", "lrbt", "rlbt", "btlr", "btrl");
// an unknown one reads as "lrtb". The grid's longer side runs along the
// area's longer edge; the cells tile the area in equal parts.
std::vector<QRect> previewSheetCells(QRect area, int numberUp, std::string_view order);
std::vector<QRectF> previewSheetCells(QRectF area, int numberUp, std::string_view order);

// What decides where a sheet's pages land.
struct SheetSetup {
  QSizeF paper{595, 842};  // in points, as the paper is fed: width, length
  QRectF imageable;        // in points from the paper's top left; empty: the whole paper
  bool landscape = false;  // orientation-requested landscape or reverse landscape
  int numberUp = 1;
  std::string order = "lrtb";
  bool fitToPage = false;
};

// Where one page lands: the map from the page's own points (from its top
// left) onto the paper's, the rectangle it covers there and how many
// quarter turns clockwise it is drawn turned.
struct PagePlacement {
  QTransform toPaper;
  QRectF onPaper;
  int quarterTurns = 0;
};

// The places of the sheet's pages, given in placement order by their sizes
// in points (at most the setup's pages per sheet are placed). The filters'
// rules: with fit to page, or when a page is larger than the paper, the
// pages fill their cells of the imageable area; else each page keeps its
// size, centred on a sheet of the paper's size, and that sheet fills its
// cell of the whole paper. Two and six to a sheet turn the grid on its
// side; landscape turns the sheet the other way. A page or sheet whose
// shape differs from its cell's turns a quarter clockwise.
std::vector<PagePlacement> placeSheetPages(const SheetSetup& setup,
                                           const std::vector<QSizeF>& pages);

}  // namespace ZR_NS::host
