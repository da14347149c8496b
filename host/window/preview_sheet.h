// The sheet a job prints on, from its options: the paper's size in points
// and whether it lies on its side.
#pragma once

#include <cups/ppd.h>

#include <QSizeF>

#include "host/cups/cups_printers.h"

namespace ZR_NS::host {

// The paper of the PageSize choice (through the PPD) or of the media name
// ("iso_a4_210x297mm"); A4 when neither says.
QSizeF previewPaper(ppd_file_t* ppd, const JobOptions& options);
// True for landscape and reverse landscape.
bool previewLandscape(const JobOptions& options);

}  // namespace ZR_NS::host
