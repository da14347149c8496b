// Where the pages of a pages-per-sheet print lie on the sheet: a grid whose
// longer side runs along the sheet's longer edge, filled in the order the
// job's number-up-layout names.
#pragma once

#include <QRect>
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
// an unknown one reads as "lrtb". The cells tile the area in equal parts.
std::vector<QRect> previewSheetCells(QRect area, int numberUp, std::string_view order);

}  // namespace ZR_NS::host
