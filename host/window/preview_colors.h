// What the job's colour settings do to the preview picture, as closely as a
// screen can say it: pure steps on an image, so they run in a few
// milliseconds on every control change while the page is rendered once.
#pragma once

#include <cups/ppd.h>

#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cups/cups_printers.h"

namespace ZR_NS::host {

struct PreviewColors {
  bool grayscale = false;  // Color as Grayscale
  bool blackOnly = false;  // a gray treatment prints neutrals with black toner alone
  int brightness = 0;      // -2 to +2
  bool economy = false;    // Economy Mode

  bool operator==(const PreviewColors&) const = default;
};

// The option's value, or null when the options do not have it.
const std::string* jobOptionValue(const JobOptions& options, std::string_view name);

// The colour settings from the job's options (the PPD keywords the panel
// writes); anything absent or unknown keeps the printer's default.
PreviewColors previewColorsFromOptions(const JobOptions& options);

// The panel's summary lines (name, value) name the gray treatments a print
// carries, a Quick Color preset's included, while the saved pop-ups keep
// the user's own choice until Print applies the preset. True when a
// gray-treatment line reads as the PPD's Black Only choice, false when the
// lines are there and none does, nullopt without such lines.
std::optional<bool> summaryBlackOnly(
    ppd_file_t* ppd, const std::vector<std::pair<std::string, std::string>>& summary);

// The picture as the settings print it. Glossy Mode, halftones and the
// printer's profiles change nothing here.
QImage applyPreviewColors(const QImage& page, const PreviewColors& colors);

}  // namespace ZR_NS::host
