/*
 * Works out the sheet from the job's options. previewPaper() tries the PPD's PageSize, then the
 * dimensions in the media name, then falls back to A4, and previewLandscape() reads the
 * orientation separately; the paper size is not turned for it.
 */
#include "host/window/preview_sheet.h"

#include <QRegularExpression>
#include <QString>

#include "host/window/job_options_pane.h"
#include "host/window/preview_colors.h"

namespace ZR_NS::host {

namespace {

constexpr QSizeF kA4Points(595, 842);
constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;
// orientation-requested: landscape and reverse landscape.
constexpr const char* kLandscapeValues[] = {"4", "5"};

}  // namespace

QSizeF previewPaper(ppd_file_t* ppd, const JobOptions& options) {
  if (const std::string* size = jobOptionValue(options, kPageSizeKeyword); size && ppd) {
    if (ppd_size_t* s = ppdPageSize(ppd, size->c_str()); s && s->width > 0 && s->length > 0) {
      return QSizeF(s->width, s->length);
    }
  }
  if (const std::string* media = jobOptionValue(options, kMediaOption)) {
    // Only dimensions at the very end of the name count, and the static pattern is compiled once.
    static const QRegularExpression dimensions(
        QStringLiteral("_([0-9]+(?:\\.[0-9]+)?)x([0-9]+(?:\\.[0-9]+)?)(mm|in)$"));
    const QRegularExpressionMatch m = dimensions.match(QString::fromStdString(*media));
    if (m.hasMatch()) {
      const double unit = m.captured(3) == QLatin1String("in")
                              ? kPointsPerInch
                              : kPointsPerInch / kMillimetresPerInch;
      // "iso_a4_210x297mm" gives 210 * 72 / 25.4, about 595.3 points, by about 841.9. A zero
      // dimension makes the size empty and leads to A4.
      const QSizeF paper(m.captured(1).toDouble() * unit, m.captured(2).toDouble() * unit);
      if (!paper.isEmpty()) return paper;
    }
  }
  return kA4Points;
}

bool previewLandscape(const JobOptions& options) {
  const std::string* value = jobOptionValue(options, kOrientationOption);
  if (!value) return false;
  for (const char* landscape : kLandscapeValues) {
    if (*value == landscape) return true;
  }
  return false;
}

}  // namespace ZR_NS::host
