// The sheet a job prints on, from its options: the paper's size in points,
// its imageable area, whether it lies on its side, and the rest of the job
// that decides what lands on its sheets.
#pragma once

#include <cups/ppd.h>

#include <QRectF>
#include <QSizeF>

#include "host/cups/cups_printers.h"
#include "host/cups/page_choice.h"
#include "host/window/preview_layout.h"

namespace ZR_NS::host {

// What of the job decides its sheets.
struct PreviewJob {
  SheetSetup sheet;
  PageChoice choice;        // its two-sided printing shows as a note
  bool postScript = false;  // its own page setup may place its pages otherwise
};

// The paper of the PageSize choice (through the PPD) or of the media name
// ("iso_a4_210x297mm"); A4 when neither says.
QSizeF previewPaper(ppd_file_t* ppd, const JobOptions& options);
// The PageSize choice's imageable area in points from the paper's top
// left; empty (the whole paper) when the PPD does not give one.
QRectF previewImageable(ppd_file_t* ppd, const JobOptions& options);
// True for landscape and reverse landscape.
bool previewLandscape(const JobOptions& options);
// The whole job as the preview draws it.
PreviewJob previewJobFromOptions(ppd_file_t* ppd, const JobOptions& options);

}  // namespace ZR_NS::host
