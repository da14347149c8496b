// What the job's colour settings do to the preview picture, as closely as a
// screen can say it: pure steps on an image, so they run in a few
// milliseconds on every control change while the page is rendered once.
#pragma once

#include <QImage>

#include "cups_printers.h"

namespace ZR_NS::host {

struct PreviewColors {
  bool grayscale = false;  // Color as Grayscale
  bool blackOnly = false;  // a gray treatment prints neutrals with black toner alone
  int brightness = 0;      // -2 to +2
  bool economy = false;    // Economy Mode

  bool operator==(const PreviewColors&) const = default;
};

// The colour settings from the job's options (the PPD keywords the panel
// writes); anything absent or unknown keeps the printer's default.
PreviewColors previewColorsFromOptions(const JobOptions& options);

// The picture as the settings print it. Glossy Mode, halftones and the
// printer's profiles change nothing here.
QImage applyPreviewColors(const QImage& page, const PreviewColors& colors);

}  // namespace ZR_NS::host
